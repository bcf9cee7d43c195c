// Build-menu entries and spread profiles read from a content set: their icons and flags, their
// profile tables, their refusals and their fingerprints.
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>

#include "data/picture_test_support.h"
#include "data/z_atom_system.h"
#include "defs/a_menu.h"
#include "defs/a_spread.h"
#include "records_test_support.h"
#include "core/z_var.h"

using namespace defs_test;

namespace {

// The standard CRC-32, bit by bit, of a full name and its little-endian type id.
uint32_t name_crc(const std::string& name, int32_t type) {
  std::string bytes = name;
  // The type id goes in low byte first, whatever the byte order of the machine: 0x0102 would add
  // the bytes 02 01 00 00.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((static_cast<uint32_t>(type) >> (8 * i)) & 0xff));
  uint32_t crc = 0xffffffffu;
  for (unsigned char b : bytes) {
    crc ^= b;
    // The bracket 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so
    // the polynomial is mixed in just when a 1 is shifted out, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The content set "base" in a fresh folder, loaded into the content singleton's registry.
class Menu_Spread : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_image_addon());
    // Memory bitmaps need no display, so these tests can load icons without opening a window.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    v_ui_scale.set("1.0");
    // The slash is added here because the paths below are joined by plain concatenation.
    folder_ = vm_test::make_temp_dir("menus") + "/";
    // The content singleton and the sources handed to load_atoms are both told where "base" lies,
    // and the two must name the same folder.
    data().mode_path_mapping_["base"] = folder_;
    sources_.mode_paths["base"] = folder_;
    // The icon files must exist before a menu is loaded: an icon that cannot be read refuses its
    // menu, as one of the cases below shows.
    for (const char* icon : {"gfx/d.png", "gfx/h.png", "gfx/a.png", "gfx/x.png"}) {
      std::filesystem::create_directories(folder_ + "gfx");
      data_test::write_picture(folder_ + icon, 6, 4);
    }
  }
  void TearDown() override { data().clear(); }

  Game_Data& data() { return game_data_.data(); }
  Z_Atom_System& reg() { return data().atom_system_; }
  // The text becomes the whole of def/menu.lua and is read as part of "base", so 'menu.roads' is
  // found as "base::menu.roads". Tests that load the same name again clear the registry first.
  bool load_menus(const std::string& text) {
    put_file(folder_ + "def/menu.lua", text);
    return reg().load_atoms<A_Menu>("def/menu.lua", {"base"}, sources_);
  }
  bool load_spreads(const std::string& text) {
    put_file(folder_ + "def/spread.lua", text);
    return reg().load_atoms<A_Spread>("def/spread.lua", {"base"}, sources_);
  }
  A_Menu* menu(const std::string& name) { return atom_cast<A_Menu>(reg().find_atom(name)); }
  A_Spread* spread(const std::string& name) { return atom_cast<A_Spread>(reg().find_atom(name)); }

  // Members are built in this order and destroyed in reverse, so the log is there before the
  // content singleton and outlives it.
  Log_Capture log_;
  With_Game_Data game_data_;
  Z_Def_Sources sources_;
  std::string folder_;
};

// Three different pictures, so that a mix-up between the default, hover and active icon would
// show.
const char* roads_menu =
    "atom 'menu.roads' { name = '@menu.roads', icon_default = 'gfx/d.png', icon_hover = 'gfx/h.png',"
    " icon_active = 'gfx/a.png' }\n";

}  // namespace

TEST_F(Menu_Spread, a_menu_keeps_its_name_icons_and_editor_flag) {
  ASSERT_TRUE(load_menus(std::string(roads_menu) +
                         "atom 'menu.tools' { name = '@@menu.tools', icon_default = 'gfx/x.png',"
                         " icon_hover = 'gfx/x.png', icon_active = 'gfx/x.png', editor_only = true }\n"));
  ASSERT_TRUE(reg().link_atoms());
  EXPECT_TRUE(log_.lines(1).empty());
  EXPECT_TRUE(log_.errors().empty());
  A_Menu* roads = menu("base::menu.roads");
  A_Menu* tools = menu("base::menu.tools");
  ASSERT_TRUE(roads && tools);
  // One leading '@' is the marker and is dropped, and just one: '@menu.roads' shows as
  // "menu.roads", '@@menu.tools' as "@menu.tools".
  EXPECT_EQ(roads->display_name(), "menu.roads");
  EXPECT_EQ(tools->display_name(), "@menu.tools");
  EXPECT_FALSE(roads->editor_only_);
  EXPECT_TRUE(tools->editor_only_);
  // Ids are handed out from 0 in the order default, hover, active. The second menu names the same
  // picture three times and still takes the three ids 3, 4 and 5, so equal files do not share an
  // id.
  EXPECT_EQ(roads->mode_flat_ids_, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(roads->icon_default_, 0);
  EXPECT_EQ(roads->icon_hover_, 1);
  EXPECT_EQ(roads->icon_active_, 2);
  EXPECT_EQ(tools->mode_flat_ids_, (std::vector<int32_t>{3, 4, 5}));
  EXPECT_EQ(data().mode_flat_meta_[1].name, folder_ + "gfx/h.png");
  EXPECT_TRUE(roads->mode_zoom_ranges_.empty());
}

TEST_F(Menu_Spread, a_menu_fingerprint_is_its_name_and_type_alone) {
  // The constant is checked against a separate computation over name and type first, so the loop
  // below compares with a value that can be derived again.
  EXPECT_EQ(name_crc("base::menu.roads", AT_menu), 0x045A9C00u);
  // Between them the variants change the display name, each of the icons and the editor flag; the
  // atom's name alone stays, so the fingerprint must stay too.
  const char* variants[] = {
      roads_menu,
      "atom 'menu.roads' { name = '@menu.paths', icon_default = 'gfx/x.png', icon_hover = 'gfx/h.png',"
      " icon_active = 'gfx/a.png', editor_only = true }\n",
      "atom 'menu.roads' { name = '@@other', icon_default = 'gfx/d.png', icon_hover = 'gfx/x.png',"
      " icon_active = 'gfx/x.png', editor_only = false }\n",
  };
  for (const char* text : variants) {
    SCOPED_TRACE(text);
    reg().clear();
    ASSERT_TRUE(load_menus(text));
    EXPECT_EQ(menu("base::menu.roads")->atom_hash(), 0x045A9C00u);
  }
}

TEST_F(Menu_Spread, bad_menus_are_refused_with_their_line) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> errors;
  };
  const std::string failed = "Cannot load atom [base::menu.roads].";
  const std::string none = folder_ + "gfx/none.png";
  // Each case expects the line of one property. The second one also lacks two icons but reports
  // just the name, so reading stops at the first fault.
  const std::vector<Case> cases = {
      {"an icon missing",
       "atom 'menu.roads' { name = '@menu.roads', icon_default = 'gfx/d.png', icon_active = 'gfx/a.png' }",
       {"Missing compulsory property [icon_hover] in the atom [base::menu.roads].", failed}},
      {"the name missing",
       "atom 'menu.roads' { icon_default = 'gfx/d.png' }",
       {"Missing compulsory property [name] in the atom [base::menu.roads].", failed}},
      {"a name without its marker",
       "atom 'menu.roads' { name = 'menu.roads', icon_default = 'gfx/d.png', icon_hover = 'gfx/h.png',"
       " icon_active = 'gfx/a.png' }",
       {"Wrong format of property [name] in the atom [base::menu.roads].", failed}},
      {"an icon that does not load",
       "atom 'menu.roads' { name = '@menu.roads', icon_default = 'gfx/none.png', icon_hover = 'gfx/h.png',"
       " icon_active = 'gfx/a.png' }",
       {"[Z_Texture::preload] Cannot load texture [" + none + "]",
        "[Game_Data::meta_mode_flat_texture] Cannot meta texture: [" + none + "]",
        "Cannot create mode flat texture [gfx/none.png] in the atom [base::menu.roads].", failed}},
      {"an icon that is no text",
       "atom 'menu.roads' { name = '@menu.roads', icon_default = 'gfx/d.png', icon_hover = {},"
       " icon_active = 'gfx/a.png' }",
       {"Wrong format of property [icon_hover] in the atom [base::menu.roads].", failed}},
      {"an editor flag that is no boolean",
       "atom 'menu.roads' { name = '@menu.roads', icon_default = 'gfx/d.png', icon_hover = 'gfx/h.png',"
       " icon_active = 'gfx/a.png', editor_only = 1 }",
       {"Wrong format of property [editor_only] in the atom [base::menu.roads].", failed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    reg().clear();
    // The load-error mark is reset apart from the registry itself, so that has_load_errors() below
    // can only be true because of this case.
    reg().clear_load_errors();
    // A good menu follows the bad one in the same file, to show how far the refusal of one record
    // reaches.
    EXPECT_FALSE(load_menus(c.text + "\n" +
                            "atom 'menu.next' { name = '@n', icon_default = 'gfx/d.png', icon_hover = 'gfx/h.png',"
                            " icon_active = 'gfx/a.png' }\n"));
    EXPECT_EQ(log_.errors(), c.errors);
    EXPECT_TRUE(reg().has_load_errors());
    EXPECT_EQ(reg().find_atom("base::menu.roads"), nullptr);
    // The next record of the file is not created; other files are still read.
    EXPECT_EQ(reg().find_atom("base::menu.next"), nullptr);
    EXPECT_TRUE(load_spreads("atom 'spread.road' { a = 2, b = 2, c = 4, ui_power = 1 }\n"));
    EXPECT_NE(spread("base::spread.road"), nullptr);
  }
}

TEST_F(Menu_Spread, a_spread_becomes_its_table_of_strengths) {
  struct Case {
    const char* name;
    const char* values;
    std::vector<float> profile;
  };
  std::vector<float> falling;
  // The values 20 down to 5 make sixteen entries, the longest table allowed; the straight fall
  // would otherwise go on to 1.
  for (int v = 20; v >= 5; --v) falling.push_back(static_cast<float>(v));
  // The tables follow c - (d / a)^b for the distances d = 0, 1, 2 and on, ending before the first
  // value that is not above zero. With a = 2, b = 2, c = 4 that is 4, 4 - 0.25, 4 - 1, 4 - 2.25,
  // and distance 4 gives 0. An exponent of 0 takes 1 off everywhere, so c = 4 gives sixteen times
  // 3 and c = 1 gives nothing.
  const std::vector<Case> cases = {
      {"a square fall to nothing at distance 4", "a = 2, b = 2, c = 4", {4.0f, 3.75f, 3.0f, 1.75f}},
      {"a straight fall cut at sixteen entries", "a = 1, b = 1, c = 20", falling},
      {"no strength", "a = 1, b = 1, c = 0", {}},
      {"a negative strength", "a = 1, b = 1, c = -3", {}},
      {"a negative exponent", "a = 1, b = -1, c = 4", {}},
      {"no distance scale", "a = 0, b = 2, c = 4", {}},
      {"a flat profile", "a = 2, b = 0, c = 4", std::vector<float>(16, 3.0f)},
      {"a flat profile of nothing", "a = 2, b = 0, c = 1", {}},
      {"numbers written as text", "a = '2', b = '2', c = '4'", {4.0f, 3.75f, 3.0f, 1.75f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reg().clear();
    ASSERT_TRUE(load_spreads(std::string("atom 'spread.road' { ") + c.values + ", ui_power = 2 }\n"));
    ASSERT_TRUE(reg().link_atoms());
    A_Spread* s = spread("base::spread.road");
    // The floats are compared exactly, which works because these expected values, such as 3.75 and
    // 1.75, have an exact binary form.
    EXPECT_EQ(s->profile_, c.profile);
    EXPECT_EQ(s->ui_power_, 2);
    // No key is fingerprinted.
    EXPECT_EQ(s->atom_hash(), 0x5AFD485Du);
  }
  EXPECT_EQ(name_crc("base::spread.road", AT_spread), 0x5AFD485Du);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(Menu_Spread, a_spread_strength_class_is_one_to_three) {
  ASSERT_TRUE(
      load_spreads("atom 'spread.road' { a = 2, b = 2, c = 4, ui_power = 4 }\n"
                   "atom 'spread.top' { a = 2, b = 2, c = 4, ui_power = 3 }\n"));
  // A class of 4 passes loading without a line and is refused at link time, while the class of 0
  // below is already refused by the load.
  EXPECT_TRUE(log_.errors().empty());
  EXPECT_FALSE(reg().link_atoms());
  EXPECT_EQ(log_.errors(),
            (std::vector<std::string>{"Wrong range of property [ui_power] in the atom [base::spread.road].",
                                      "Cannot post link atom [base::spread.road]."}));
  // The refused spread has no table although its a, b and c equal those of spread.top, which gets
  // its four entries. One bad record therefore does not keep the others from being finished.
  EXPECT_TRUE(spread("base::spread.road")->profile_.empty());
  EXPECT_EQ(spread("base::spread.top")->profile_.size(), 4u);

  struct Case {
    const char* name;
    const char* text;
    std::string error;
  };
  const Case cases[] = {
      {"a class of 0", "atom 'spread.low' { a = 2, b = 2, c = 4, ui_power = 0 }",
       "Wrong range of property [ui_power] in the atom [base::spread.low]."},
      {"a scale missing", "atom 'spread.low' { b = 2, c = 4, ui_power = 1 }",
       "Missing compulsory property [a] in the atom [base::spread.low]."},
      {"a strength that is no number", "atom 'spread.low' { a = 2, b = 2, c = 'x', ui_power = 1 }",
       "Wrong format of property [c] in the atom [base::spread.low]."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    reg().clear();
    EXPECT_FALSE(load_spreads(c.text));
    EXPECT_EQ(log_.errors(), (std::vector<std::string>{c.error, "Cannot load atom [base::spread.low]."}));
  }
}
