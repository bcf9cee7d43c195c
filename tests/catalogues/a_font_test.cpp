// The text-style record: the generated fonts file, the colour slots, the scaled and unscaled
// pixel sizes, and the value forms that are refused.
#include "catalogues/a_font.h"

#include <gtest/gtest.h>

#include <map>

#include "catalogue_test_support.h"
#include "core/z_var.h"

using namespace vm_test;
using namespace catalogue;

namespace {

const std::string fonts_file = "../../data/ui/def/fonts.lua";
// The cache key uses this full path, while a style in the file gives just the font's file name.
const std::string sans = "../../data/ui/fonts/DejaVuSans.ttf";

// A fonts file with every style in a plain form except the ones given (a value of "" leaves the
// style out), plus any extra fields.
std::string write_fonts(const std::string& name, const std::map<std::string, std::string>& styles,
                        const std::string& extra = "") {
  std::string fields;
  for (const auto& row : font_style_rows) {
    // Three outcomes: a style given as empty is skipped, a style given with a value is written
    // with it, and a style not given gets the plain form. The plain styles share one file and
    // size.
    auto it = styles.find(row.key);
    if (it != styles.end() && it->second.empty()) continue;
    fields += std::string("  ") + row.key + " = " +
              (it != styles.end() ? it->second : "{ 'DejaVuSans.ttf', 12, '#FFFFFF' }") + ",\n";
  }
  return write_record_file(name + ".lua", name, fields + extra);
}

// Compares the floats exactly, without tolerance, so the expected colour has to be made from the
// same byte values as the one in the file.
bool same_colour(const ALLEGRO_COLOR& a, const ALLEGRO_COLOR& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class Font_Record : public ::testing::Test {
 protected:
  // The font setup has to run before a record opens a font. The flag affects just the bitmaps
  // created after it; memory bitmaps let glyphs be drawn without a display.
  void SetUp() override {
    init_fonts();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  }
  // The scale is a global that outlives the fixture. Resetting it here also covers a test that a
  // fatal assertion ended early, so a scale of 1.5 or 2.6 cannot leak into the next test.
  void TearDown() override { v_ui_scale.set("1.0"); }
  // Pixel sizes are worked out during the load, so a test that needs another scale has to set it
  // before calling this.
  A_Font* load(const std::string& path) {
    if (!registry_.load_atom<A_Font>(path)) return nullptr;
    return static_cast<A_Font*>(registry_.atoms_.back().get());
  }

  Log_Capture log_;
  Fake_Catalogue_Host host_;
  Test_Registry registry_;
};

}  // namespace

TEST_F(Font_Record, generated_fonts_file_loads_every_style) {
  A_Font* fonts = load(fonts_file);
  ASSERT_NE(fonts, nullptr);
  int styles = 0;
  for (int i = 0; i < font_style_count; ++i) {
    const Z_Font_Style& style = fonts->style(static_cast<Font_Style_Index>(i));
    EXPECT_NE(style.font_, nullptr) << font_style_rows[i].key;
    // An alpha above zero shows that the first colour slot was filled with something visible.
    EXPECT_GT(style.colors_[0].a, 0.0f) << font_style_rows[i].key;
    if (style.font_) ++styles;
  }
  // Pins the number of styles in the table as well as their fonts: adding or removing a style
  // means changing this number and the bound below.
  EXPECT_EQ(styles, 137);
  // Styles that share a file and size share one font.
  EXPECT_LT(host_.fonts_.fonts_.size(), 137u);
  ASSERT_TRUE(registry_.link_atoms());
  EXPECT_TRUE(lines_of(log_, '2').empty());
  EXPECT_FALSE(has_warning_containing(log_, "Unknwon member"));

  // The large interface (scale 2) and the largest override (2.6) load the same file.
  for (const char* scale : {"2", "2.6"}) {
    // Each scale loads into a registry of its own, apart from the record already held in
    // registry_. The log is shared, so the error check after the loop covers both passes.
    v_ui_scale.set(scale);
    Test_Registry large;
    EXPECT_TRUE(large.load_atom<A_Font>(fonts_file)) << scale;
  }
  EXPECT_TRUE(lines_of(log_, '2').empty());
}

TEST_F(Font_Record, colours_are_taken_in_the_order_listed_and_repeated_when_left_out) {
  A_Font* fonts =
      load(write_fonts("colours", {
                                      {"hud_top_goods", "{ 'DejaVuSans.ttf', 12, '#FF8000', '#00FF0080', '#0000FF' }"},
                                      {"hud_top_data", "{ 'DejaVuSans.ttf', 12, '#FF8000', '#00FF00' }"},
                                      {"tooltip", "{ 'DejaVuSans.ttf', 12, '#FF800080' }"},
                                  }));
  ASSERT_NE(fonts, nullptr);
  // Six digits give red, green and blue with full alpha, and two more digits give the alpha. For
  // #FF8000, FF is 255, 80 is 128 and 00 is 0; in #00FF0080 the last pair makes the alpha 128.
  const ALLEGRO_COLOR orange = al_map_rgba(255, 128, 0, 255);
  const ALLEGRO_COLOR green = al_map_rgba(0, 255, 0, 255);
  const ALLEGRO_COLOR clear_green = al_map_rgba(0, 255, 0, 128);
  const ALLEGRO_COLOR blue = al_map_rgba(0, 0, 255, 255);
  const ALLEGRO_COLOR clear_orange = al_map_rgba(255, 128, 0, 128);

  const Z_Font_Style& three = fonts->hud_top_goods;
  EXPECT_TRUE(same_colour(three.colors_[0], orange));
  EXPECT_TRUE(same_colour(three.colors_[1], clear_green));
  EXPECT_TRUE(same_colour(three.colors_[2], blue));
  // Checks one channel against plain arithmetic instead of another Allegro colour: hex 80 is 128,
  // so green is 128 / 255, about 0.502.
  EXPECT_FLOAT_EQ(three.colors_[0].g, 128.0f / 255.0f);

  const Z_Font_Style& two = fonts->hud_top_data;
  EXPECT_TRUE(same_colour(two.colors_[0], orange));
  EXPECT_TRUE(same_colour(two.colors_[1], green));
  // A slot without a colour of its own takes the last one listed, here the second, not the first.
  EXPECT_TRUE(same_colour(two.colors_[2], green));

  const Z_Font_Style& one = fonts->tooltip;
  for (const auto& c : one.colors_) EXPECT_TRUE(same_colour(c, clear_orange));
}

TEST_F(Font_Record, pixel_sizes_follow_the_interface_scale_except_the_main_menu) {
  // Has to come before the load, which turns the listed sizes into pixel sizes.
  v_ui_scale.set("1.5");
  // At 1.5 the size 17 gives 25.5 and the size 27 gives 40.5, both cut down to whole pixels. The
  // two menu styles would become 60 if they were scaled, so meeting the 27 style at 40 proves that
  // they are not.
  A_Font* fonts = load(write_fonts("scaled", {
                                                 {"hud_top_goods", "{ 'DejaVuSans.ttf', 17, '#FFFFFF' }"},
                                                 {"menu_main", "{ 'DejaVuSans.ttf', 40, '#FFFFFF' }"},
                                                 {"menu_main_hover", "{ 'DejaVuSans.ttf', 40, '#FFFFFF' }"},
                                                 {"hud_top_data", "{ 'DejaVuSans.ttf', 27, '#FFFFFF' }"},
                                             }));
  ASSERT_NE(fonts, nullptr);
  // Maps a path and pixel size to a position in fonts_. The fatal count checks come first because
  // at() throws on an absent key.
  const auto& index = host_.fonts_.font_index_;
  ASSERT_TRUE(index.count(Z_Font::cache_key(sans, 25)));  // 25.5 truncated
  EXPECT_EQ(fonts->hud_top_goods.font_, host_.fonts_.fonts_[index.at(Z_Font::cache_key(sans, 25))]->font_);
  ASSERT_TRUE(index.count(Z_Font::cache_key(sans, 40)));
  // 27 x 1.5 = 40.5: the same pixel size as the unscaled 40, so one shared font.
  EXPECT_EQ(fonts->hud_top_data.font_, fonts->menu_main.font_);
  EXPECT_EQ(fonts->menu_main.font_, fonts->menu_main_hover.font_);
  EXPECT_EQ(fonts->menu_main.font_, host_.fonts_.fonts_[index.at(Z_Font::cache_key(sans, 40))]->font_);

  // The second argument says whether the scale applies: 40 at scale 2 gives 80 with it and 40
  // without.
  EXPECT_EQ(A_Font::pixel_size(40, true, 2.0f), 80);
  EXPECT_EQ(A_Font::pixel_size(40, false, 2.0f), 40);
  // The product is 5.2 billion, more than a 32-bit int can hold. The result stops one above the
  // maximum, so an oversized value still reads as out of range instead of wrapping to a small or
  // negative size.
  EXPECT_EQ(A_Font::pixel_size(2000000000, true, 2.6f), A_Font::max_pixel_size + 1);
}

TEST_F(Font_Record, refused_values_name_the_style) {
  struct Case {
    const char* value;
    const char* line;
  };
  // The format cases cover sizes that are zero, negative or fractional, colours with seven digits
  // or a letter outside hex, no colour, four colours for three slots, and a bare string. The size
  // 5000 is well formed, so it gets as far as the range check and has its own message.
  const Case cases[] = {
      {"{ 'DejaVuSans.ttf', 0, '#FFFFFF' }", "Wrong format of property"},
      {"{ 'DejaVuSans.ttf', -3, '#FFFFFF' }", "Wrong format of property"},
      {"{ 'DejaVuSans.ttf', 12.5, '#FFFFFF' }", "Wrong format of property"},
      {"{ 'DejaVuSans.ttf', 12, '#FFFFFFF' }", "Wrong format of property"},
      {"{ 'DejaVuSans.ttf', 12, '#GGFFFF' }", "Wrong format of property"},
      {"{ 'DejaVuSans.ttf', 12 }", "Wrong format of property"},
      {"{ 'DejaVuSans.ttf', 12, '#FFFFFF', '#FFFFFF', '#FFFFFF', '#FFFFFF' }", "Wrong format of property"},
      {"'DejaVuSans.ttf'", "Wrong format of property"},
      {"{ 'DejaVuSans.ttf', 5000, '#FFFFFF' }", "Wrong range of property"},
  };
  int n = 0;
  for (const Case& c : cases) {
    log_.clear();
    const std::string name = "bad" + std::to_string(n++);
    // One style is replaced and the rest stay plain, so the error has to name this one.
    EXPECT_EQ(load(write_fonts(name, {{"hud_top_month", c.value}})), nullptr) << c.value;
    const auto errors = lines_of(log_, '2');
    ASSERT_EQ(errors.size(), 2u) << c.value;
    EXPECT_EQ(errors[0], std::string(c.line) + " [hud_top_month] in the atom [::" + name + "].");
    EXPECT_EQ(errors[1], "Cannot load atom [::" + name + "].");
  }
  // A refused record is not left behind in the registry.
  EXPECT_TRUE(registry_.atoms_.empty());
}

TEST_F(Font_Record, first_missing_style_ends_the_load) {
  // Two styles are wrong, one absent and one malformed. Just the absent one is reported, which
  // shows that the load ended before it reached tooltip.
  EXPECT_EQ(load(write_fonts("missing", {{"hud_top_data", ""}, {"tooltip", "{ 1 }"}})), nullptr);
  const auto errors = lines_of(log_, '2');
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "Missing compulsory property [hud_top_data] in the atom [::missing].");
  EXPECT_EQ(errors[1], "Cannot load atom [::missing].");
  // The style before it opened its font, and the font stays in the cache.
  EXPECT_EQ(host_.fonts_.fonts_.size(), 1u);
}

TEST_F(Font_Record, font_that_cannot_be_opened) {
  EXPECT_EQ(load(write_fonts("nofile", {{"hud_info", "{ 'Nowhere.ttf', 12, '#FFFFFF' }"}})), nullptr);
  const std::string path = "../../data/ui/fonts/Nowhere.ttf";
  const auto errors = lines_of(log_, '2');
  // The failure is logged from the inside out: the font loader, then the record that asked for the
  // font, then the load of the whole record.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "[Z_Font::load] Cannot load font [" + path + "].");
  EXPECT_EQ(errors[1], "Cannot load font [" + path + "] in the atom [::nofile].");
  EXPECT_EQ(errors[2], "Cannot load atom [::nofile].");
}

TEST_F(Font_Record, unknown_keys_are_warned_after_linking_unless_private) {
  // The first extra key has a well-formed style value, so it is its name alone that makes it
  // unknown. The second starts with a double underscore and stays silent.
  A_Font* fonts = load(write_fonts("extra", {}, "  hud_extra = { 'DejaVuSans.ttf', 12, '#FFFFFF' },\n  __note = 1,\n"));
  ASSERT_NE(fonts, nullptr);
  // Must be checked before linking, since the link pass is what writes the warning.
  EXPECT_TRUE(lines_of(log_, '1').empty());
  ASSERT_TRUE(registry_.link_atoms());
  const auto warnings = lines_of(log_, '1');
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "[Z_Atom::post_link] Unknwon member [hud_extra] defined in atom [::extra].");
  // The fingerprint is the name and the type only.
  Z_Atom_Hash expected;
  // File names, sizes and colours do not enter the hash, so changing a style leaves the
  // fingerprint as it was.
  expected.add_string("::extra");
  expected.add_int(AT_font);
  EXPECT_EQ(fonts->atom_hash(), expected.value());
}
