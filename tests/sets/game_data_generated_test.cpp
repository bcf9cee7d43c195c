// Generated pictures on memory bitmaps: surface tiles, the footprint frame and its pieces, the
// information markers (registered per footprint and kind, drawn from the interface-image record's
// pictures), sprite pictures; and the goods, resident and sample tables.
#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "data/data_test_support.h"
#include "defs/a_goods_all.h"
#include "defs/a_resident.h"
#include "data/picture_test_support.h"
#include "support/test_home.h"

using data_test::Log_Capture;
using data_test::pixel;
using data_test::Rgba;
using data_test::write_picture;

namespace {
constexpr Rgba clear{0, 0, 0, 0};

// A source of 3 x 3 cells of 52 x 26 pixels, cell (c, r) in its own colour.
Rgba cell_colour(int c, int r, int tone) { return {40 * c + 10, 40 * r + 10, tone, 255}; }
std::function<Rgba(int, int)> cells(int tone) {
  return [tone](int x, int y) { return cell_colour(x / 52, y / 26, tone); };
}

// A texture whose bitmap is a cleared memory bitmap, as an atlas cell would be.
template <class T>
std::unique_ptr<T> blank(int w, int h) {
  auto t = std::make_unique<T>();
  t->bitmap_ = data_test::make_picture(w, h, [](int, int) { return clear; });
  return t;
}
}  // namespace

class Generated_Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_image_addon());
    ASSERT_TRUE(al_init_primitives_addon());
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    dir_ = vm_test::make_temp_dir("generated") + "/";
  }
  void TearDown() override {
    data_.ui_texture_atom_ = nullptr;
    data_.clear();
  }
  // Marker pictures: colour lists of three entries with tones 1, 2, 3 (red) and 11, 12, 13
  // (green), gray tone 50; the ghost covers only its cell (0, 0) and is clear elsewhere.
  Info_Marker_Paths markers() {
    Info_Marker_Paths p;
    for (int n = 0; n < 3; ++n) {
      p.red.push_back(dir_ + "red_" + std::to_string(n) + ".png");
      write_picture(p.red.back(), 156, 78, cells(1 + n));
      p.green.push_back(dir_ + "green_" + std::to_string(n) + ".png");
      write_picture(p.green.back(), 156, 78, cells(11 + n));
    }
    p.gray = dir_ + "gray.png";
    write_picture(p.gray, 156, 78, cells(50));
    p.ghost = dir_ + "ghost.png";
    write_picture(p.ghost, 156, 78, [](int x, int y) { return x < 52 && y < 26 ? Rgba{1, 2, 200, 255} : clear; });
    return p;
  }

  Log_Capture log_;
  Game_Data data_;
  std::string dir_;
};

TEST_F(Generated_Pictures, footprint_pieces_of_the_worked_examples) {
  const auto one = footprint_pieces({1, 1});
  ASSERT_EQ(one.size(), 4u);
  // B is the target height + 24 - the cell height.
  const int height = 133, ph = 26, B = height + 24 - ph;
  struct Expected {
    Z_Point cell;
    Z_Point at;
  };
  const Expected expected[] = {
      {{0, 1}, {0, B - 52}}, {{1, 0}, {-52, B - 26}}, {{2, 1}, {52, B - 26}}, {{1, 2}, {0, B}}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(one[i].cell, expected[i].cell) << i;
    EXPECT_EQ(footprint_piece_position(one[i].lattice, {1, 1}, height, ph), expected[i].at) << i;
  }

  const auto big = footprint_pieces({2, 3});
  EXPECT_EQ(big.size(), 12u);
  EXPECT_EQ(std::count_if(big.begin(), big.end(), [](const Footprint_Piece& p) { return p.cell == Z_Point(2, 2); }), 2);
  // Corners first, the interior last, in ascending i then k.
  EXPECT_EQ(big.front().lattice, Z_Point(2, 3));
  EXPECT_EQ(big.back().lattice, Z_Point(1, 2));
  EXPECT_EQ(big.back().cell, Z_Point(2, 2));
  // Every lattice point is drawn once.
  std::set<std::pair<int, int>> points;
  for (const auto& p : big) points.insert({p.lattice.x, p.lattice.y});
  EXPECT_EQ(points.size(), 12u);
}

TEST_F(Generated_Pictures, footprint_frame_draws_each_piece_in_its_place) {
  Z_Flat_Texture source;
  source.bitmap_ = data_test::make_picture(156, 78, cells(77));
  auto target = blank<Z_Zoom_Texture>(208, 185);
  draw_footprint_frame(*target, source, {2, 2});
  for (const Footprint_Piece& p : footprint_pieces({2, 2})) {
    const Z_Point at = footprint_piece_position(p.lattice, {2, 2}, 185, 26);
    if (at.x < 0 || at.y + 26 > 185 || at.x + 52 > 208) continue;
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>{p.lattice.x, p.lattice.y}));
    EXPECT_EQ(pixel(target->bitmap_, at.x + 26, at.y + 13), cell_colour(p.cell.x, p.cell.y, 77));
  }
  // Outside the frame the picture stays clear.
  EXPECT_EQ(pixel(target->bitmap_, 0, 0), clear);
}

TEST_F(Generated_Pictures, surface_tiles) {
  struct Case {
    const char* name;
    Rgba colour;
  };
  const Case cases[] = {{"_Z_SUR,pink", {255, 0, 255, 255}},
                        {"_Z_SUR,red", {255, 0, 0, 255}},
                        {"_Z_SUR,blue", {255, 0, 0, 255}},
                        {"_Z_SUR", {255, 0, 0, 255}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tile = blank<Z_Zoom_Texture>(104, 52);
    ASSERT_TRUE(data_.generate_texture(c.name, *tile));
    EXPECT_EQ(pixel(tile->bitmap_, 52, 26), c.colour);
    EXPECT_EQ(pixel(tile->bitmap_, 52, 2), c.colour);
    for (auto [x, y] : {std::pair{0, 0}, {103, 0}, {0, 51}, {103, 51}}) EXPECT_EQ(pixel(tile->bitmap_, x, y), clear);
  }
  // Other kinds are not drawn by the zoom generator; a name without the tag is a programming error.
  auto tile = blank<Z_Zoom_Texture>(4, 4);
  EXPECT_FALSE(data_.generate_texture("_Z_BUI,x", *tile));
  EXPECT_THROW(data_.generate_texture("SUR,pink", *tile), std::runtime_error);
  EXPECT_THROW(data_.generate_texture("_Z_INFO,red,1,1", *tile), std::runtime_error);
}

TEST_F(Generated_Pictures, info_markers_are_registered_per_footprint_and_kind) {
  data_.add_mode_zoom_texture("_Z_SUR,pink", {104, 52});
  const int32_t shrine = data_.make_info_textures({2, 2}, AT_build_shrine);
  EXPECT_EQ(shrine, 1);
  ASSERT_EQ(data_.mode_zoom_meta_.size(), 35u);
  auto name = [&](int id) { return data_.mode_zoom_meta_[static_cast<size_t>(id)].name; };
  EXPECT_EQ(name(shrine), "_Z_INFO,red,2,2,0");
  EXPECT_EQ(name(shrine + 10), "_Z_INFO,red,2,2,10");
  EXPECT_EQ(name(shrine + 11), "_Z_INFO,green,2,2,0");
  EXPECT_EQ(name(shrine + 22), "_Z_INFO,blue,2,2,0");
  EXPECT_EQ(name(shrine + 33), "_Z_INFO,gray,2,2,0");
  for (int id = shrine; id < shrine + 34; ++id) EXPECT_EQ(data_.mode_zoom_meta(id), Z_Point(208, 185));
  // Once per footprint and kind.
  EXPECT_EQ(data_.make_info_textures({2, 2}, AT_build_shrine), shrine);
  EXPECT_EQ(data_.mode_zoom_meta_.size(), 35u);

  const int32_t house = data_.make_info_textures({2, 2}, AT_build_house);
  EXPECT_EQ(house, 35);
  EXPECT_EQ(data_.mode_zoom_meta_.size(), 47u);
  EXPECT_EQ(name(house), "_Z_INFO,yellow,2,2,0");
  EXPECT_EQ(name(house + 11), "_Z_INFO,gray,2,2,0");

  // Markets and anchorages inherit the shrine type and share its markers.
  EXPECT_EQ(data_.make_info_textures({2, 2}, AT_build_market), shrine);
  EXPECT_EQ(data_.make_info_textures({2, 2}, AT_build_shrine_anchorage), shrine);
  const int32_t market = data_.make_info_textures({3, 2}, AT_build_market);
  EXPECT_EQ(market, 47);
  EXPECT_EQ(data_.mode_zoom_meta_.size(), 81u);
  EXPECT_EQ(name(market), "_Z_INFO,red,3,2,0");
  EXPECT_EQ(data_.mode_zoom_meta(market), Z_Point(260, 211));
  EXPECT_EQ(data_.make_info_textures({3, 2}, AT_build_shrine), market);

  // Any other kind of building is a programming error.
  EXPECT_THROW(data_.make_info_textures({1, 1}, AT_build_path), std::runtime_error);
  EXPECT_THROW(data_.make_info_textures({1, 1}, AT_build_all), std::runtime_error);
}

TEST_F(Generated_Pictures, info_markers_drawn_from_the_marker_pictures) {
  const Info_Marker_Paths paths = markers();
  // The pieces whose cells are fully inside a 2 x 2 marker: the colour picture's cell (0, 1) at
  // (52, 79) and the ghost's cell (0, 0) at (0, 157).
  const Z_Point colour_at(52 + 26, 79 + 13), ghost_at(0 + 26, 157 + 13);
  struct Case {
    const char* colour;
    int n;
    Rgba colour_pixel;
    Rgba ghost_pixel;
  };
  const Case cases[] = {
      {"red", 2, cell_colour(0, 1, 3), {1, 2, 200, 255}},
      {"green", 0, cell_colour(0, 1, 11), {1, 2, 200, 255}},
      {"gray", 7, cell_colour(0, 1, 50), cell_colour(0, 0, 50)},
      {"purple", 0, clear, {1, 2, 200, 255}},
      {"blue", 0, clear, {1, 2, 200, 255}},  // the list is empty here
      {"red", 11, clear, {1, 2, 200, 255}},  // past the list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.colour) + " " + std::to_string(c.n));
    auto marker = blank<Z_Zoom_Texture>(208, 185);
    EXPECT_TRUE(draw_info_marker(*marker, {2, 2}, c.n, c.colour, paths));
    EXPECT_EQ(pixel(marker->bitmap_, colour_at.x, colour_at.y), c.colour_pixel);
    EXPECT_EQ(pixel(marker->bitmap_, ghost_at.x, ghost_at.y), c.ghost_pixel);
  }
  EXPECT_TRUE(log_.errors().empty());

  // A picture that cannot be loaded is left out; the ghost is still drawn.
  Info_Marker_Paths broken = paths;
  broken.red[0] = dir_ + "missing.png";
  auto marker = blank<Z_Zoom_Texture>(208, 185);
  EXPECT_TRUE(draw_info_marker(*marker, {2, 2}, 0, "red", broken));
  EXPECT_EQ(pixel(marker->bitmap_, colour_at.x, colour_at.y), clear);
  EXPECT_EQ(pixel(marker->bitmap_, ghost_at.x, ghost_at.y), (Rgba{1, 2, 200, 255}));
  EXPECT_EQ(log_.errors(),
            (std::vector<std::string>{"[Z_Flat_Texture::load] Cannot load texture [" + dir_ + "missing.png]"}));
}

TEST_F(Generated_Pictures, info_markers_read_the_interface_image_record) {
  const Info_Marker_Paths paths = markers();
  A_Ui_Texture record(&data_.atom_system_, "::ui_textures", AT_ui_texture);
  record.info_red = paths.red;
  record.info_green = paths.green;
  record.info_gray = paths.gray;
  record.info_ghost = paths.ghost;
  data_.ui_texture_atom_ = &record;
  EXPECT_EQ(data_.info_marker_paths().red, paths.red);

  const int32_t first = data_.make_info_textures({2, 2}, AT_build_shrine);
  auto marker = blank<Z_Zoom_Texture>(208, 185);
  ASSERT_TRUE(data_.generate_texture(data_.mode_zoom_meta_[static_cast<size_t>(first + 12)].name, *marker));
  // Green marker 1.
  EXPECT_EQ(pixel(marker->bitmap_, 78, 92), cell_colour(0, 1, 12));
  EXPECT_EQ(pixel(marker->bitmap_, 26, 170), (Rgba{1, 2, 200, 255}));

  // Without the record nothing is drawn, and the marker is still made.
  data_.ui_texture_atom_ = nullptr;
  auto empty = blank<Z_Zoom_Texture>(208, 185);
  EXPECT_TRUE(data_.generate_texture("_Z_INFO,red,2,2,0", *empty));
  EXPECT_EQ(pixel(empty->bitmap_, 78, 92), clear);
}

TEST_F(Generated_Pictures, sprite_pictures) {
  write_picture(dir_ + "bui.png", 40, 30, [](int x, int y) { return Rgba{x, y, 9, 255}; });
  data_.mode_path_mapping_["t"] = dir_;
  Z_Atom record(&data_.atom_system_, "t::hut", AT_build_house);
  record.touch_array_["masque"] = {"t"};
  Lua_Masque_Layer layer;
  layer.filename = "bui.png";
  layer.start = layer.end = 1;
  layer.rects = {{0, 0, 10, 10}};
  const int32_t masque = data_.load_mode_texture({layer}, 0, record, "masque");
  ASSERT_EQ(masque, 0);
  // The base part erases the rectangle; the sprite picture shows the whole file.
  auto picture = blank<Z_Flat_Texture>(40, 30);
  ASSERT_TRUE(data_.draw_masque_picture(masque, *picture));
  EXPECT_EQ(pixel(picture->bitmap_, 5, 5), (Rgba{5, 5, 9, 255}));
  EXPECT_EQ(pixel(picture->bitmap_, 39, 29), (Rgba{39, 29, 9, 255}));

  // Only building and house-level names are drawn by the flat generator.
  EXPECT_FALSE(data_.generate_ui_texture("_Z_SUR,pink", *picture));
  EXPECT_THROW(data_.generate_ui_texture("BUI,x", *picture), std::runtime_error);
  // The record must exist.
  EXPECT_THROW(data_.generate_ui_texture("_Z_BUI,t::nothing", *picture), std::runtime_error);
}

TEST_F(Generated_Pictures, goods_resident_and_sample_tables) {
  A_Goods wheat(&data_.atom_system_, "t::wheat", AT_goods);
  A_Goods bread(&data_.atom_system_, "t::bread", AT_goods);
  A_Service water(&data_.atom_system_, "t::water", AT_service);
  EXPECT_EQ(data_.index_goods(&wheat), 0);
  wheat.goods_id_ = 0;
  EXPECT_EQ(data_.index_goods(&bread), 1);
  bread.goods_id_ = 1;
  EXPECT_EQ(data_.index_goods(&water), 2);
  water.goods_id_ = 2;
  EXPECT_EQ(data_.goods_only_count_, 2);
  EXPECT_EQ(data_.goods(2), &water);
  EXPECT_THROW(data_.goods(3), std::runtime_error);
  EXPECT_THROW(data_.goods(-1), std::runtime_error);
  // A record is indexed once per activation.
  EXPECT_THROW(data_.index_goods(&wheat), std::runtime_error);
  // A material good after a service stops the program.
  A_Goods late(&data_.atom_system_, "t::late", AT_goods);
  EXPECT_THROW(data_.index_goods(&late), std::runtime_error);

  // The goods picture is the built mode flat texture of the shadowed icon.
  wheat.icon_shadow_ = data_.add_mode_flat_texture("_Z_BUI,t::x", {4, 4});
  EXPECT_EQ(data_.goods_texture(0), nullptr);
  bread.icon_shadow_ = -1;
  EXPECT_THROW(data_.goods_texture(1), std::runtime_error);

  A_Resident people(&data_.atom_system_, "t::people", AT_resident);
  data_.all_residents_.push_back(&people);
  EXPECT_EQ(data_.resident(0), &people);
  EXPECT_THROW(data_.resident(1), std::runtime_error);

  // Samples: without audio the holder is kept empty, so its id is still good.
  ASSERT_FALSE(al_is_audio_installed());
  EXPECT_EQ(data_.add_audio_sample(dir_ + "click.wav"), 0);
  EXPECT_EQ(data_.audio_sample(0)->sample_, nullptr);
  EXPECT_EQ(log_.errors().back(),
            "[Z_Sample::load] Cannot load sample [" + dir_ + "click.wav] because audio is not initialized.");
  EXPECT_THROW(data_.audio_sample(1), std::runtime_error);

  data_.all_goods_.clear();
  data_.all_residents_.clear();
  data_.goods_only_count_ = 0;
}
