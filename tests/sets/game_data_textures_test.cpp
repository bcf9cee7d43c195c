// The texture registry without a display: registration and its sizes, region names and the
// refusal of bad rectangles, sprites with their variant schemes, chained parts and the sprite key
// cache, interface animations, lookups, atlas sides and the mode atlas fill on memory bitmaps.
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "sets/game_data.h"
#include "data/data_test_support.h"
#include "data/picture_test_support.h"
#include "core/z_var.h"
#include "support/test_home.h"

using data_test::Log_Capture;
using data_test::pixel;
using data_test::write_picture;

namespace {
// The second corner lies outside the region: rect(10, 20, 50, 60) is registered below as a 40 x 40
// picture, 50 - 10 by 60 - 20.
Texture_Rect rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { return {x1, y1, x2, y2}; }

// Frames run from start to end, both included, and the number replaces '#' in the file name.
// Without rectangles a layer stays a single uncut part.
Lua_Masque_Layer layer(const std::string& file, int32_t start, int32_t end,
                       std::vector<std::vector<int32_t>> rects = {}) {
  Lua_Masque_Layer l;
  l.filename = file;
  l.start = start;
  l.end = end;
  l.rects = std::move(rects);
  return l;
}
}  // namespace

// Each test gets its own registry, log capture and picture folder. The records are built with the
// address of data_'s atom system, so records_ stands after data_: members are destroyed in reverse
// order, and the records go first.
class Texture_Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_image_addon());
    ASSERT_TRUE(al_init_primitives_addon());
    // Memory bitmaps need no display, and their pixels can be read back directly.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    // The scale is a global that outlives the fixture, and some tests raise it to 1.5. It is put
    // back here and in TearDown so that no test inherits another's scale.
    v_ui_scale.set("1.0");
    // The trailing slash matters, because file names are simply appended to dir_, here and in the
    // path mapping of set "t".
    dir_ = vm_test::make_temp_dir("textures") + "/";
    data_.mode_path_mapping_["t"] = dir_;
  }
  void TearDown() override {
    data_.clear();
    v_ui_scale.set("1.0");
  }

  // A record whose every list element was last written by the set "t".
  Z_Atom& record(const std::string& name = "t::thing", size_t elements = 8) {
    // Holding the records by pointer keeps the returned references valid when a later call makes
    // the vector grow; several tests hold two records at once.
    records_.push_back(std::make_unique<Z_Atom>(&data_.atom_system_, name, AT_build_path));
    // The entry for a layer names the set whose folder its file is read from. Eight entries cover
    // the layer lists used here, which have at most two layers; a count of 0 makes a record
    // without a last writer.
    records_.back()->touch_array_["masque"] = std::vector<std::string>(elements, "t");
    return *records_.back();
  }
  std::vector<std::string> errors() const { return log_.errors(); }
  size_t mode_zoom_count() const { return data_.mode_zoom_meta_.size(); }

  Log_Capture log_;
  Game_Data data_;
  std::string dir_;
  std::vector<std::unique_ptr<Z_Atom>> records_;
};

TEST_F(Texture_Registry, registration_learns_sizes_and_scales_flat_pictures) {
  write_picture(dir_ + "a.png", 100, 50);
  write_picture(dir_ + "b.png", 101, 51);
  // The zoom and flat tables number their entries separately, so the same file gets id 0 in both.
  EXPECT_EQ(data_.meta_zoom_texture(dir_ + "a.png"), 0);
  EXPECT_EQ(data_.zoom_meta(0), Z_Point(100, 50));
  EXPECT_EQ(data_.meta_flat_texture(dir_ + "a.png"), 0);
  EXPECT_EQ(data_.flat_meta(0), Z_Point(100, 50));

  // Flat sizes are scaled and truncated.
  v_ui_scale.set("1.5");
  // Registering the same file again makes a new entry instead of returning id 0. The new one takes
  // the scale now in force: 100 x 50 at 1.5 becomes 150 x 75.
  EXPECT_EQ(data_.meta_flat_texture(dir_ + "a.png"), 1);
  EXPECT_EQ(data_.flat_meta(1), Z_Point(150, 75));
  EXPECT_EQ(data_.meta_flat_texture(dir_ + "b.png"), 2);
  // The odd sizes tell truncation from rounding: 101 * 1.5 = 151.5 gives 151 and 51 * 1.5 = 76.5
  // gives 76.
  EXPECT_EQ(data_.flat_meta(2), Z_Point(151, 76));
  EXPECT_EQ(data_.meta_mode_flat_texture("b.png", "t"), 0);
  EXPECT_EQ(data_.mode_flat_meta_[0].size, Z_Point(151, 76));
  EXPECT_EQ(data_.mode_flat_meta_[0].name, dir_ + "b.png");
  // Every table has an empty texture entry per id until its atlas is filled.
  EXPECT_EQ(data_.flat_textures_.size(), 3u);
  EXPECT_EQ(data_.flat_textures_[2], nullptr);

  // Generated pictures keep the size given.
  EXPECT_EQ(data_.add_mode_flat_texture("_Z_BUI,t::x", {7, 9}), 1);
  // The scale is still 1.5 at this point; applying it would have given 10 x 13.
  EXPECT_EQ(data_.mode_flat_meta_[1].size, Z_Point(7, 9));
  EXPECT_EQ(data_.add_mode_zoom_texture("_Z_SUR,pink", {104, 52}), 0);

  EXPECT_TRUE(data_.test_texture(dir_ + "a.png"));
  EXPECT_TRUE(errors().empty());

  // A picture that cannot be read registers nothing and logs two lines.
  const std::string missing = dir_ + "missing.png";
  struct Case {
    std::function<bool()> call;
    const char* line;
  };
  // The calls are wrapped in lambdas so that they run inside the loop, after the log is cleared,
  // and the two lines found there belong to that one call.
  const Case cases[] = {
      {[&] { return is_nil(data_.meta_zoom_texture(missing)); },
       "[Game_Data::meta_zoom_texture] Cannot meta texture: ["},
      {[&] { return is_nil(data_.meta_flat_texture(missing)); },
       "[Game_Data::meta_flat_texture] Cannot meta texture: ["},
      {[&] { return is_nil(data_.meta_mode_flat_texture("missing.png", "t")); },
       "[Game_Data::meta_mode_flat_texture] Cannot meta texture: ["},
      {[&] { return is_nil(data_.meta_mode_zoom_texture("missing.png", "t", {}, {})); },
       "[Game_Data::meta_mode_zoom_texture] Cannot meta texture: ["},
      {[&] { return !data_.test_texture(missing); }, "[Game_Data::test_texture] Cannot preload texture: ["},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    log_.clear();
    EXPECT_TRUE(c.call());
    // The loader reports the unreadable file first, then the registry method adds its own line, so
    // the order is part of the check.
    EXPECT_EQ(errors(), (std::vector<std::string>{"[Z_Texture::preload] Cannot load texture [" + missing + "]",
                                                  c.line + missing + "]"}));
  }
  // These are the counts from before the failing calls: one zoom picture, three flat ones and the
  // generated tile.
  EXPECT_EQ(data_.zoom_meta_.size(), 1u);
  EXPECT_EQ(data_.flat_meta_.size(), 3u);
  EXPECT_EQ(mode_zoom_count(), 1u);
}

TEST_F(Texture_Registry, region_names_and_sizes) {
  write_picture(dir_ + "r.png", 64, 80);
  EXPECT_EQ(data_.meta_mode_zoom_texture("r.png", "t", {}, {}), 0);
  EXPECT_EQ(data_.mode_zoom_meta_[0].name, dir_ + "r.png");
  EXPECT_EQ(data_.meta_mode_zoom_texture("r.png", "t", {}, {rect(0, 0, 5, 6), rect(10, 20, 30, 40)}), 1);
  // The generated name holds the file, the tag __R__, a mode digit and the corners of the
  // rectangles in order. Digit 0 stands before an erase list, which leaves the picture at its full
  // 64 x 80; digit 1 stands before a crop, which sets the size.
  EXPECT_EQ(data_.mode_zoom_meta_[1].name, dir_ + "r.png__R__0,0,0,5,6,10,20,30,40");
  EXPECT_EQ(data_.mode_zoom_meta(1), Z_Point(64, 80));
  // A set rectangle wins over the list.
  EXPECT_EQ(data_.meta_mode_zoom_texture("r.png", "t", rect(10, 20, 50, 60), {rect(0, 0, 5, 6)}), 2);
  EXPECT_EQ(data_.mode_zoom_meta_[2].name, dir_ + "r.png__R__1,10,20,50,60");
  EXPECT_EQ(data_.mode_zoom_meta(2), Z_Point(40, 40));
  // A default rectangle counts as unset; this is what the {} crop argument above passes to choose
  // the erase list.
  EXPECT_FALSE(Texture_Rect{}.is_set());
  EXPECT_TRUE(errors().empty());
}

TEST_F(Texture_Registry, bad_rectangles_and_region_names_are_refused) {
  write_picture(dir_ + "r.png", 64, 80);
  write_picture(dir_ + "odd__R__name.png", 8, 8);
  struct Case {
    const char* what;
    std::string file;
    Texture_Rect crop;
    std::vector<Texture_Rect> erase;
  };
  // The picture is 64 x 80, so x2 = 65 and y2 = 81 are each one pixel too far. In the int range
  // case x2 - x1 is 4294967294, which does not fit 32 bits. The first erase rectangle of the erase
  // case is good: one bad entry refuses the whole list.
  const Case cases[] = {
      {"x1 = x2", "r.png", rect(5, 0, 5, 10), {}},
      {"y1 > y2", "r.png", rect(0, 9, 5, 3), {}},
      {"past the right edge", "r.png", rect(60, 0, 65, 10), {}},
      {"past the bottom", "r.png", rect(0, 70, 10, 81), {}},
      {"negative corner", "r.png", rect(-1, 0, 10, 10), {}},
      {"size beyond the int range", "r.png", rect(INT32_MIN + 1, 0, INT32_MAX, 10), {}},
      {"an erase rectangle outside", "r.png", {}, {rect(0, 0, 5, 5), rect(0, 0, 100, 5)}},
      {"an empty erase rectangle", "r.png", {}, {rect(3, 3, 3, 3)}},
      {"a region marker in the name", "odd__R__name.png", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    // Reset for each case, so that a true left by the previous one cannot pass the check.
    bool wrong_range = false;
    EXPECT_EQ(data_.meta_mode_zoom_texture(c.file, "t", c.crop, c.erase, &wrong_range), -1);
    EXPECT_TRUE(wrong_range);
    // A refused region logs this single line, unlike an unreadable picture, which logs two.
    EXPECT_EQ(errors(), (std::vector<std::string>{"[Game_Data::meta_mode_zoom_texture] Wrong texture region: [" + dir_ +
                                                  c.file + "]"}));
  }
  EXPECT_EQ(mode_zoom_count(), 0u);

  // Through a sprite the refusal is a definition error of the property, never a failed check.
  for (int f = 1; f <= 4; ++f) write_picture(dir_ + "odd__R__" + std::to_string(f) + ".png", 8, 8);
  Z_Atom& r = record();
  struct Sprite_Case {
    const char* what;
    Lua_Masque_Layer layer;
    int32_t scheme;
  };
  // Each case has one fault only. Scheme 4 needs a frame count that divides by four, so the
  // grouped case has four existing files and fails on its name alone. In the first case the second
  // rectangle ends at x = 70, past the width of 64.
  const Sprite_Case sprites[] = {
      {"crop outside", layer("r.png", 1, 1, {{0, 0, 10, 10}, {50, 50, 70, 70}}), 0},
      {"empty crop", layer("r.png", 1, 1, {{4, 4, 2, 8}}), 0},
      {"wrapped size", layer("r.png", 1, 1, {{-2147483647, 0, 2147483647, 1}}), 0},
      {"marker in a frame name", layer("odd__R__name.png", 1, 1), 0},
      {"marker in a grouped frame", layer("odd__R__#.png", 1, 4), 4},
  };
  for (const Sprite_Case& c : sprites) {
    SCOPED_TRACE(c.what);
    log_.clear();
    EXPECT_EQ(data_.load_mode_texture({c.layer}, c.scheme, r, "masque"), -1);
    ASSERT_FALSE(errors().empty());
    // Only the last line is compared, since the registry may log its own refusal before the
    // property error.
    EXPECT_EQ(errors().back(), "Wrong range of property [masque] in the atom [t::thing].");
  }
  EXPECT_TRUE(data_.masques_.empty());
}

TEST_F(Texture_Registry, variant_schemes) {
  // The number of texts is the number of variants. Scheme 0 has one variant that adds nothing to
  // the name; scheme 4 below has four empty texts, because its variants differ by frame group and
  // not by file name. An unknown scheme gives an empty list.
  EXPECT_EQ(Game_Data::variant_texts(0), (std::vector<std::string>{""}));
  const auto one = Game_Data::variant_texts(1);
  ASSERT_EQ(one.size(), 16u);
  EXPECT_EQ(one[0], "0000");
  EXPECT_EQ(one[1], "0001");
  // The text is the index in four binary digits, so 6 reads 0110.
  EXPECT_EQ(one[6], "0110");
  EXPECT_EQ(one[15], "1111");
  const auto two = Game_Data::variant_texts(2);
  // Three runs of the 16 patterns: plain, then _water, then _wet. Index 47 is 2 * 16 + 15, hence
  // 1111_wet.
  ASSERT_EQ(two.size(), 48u);
  EXPECT_EQ(two[16], "0000_water");
  EXPECT_EQ(two[47], "1111_wet");
  EXPECT_EQ(Game_Data::variant_texts(3), (std::vector<std::string>{"0", "1", "0_water", "1_water"}));
  EXPECT_EQ(Game_Data::variant_texts(4), (std::vector<std::string>(4, "")));
  EXPECT_TRUE(Game_Data::variant_texts(5).empty());
  EXPECT_TRUE(Game_Data::variant_texts(-1).empty());
}

TEST_F(Texture_Registry, channel_sprite_ids_run_variant_by_variant) {
  // Loading a sprite fails on the first missing frame, so a file is needed for each of the 48
  // variants and both frames.
  for (const std::string& v : Game_Data::variant_texts(2))
    for (int f = 1; f <= 2; ++f) write_picture(dir_ + "ch" + v + "_" + std::to_string(f) + ".png", 16, 8);
  data_.add_mode_zoom_texture("_Z_SUR,pink", {104, 52});  // ids do not start at 0
  Z_Atom& r = record();
  const int32_t index = data_.load_mode_texture({layer("ch?_#.png", 1, 2)}, 2, r, "masque");
  ASSERT_EQ(index, 0) << ::testing::PrintToString(errors());
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(mode_zoom_count(), 1u + 96u);
  const Mode_Masque& m = data_.masques_[0];
  ASSERT_EQ(m.vars.size(), 1u);
  const Z_Masque_Var& var = data_.masque_vars_[static_cast<size_t>(m.vars[0])];
  const int first = var.first;
  // Id 0 went to the tile registered above, so the sprite's ids are 1 to 96.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(var.frame_count, 2);
  // An offset of (-1, -1) marks a part that was not cut out by a rectangle.
  EXPECT_EQ(var.offset, Z_Point(-1, -1));
  EXPECT_EQ(m.variant_count, 48);
  // The last id is included: 1 + 48 * 2 - 1 = 96.
  EXPECT_EQ(m.last, 96);
  EXPECT_EQ(m.size, Z_Point(16, 8));
  auto name = [&](int id) { return data_.mode_zoom_meta_[static_cast<size_t>(id)].name; };
  EXPECT_EQ(name(first), dir_ + "ch0000_1.png");
  EXPECT_EQ(name(first + 1), dir_ + "ch0000_2.png");
  EXPECT_EQ(name(first + 2), dir_ + "ch0001_1.png");
  EXPECT_EQ(name(first + 3), dir_ + "ch0001_2.png");
  // Ids run through the frames of one variant before the next: 32 is variant 16 times 2 frames,
  // the first _water text.
  EXPECT_EQ(name(first + 32), dir_ + "ch0000_water_1.png");
  // The id is first + variant * frame_count + frame, here 1 + 47 * 2 + 1 = 96, with the frame
  // counted from 0.
  EXPECT_EQ(name(var.texture_id(47, 1)), dir_ + "ch1111_wet_2.png");
  EXPECT_EQ(masque_texture_range(m, data_.masque_vars_), std::make_pair(1, 96));
}

TEST_F(Texture_Registry, grouped_frames_and_the_sprite_key_cache) {
  for (int f = 1; f <= 8; ++f) write_picture(dir_ + "walk_" + std::to_string(f) + ".png", 12, 20);
  Z_Atom& r = record();
  // Scheme 4 splits the frames into four groups; six frames do not split.
  EXPECT_EQ(data_.load_mode_texture({layer("walk_#.png", 1, 6)}, 4, r, "masque"), -1);
  EXPECT_EQ(errors(), (std::vector<std::string>{"Wrong format of property [masque] in the atom [t::thing]."}));
  // The frame count is checked before anything is registered, so the refused sprite leaves no ids
  // behind.
  EXPECT_EQ(mode_zoom_count(), 0u);

  log_.clear();
  const int32_t walker = data_.load_mode_texture({layer("walk_#.png", 1, 8)}, 4, r, "masque");
  ASSERT_EQ(walker, 0);
  EXPECT_EQ(mode_zoom_count(), 8u);
  EXPECT_EQ(data_.masques_[0].variant_count, 4);
  EXPECT_EQ(data_.masque_vars_[0].frame_count, 2);
  // Eight frames in four groups make two per group, so id 2, the file numbered 3, opens the second
  // group.
  EXPECT_EQ(data_.mode_zoom_meta_[2].name, dir_ + "walk_3.png");

  // A second record with the same layers and scheme shares the sprite; nothing is registered.
  Z_Atom& other = record("t::other");
  EXPECT_EQ(data_.load_mode_texture({layer("walk_#.png", 1, 8)}, 4, other, "masque"), walker);
  // Rectangles are not part of the key.
  EXPECT_EQ(data_.load_mode_texture({layer("walk_#.png", 1, 8, {{0, 0, 2, 2}})}, 4, other, "masque"), walker);
  // The call with a rectangle got the uncut sprite back: a sprite already in the cache is returned
  // as it is, whatever rectangles the new layers carry.
  EXPECT_EQ(mode_zoom_count(), 8u);
  EXPECT_EQ(data_.masques_.size(), 1u);
  // Another scheme, range or set is another sprite.
  EXPECT_EQ(data_.load_mode_texture({layer("walk_#.png", 1, 4)}, 4, other, "masque"), 1);
  EXPECT_EQ(data_.load_mode_texture({layer("walk_#.png", 1, 4)}, 0, other, "masque"), 2);
  data_.mode_path_mapping_["u"] = dir_;
  Z_Atom& elsewhere = record("u::thing");
  // Set "u" maps to the same folder as "t", so the set name is the only difference and must be
  // part of the key.
  elsewhere.touch_array_["masque"] = {"u"};
  EXPECT_EQ(data_.load_mode_texture({layer("walk_#.png", 1, 4)}, 0, elsewhere, "masque"), 3);
  // The four keys are frames 1 to 8 in scheme 4, frames 1 to 4 in scheme 4, the same in scheme 0,
  // and that last one again for set "u".
  EXPECT_EQ(data_.masque_cache_.size(), 4u);
  EXPECT_TRUE(errors().empty());
}

TEST_F(Texture_Registry, rectangles_become_chained_parts) {
  for (int f = 1; f <= 3; ++f) write_picture(dir_ + "house_" + std::to_string(f) + ".png", 60, 40);
  write_picture(dir_ + "flag.png", 10, 10);
  Z_Atom& r = record();
  const int32_t index = data_.load_mode_texture(
      {layer("house_#.png", 1, 3, {{0, 0, 20, 10}, {30, 5, 50, 25}}), layer("flag.png", 1, 1)}, 0, r, "masque");
  ASSERT_EQ(index, 0) << ::testing::PrintToString(errors());
  // The base part (the first frame with both rectangles erased), then 3 frames per rectangle,
  // then the second layer.
  ASSERT_EQ(mode_zoom_count(), 1u + 3u + 3u + 1u);
  // The base part is a still picture made from frame 1 only; the moving frames come from the
  // cut-out parts, ids 1 to 3 and 4 to 6, and the flag gets id 7.
  EXPECT_EQ(data_.mode_zoom_meta_[0].name, dir_ + "house_1.png__R__0,0,0,20,10,30,5,50,25");
  EXPECT_EQ(data_.mode_zoom_meta_[0].size, Z_Point(60, 40));
  EXPECT_EQ(data_.mode_zoom_meta_[1].name, dir_ + "house_1.png__R__1,0,0,20,10");
  EXPECT_EQ(data_.mode_zoom_meta_[4].name, dir_ + "house_1.png__R__1,30,5,50,25");
  EXPECT_EQ(data_.mode_zoom_meta_[6].size, Z_Point(20, 20));

  ASSERT_EQ(data_.masque_vars_.size(), 4u);
  const Mode_Masque& m = data_.masques_[0];
  // The sprite lists only the first part of each layer. Parts 1 and 2 belong to the house and are
  // reached from part 0 through the chain.
  EXPECT_EQ(m.vars, (std::vector<int>{0, 3}));
  EXPECT_EQ(m.size, Z_Point(60, 40));
  EXPECT_EQ(m.last, 7);
  const auto& vars = data_.masque_vars_;
  EXPECT_EQ(vars[0].first, 0);
  EXPECT_EQ(vars[0].frame_count, 1);
  EXPECT_EQ(vars[1].first, 1);
  EXPECT_EQ(vars[1].frame_count, 3);
  // The offset is the rectangle's upper left corner, so (0, 0) is a real position here and differs
  // from the (-1, -1) of an uncut part.
  EXPECT_EQ(vars[1].offset, Z_Point(0, 0));
  EXPECT_EQ(vars[2].first, 4);
  EXPECT_EQ(vars[2].offset, Z_Point(30, 5));
  EXPECT_EQ(vars[3].layer, 1);
  EXPECT_EQ(data_.masque_links_, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 2}}));

  // Until this call the chain exists only as index pairs; the call turns them into next_ pointers
  // and empties the list.
  data_.link_masque_vars();
  EXPECT_TRUE(data_.masque_links_.empty());
  EXPECT_EQ(vars[0].next_, &vars[1]);
  EXPECT_EQ(vars[1].next_, &vars[2]);
  EXPECT_EQ(vars[2].next_, nullptr);
  // A part is chained once.
  data_.masque_links_.emplace_back(0, 3);
  // Part 0 already points to part 1, so a second link from it is a failed check instead of a
  // silent replacement.
  EXPECT_THROW(data_.link_masque_vars(), std::runtime_error);
}

TEST_F(Texture_Registry, frame_names_and_their_errors) {
  write_picture(dir_ + "p.png", 8, 8);
  write_picture(dir_ + "p1.png", 8, 8);
  Z_Atom& r = record();
  struct Case {
    const char* what;
    Lua_Masque_Layer layer;
    int32_t scheme;
    std::string error;
  };
  // The second message names p1.png, not p#.png: the frame number is filled in before '?' is
  // looked for. Frames 0 to 2147483647 would be 2147483648 pictures, one more than an int32_t can
  // count.
  const Case cases[] = {
      {"no # with a range", layer("p.png", 1, 2), 0,
       "Texture [masque] does not contain replace characted '#' in the atom [t::thing]."},
      {"no ? with variants", layer("p#.png", 1, 1), 1,
       "Texture [p1.png] does not contain replace characted '?' in the atom [t::thing]."},
      {"a missing frame", layer("p#.png", 1, 2), 0, "Cannot create mode zoom texture [p2.png] in the atom [t::thing]."},
      {"a range beyond any folder", layer("p#.png", 0, 2147483647), 0,
       "Wrong range of property [masque] in the atom [t::thing]."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    EXPECT_EQ(data_.load_mode_texture({c.layer}, c.scheme, r, "masque"), -1);
    ASSERT_FALSE(errors().empty());
    EXPECT_EQ(errors().back(), c.error);
  }
  // A record without a last writer for the element fails its load instead of guessing a set.
  log_.clear();
  Z_Atom& stray = record("t::stray", 0);
  EXPECT_EQ(data_.load_mode_texture({layer("p.png", 1, 1)}, 0, stray, "masque"), -1);
  // The record itself is marked as failed, besides the -1 that the caller gets.
  EXPECT_TRUE(stray.load_failed_);
  // A layer list that is empty is a programming error.
  EXPECT_THROW(data_.load_mode_texture({}, 0, r, "masque"), std::runtime_error);
}

TEST_F(Texture_Registry, interface_animations) {
  // The pictures live in a temporary folder reached from the sources folder.
  std::filesystem::create_directories(Game_Data::ui_sources_folder);
  // The registry puts the sources folder in front of the name, so the temporary folder must be
  // given relative to it. canonical() fails on a missing path, which is why the folder is created
  // first.
  const std::string rel =
      std::filesystem::relative(dir_, std::filesystem::canonical(Game_Data::ui_sources_folder)).string() + "/";
  for (int f = 1; f <= 3; ++f) write_picture(dir_ + "anim_" + std::to_string(f) + ".png", 30, 20);
  write_picture(dir_ + "odd_1.png", 30, 20);
  write_picture(dir_ + "odd_2.png", 31, 20);
  write_picture(dir_ + "one.png", 30, 20);
  const std::string sources = Game_Data::ui_sources_folder;

  // The range holds the frame count, the first frame number and the file name, so {3, 1, ...}
  // reads frames 1 to 3.
  const int32_t three = data_.load_ui_source({3, 1, rel + "anim_#.png"}, true, "::ui", "spin");
  ASSERT_EQ(three, 0) << ::testing::PrintToString(errors());
  const Ui_Masque& m = data_.table_record(three);
  EXPECT_TRUE(m.zoom);
  EXPECT_EQ(m.first, 0);
  EXPECT_EQ(m.count, 3);
  EXPECT_EQ(m.size, Z_Point(30, 20));
  EXPECT_EQ(data_.zoom_meta_[2].name, sources + rel + "anim_3.png");

  // Zoom and flat animations share one run of record ids, so this one gets 1, while its first is 0
  // because it counts in the flat table.
  EXPECT_EQ(data_.load_ui_source({1, 1, rel + "one.png"}, false, "::ui", "still"), 1);
  EXPECT_EQ(data_.table_record(1).first, 0);
  EXPECT_EQ(data_.table_record(1).count, 1);
  EXPECT_EQ(data_.flat_meta_[0].name, sources + rel + "one.png");
  EXPECT_TRUE(errors().empty());

  struct Case {
    Lua_Frame_Range range;
    bool zoom;
    std::vector<std::string> errors;
  };
  // The second case compares widths of 30 and 31. The third finds frames 1 to 3 and fails on the
  // fourth, with one line from each level of the call. The __R__ name has no file at all, yet logs
  // only the range error, so the name is refused before any loading.
  const Case cases[] = {
      {{2, 1, rel + "one.png"}, false, {"Texture [k] does not contain replace characted '#' in the atom [::ui]."}},
      {{2, 1, rel + "odd_#.png"}, false, {"Masque [k] in the atom [::ui] contains textures with different sizes."}},
      {{4, 1, rel + "anim_#.png"},
       true,
       {"[Z_Texture::preload] Cannot load texture [" + sources + rel + "anim_4.png]",
        "[Game_Data::meta_zoom_texture] Cannot meta texture: [" + sources + rel + "anim_4.png]",
        "Cannot create zoom texture [" + sources + rel + "anim_4.png] in the atom [::ui]."}},
      {{1, 1, rel + "nope.png"},
       false,
       {"[Z_Texture::preload] Cannot load texture [" + sources + rel + "nope.png]",
        "[Game_Data::meta_flat_texture] Cannot meta texture: [" + sources + rel + "nope.png]",
        "Cannot create flat texture [" + sources + rel + "nope.png] in the atom [::ui]."}},
      {{1, 1, rel + "x__R__#.png"}, true, {"Wrong range of property [k] in the atom [::ui]."}},
      {{2147483647, 0, rel + "anim_#.png"}, true, {"Wrong range of property [k] in the atom [::ui]."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range.filename);
    log_.clear();
    EXPECT_EQ(data_.load_ui_source(c.range, c.zoom, "::ui", "k"), -1);
    EXPECT_EQ(errors(), c.errors);
  }
  // An empty file name or a count of zero is a failed check that throws, not a logged definition
  // error.
  EXPECT_THROW(data_.load_ui_source({1, 1, ""}, false, "::ui", "k"), std::runtime_error);
  EXPECT_THROW(data_.load_ui_source({0, 1, "a#"}, false, "::ui", "k"), std::runtime_error);
}

TEST_F(Texture_Registry, lookups_outside_their_tables_are_failed_checks) {
  // Returns the text of the failed check, or an empty string when nothing was thrown, which then
  // fails the comparison of the ending.
  auto message = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  auto ends_with = [](const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };
  EXPECT_TRUE(ends_with(message([&] { data_.zoom_meta(0); }), "code: id < zoom_meta_.size()"));
  // The tables are empty here, so even id 0 is outside. A negative id fails with the same text as
  // one that is too large.
  EXPECT_TRUE(ends_with(message([&] { data_.flat_meta(-1); }), "code: id < flat_meta_.size()"));
  EXPECT_TRUE(ends_with(message([&] { data_.mode_zoom_meta(3); }), "code: id < mode_zoom_meta_.size()"));
  EXPECT_TRUE(ends_with(message([&] { data_.mode_path("nowhere"); }), "code: it != mode_path_mapping_.end()"));
}

TEST_F(Texture_Registry, atlas_sides_follow_the_interface_scale) {
  // Without a display nothing caps the sides.
  ASSERT_TRUE(data_.set_atlas_sides());
  EXPECT_EQ(data_.zoom_atlas_.size(), 2048);
  EXPECT_EQ(data_.flat_atlas_.size(), 2048);
  EXPECT_EQ(data_.mode_zoom_atlas_.size(), 4096);
  EXPECT_EQ(data_.mode_flat_atlas_.size(), 2048);
  v_ui_scale.set("1.5");
  // A new scale takes effect only when the sides are set again: the flat sides become 2048 * 1.5 =
  // 3072, and the zoom side stays at 2048.
  data_.set_atlas_sides();
  EXPECT_EQ(data_.flat_atlas_.size(), 3072);
  EXPECT_EQ(data_.mode_flat_atlas_.size(), 3072);
  EXPECT_EQ(data_.zoom_atlas_.size(), 2048);
}

TEST_F(Texture_Registry, mode_atlas_fill_builds_what_the_records_use) {
  write_picture(dir_ + "icon.png", 20, 20, {0, 255, 0, 255});
  write_picture(dir_ + "tile.png", 104, 52, {0, 0, 255, 255});
  // Small pages keep the memory bitmaps cheap.
  data_.mode_flat_atlas_.set_size(128);
  data_.mode_zoom_atlas_.set_size(256);
  const int32_t icon = data_.meta_mode_flat_texture("icon.png", "t");
  // The same file under a second id that no record uses; its texture must stay null after the
  // fill.
  const int32_t unused = data_.meta_mode_flat_texture("icon.png", "t");
  const Built_In_Masque pink = data_.make_built_in_surface_masque("_Z_SUR,pink");
  const int32_t tile = data_.meta_mode_zoom_texture("tile.png", "t", {}, {});
  EXPECT_EQ(pink.texture, 0);
  EXPECT_EQ(pink.masque, 0);

  Z_Atom& a = record("t::a");
  Z_Atom& b = record("t::b");
  a.mode_flat_ids_ = {icon};
  // The pairs are first and last id, both included, so a pair whose last is smaller holds nothing.
  a.mode_zoom_ranges_ = {{pink.texture, pink.texture}, {tile, tile}};
  b.mode_zoom_ranges_ = {{0, 1}, {5, 4}};  // the first overlaps, the second is empty
  std::vector<float> progress;
  data_.loading_progress_ = [&](float p) { progress.push_back(p); };
  ASSERT_TRUE(data_.fill_mode_atlases({&a, &b}, true)) << ::testing::PrintToString(errors());
  // Progress counts each texture once, however many records use it: the icon and zoom ids 0 and 1
  // make three steps, although id 0 and id 1 are each named by both records.
  EXPECT_EQ(progress, (std::vector<float>{1.0f / 3, 2.0f / 3, 1.0f}));
  ASSERT_NE(data_.mode_flat_textures_[static_cast<size_t>(icon)], nullptr);
  EXPECT_EQ(data_.mode_flat_textures_[static_cast<size_t>(unused)], nullptr);
  ASSERT_NE(data_.mode_zoom_textures_[0], nullptr);
  ASSERT_NE(data_.mode_zoom_textures_[1], nullptr);
  EXPECT_EQ(pixel(data_.mode_zoom_textures_[0]->bitmap_, 52, 26), (data_test::Rgba{255, 0, 255, 255}));
  EXPECT_EQ(data_.texture_stats().mode_zoom_pages, 1);

  // Unloading keeps every id and meta entry; the textures can be built again.
  data_.release_mode_textures();
  EXPECT_EQ(data_.mode_zoom_textures_.size(), 2u);
  EXPECT_EQ(data_.mode_zoom_textures_[0], nullptr);
  EXPECT_TRUE(data_.mode_zoom_atlas_.pages().empty());
  EXPECT_TRUE(data_.fill_mode_atlases({&a}, false));
  // The second argument turns progress reports on; this fill passed false, so the three earlier
  // values are all there are.
  EXPECT_EQ(progress.size(), 3u);
  EXPECT_NE(data_.mode_zoom_textures_[1], nullptr);

  // A generated name of an unknown kind fails the fill with its line.
  data_.release_mode_textures();
  log_.clear();
  const int32_t odd = data_.add_mode_zoom_texture("_Z_ODD,x", {4, 4});
  // Replacing b's ranges leaves the unknown name as the only zoom picture to build, so the failure
  // can come from nothing else.
  b.mode_zoom_ranges_ = {{odd, odd}};
  EXPECT_FALSE(data_.fill_mode_atlases({&b}, false));
  EXPECT_EQ(errors().back(), "[Game_Data::fill_mode_atlases] Cannot fill zoom atlas.");
}

TEST_F(Texture_Registry, forgetting_the_mode_tables_drops_the_marker_cache) {
  const int32_t first = data_.make_info_textures({2, 2}, AT_build_house);
  EXPECT_EQ(first, 0);
  data_.forget_mode_textures();
  EXPECT_TRUE(data_.mode_zoom_meta_.empty());
  // The ids of the old markers are gone with the table, so they are made again.
  data_.add_mode_zoom_texture("_Z_SUR,pink", {104, 52});
  // Id 0 now belongs to the surface tile. A marker cache kept from before would still answer 0 and
  // hand out the tile as a marker.
  EXPECT_EQ(data_.make_info_textures({2, 2}, AT_build_house), 1);
  EXPECT_EQ(data_.mode_zoom_meta_[1].name, "_Z_INFO,yellow,2,2,0");
}
