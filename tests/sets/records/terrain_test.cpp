// Terrain records: grid kinds, nature grids, surfaces and grasses read from a content set, their
// refusals with the exact lines, what their fingerprint covers, and the average colours the
// minimap paints.
#include <gtest/gtest.h>

#include "defs/a_build_all.h"
#include "defs/a_grass.h"
#include "defs/a_grid.h"
#include "defs/a_grid_nature.h"
#include "defs/a_surface.h"
#include "record_fixture.h"

using namespace defs_test;

namespace {

// Fifteen copies of one sprite, or another count.
std::string grass_masques(int count, const std::string& file = "grass.png") {
  // Two copies give "{ { { 'grass.png' } }, { { 'grass.png' } }, }". The comma after the last
  // entry is fine, since Lua allows it in a table.
  std::string out = "{";
  for (int i = 0; i < count; ++i) out += " { { '" + file + "' } },";
  return out + " }";
}

class Terrain : public Record_Files {
 protected:
  // Pictures have to be in the folder before a record that names them is loaded, so they are
  // written here for all tests of the fixture.
  void SetUp() override {
    Record_Files::SetUp();
    picture("tile.png", 104, 52);
    picture("grass.png", 104, 52, {20, 200, 20, 255});
  }
  bool load_grids(const std::string& text) { return load(AT_grid, "grid.lua", text); }
};

}  // namespace

TEST_F(Terrain, a_grid_keeps_its_keys_and_links_its_representant) {
  // The land gives only the compulsory keys and so shows the defaults; the sea sets the others.
  // Its supported_subsoils is empty, which is allowed, while leaving the key out is refused.
  ASSERT_TRUE(
      load_grids("atom 'grid.land' { name = '@grid.land', supported_subsoils = 'GW' }\n"
                 "atom 'grid.sea' { name = '@@sea', is_water = true, water_power = 3, water_repellent = true,"
                 "  supported_subsoils = '', surface_representant = 'grid.land' }\n"));
  // Loading keeps the representant only as a name. Linking turns it into a pointer and empties the
  // name, as the checks on the sea show.
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  A_Grid* land = atom<A_Grid>("grid.land");
  A_Grid* sea = atom<A_Grid>("grid.sea");
  ASSERT_TRUE(land && sea);
  EXPECT_EQ(land->name_key_, "grid.land");
  EXPECT_EQ(land->display_name(), "grid.land");
  EXPECT_FALSE(land->is_water_);
  // The default is 0 for a grid without the key, although writing water_power = 0 is refused.
  EXPECT_EQ(land->water_power_, 0);
  EXPECT_EQ(land->surface_representant_, nullptr);
  // Only the first @ is the marker and is taken off, so '@@sea' keeps one.
  EXPECT_EQ(sea->name_key_, "@sea");
  EXPECT_TRUE(sea->is_water_);
  EXPECT_EQ(sea->water_power_, 3);
  EXPECT_TRUE(sea->water_repellent_);
  EXPECT_EQ(sea->surface_representant_, land);
  EXPECT_TRUE(sea->surface_representant_name_.empty());
  // Each letter of 'GW' counts as one subsoil, so the second letter is found as well.
  EXPECT_TRUE(land->supports('W'));
  EXPECT_FALSE(sea->supports('G'));
  EXPECT_TRUE(errors().empty());
}

TEST_F(Terrain, only_the_subsoils_count_in_a_grids_fingerprint) {
  // The second grid differs from the first in its keys but has the same subsoils; the third has
  // the same keys and one more subsoil. No link is needed, as the hash is taken from the loaded
  // records.
  ASSERT_TRUE(
      load_grids("atom 'grid.land' { name = '@grid.land', supported_subsoils = 'G' }\n"
                 "atom 'grid.land2' { name = '@other', is_water = true, water_power = 9, supported_subsoils = 'G',"
                 "  surface_representant = 'grid.land' }\n"
                 "atom 'grid.land3' { name = '@grid.land', supported_subsoils = 'GW' }\n"));
  // The standard CRC-32 of the name, the type id's four little-endian bytes and "G".
  const std::string bytes = std::string("base::grid.land") + std::string("\x20\0\0\0", 4) + "G";
  // Holds the helper to a fixed number over these 20 bytes: 15 of name, 4 of type id and 1 of
  // subsoils. The later lines can then use the helper for their expected values.
  EXPECT_EQ(crc32_of(bytes.data(), bytes.size()), 0xAC8EE9E8u);
  EXPECT_EQ(atom<A_Grid>("grid.land")->atom_hash(), 0xAC8EE9E8u);
  const std::string other = std::string("base::grid.land2") + std::string("\x20\0\0\0", 4) + "G";
  // The water keys, the display name and the representant are set on this grid, yet none of them
  // is among the bytes.
  EXPECT_EQ(atom<A_Grid>("grid.land2")->atom_hash(), crc32_of(other.data(), other.size()));
  const std::string wider = std::string("base::grid.land3") + std::string("\x20\0\0\0", 4) + "GW";
  // Both letters enter in the order they are written, so this text is one byte longer behind the
  // type id.
  EXPECT_EQ(atom<A_Grid>("grid.land3")->atom_hash(), crc32_of(wider.data(), wider.size()));
}

TEST_F(Terrain, refusals_name_the_key_and_the_record) {
  using Row = Refusal;
  const std::string fourteen = grass_masques(14);
  const std::string sixteen = grass_masques(16);
  // One picture too few and one too many, to hold the limit of 15 from both sides.
  const std::string grass14 = "atom 'grass.a' { masques = " + fourteen + ", transition = { 1, 0 } }\n";
  const std::string grass16 = "atom 'grass.a' { masques = " + sixteen + ", transition = { 1, 0 } }\n";
  // The flag before the expected lines tells whether the file itself loads. It is true only for
  // the two wrong picture counts, which are found in the post link step; the other rows fail while
  // loading. That is also why the surface rows may name grids that do not exist: their links are
  // never looked up.
  const std::vector<Row> rows = {
      {"water power 0",
       AT_grid,
       "grid.lua",
       "atom 'grid.a' { name = '@a', water_power = 0, supported_subsoils = 'G' }",
       false,
       {"Wrong range of property [water_power] in the atom [base::grid.a].", "Cannot load atom [base::grid.a]."}},
      {"name without marker",
       AT_grid,
       "grid.lua",
       "atom 'grid.a' { name = 'a', supported_subsoils = 'G' }",
       false,
       {"Wrong format of property [name] in the atom [base::grid.a].", "Cannot load atom [base::grid.a]."}},
      {"no subsoils",
       AT_grid,
       "grid.lua",
       "atom 'grid.a' { name = '@a' }",
       false,
       {"Missing compulsory property [supported_subsoils] in the atom [base::grid.a].",
        "Cannot load atom [base::grid.a]."}},
      {"transition without its pattern",
       AT_surface,
       "surface.lua",
       "atom 'surface.a' { grid = 'grid.x', masque = { { 'tile.png' } }, transition_grid = 'grid.y' }",
       false,
       {"Missing compulsory property [transition_type] in the atom [base::surface.a].",
        "Cannot load atom [base::surface.a]."}},
      {"pattern 0",
       AT_surface,
       "surface.lua",
       "atom 'surface.a' { grid = 'grid.x', masque = { { 'tile.png' } }, transition_type = 0 }",
       false,
       {"Wrong range of property [transition_type] in the atom [base::surface.a].",
        "Cannot load atom [base::surface.a]."}},
      {"surface picture missing",
       AT_surface,
       "surface.lua",
       "atom 'surface.a' { grid = 'grid.x' }",
       false,
       {"Missing compulsory property [masque] in the atom [base::surface.a].", "Cannot load atom [base::surface.a]."}},
      {"fourteen grass pictures",
       AT_grass,
       "grass.lua",
       grass14,
       true,
       {"Array [masques] in the atom [base::grass.a] must have the size 15.",
        "Cannot post link atom [base::grass.a]."}},
      {"sixteen grass pictures",
       AT_grass,
       "grass.lua",
       grass16,
       true,
       {"Array [masques] in the atom [base::grass.a] must have the size 15.",
        "Cannot post link atom [base::grass.a]."}},
      {"grass without its levels",
       AT_grass,
       "grass.lua",
       "atom 'grass.a' { masques = " + grass_masques(15) + " }",
       false,
       {"Missing compulsory property [transition] in the atom [base::grass.a].", "Cannot load atom [base::grass.a]."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Rows use the same record names again, such as grid.a and surface.a, so each one starts from
    // an empty set.
    reset();
    expect_refused(row);
  }
}

TEST_F(Terrain, a_nature_grid_needs_exactly_five_pieces) {
  // The content is a Lua script, so a loop can define ng.1 to ng.6. There are six so that the
  // longest list below names only existing pieces and is refused for its length alone.
  ASSERT_TRUE(
      load(AT_build_nature_grid, "build_nature_grid.lua",
           "for i = 1, 6 do atom('ng.' .. i) { name = '@ng', size = { 1, 1 }, masque = { { 'tile.png' } } } end\n"));
  for (int count : {4, 5, 6}) {
    SCOPED_TRACE(count);
    // A new capture for each round keeps the lines of round 4 out of the exact comparison in round
    // 6.
    Log_Capture log;
    std::string pieces = "{";
    for (int i = 1; i <= count; ++i) pieces += " 'ng." + std::to_string(i) + "',";
    // Nothing is reset between the rounds, so each record needs a name of its own. Round 5 has to
    // link even though round 4 was refused before it.
    const std::string name = "gn." + std::to_string(count);
    ASSERT_TRUE(load(AT_grid_nature, "grid_nature.lua",
                     "atom '" + name + "' { name = '@nature', pieces = " + pieces + " } }\n"));
    const bool linked = link();
    EXPECT_EQ(linked, count == 5);
    if (count == 5) {
      A_Grid_Nature* nature = atom<A_Grid_Nature>(name);
      ASSERT_EQ(nature->pieces_.size(), 5u);
      // The pieces keep the order of the list: the last index, 4, holds ng.5.
      EXPECT_EQ(nature->pieces_[4], atom<A_Build_Nature_Grid>("ng.5"));
      // The hash is the same as for the bare name and type, so the pieces do not enter the
      // fingerprint.
      EXPECT_EQ(nature->atom_hash(), bare_hash("base::" + name, AT_grid_nature));
    } else {
      EXPECT_EQ(log.errors(),
                (std::vector<std::string>{"Wrong format of property [pieces] in the atom [base::" + name + "].",
                                          "Cannot post link atom [base::" + name + "]."}));
    }
  }
}

TEST_F(Terrain, surfaces_link_their_grids_and_grasses_and_drop_empty_grass_names) {
  ASSERT_TRUE(
      load_grids("atom 'grid.land' { name = '@l', supported_subsoils = 'G' }\n"
                 "atom 'grid.sea' { name = '@s', supported_subsoils = '' }\n"));
  ASSERT_TRUE(
      load(AT_grass, "grass.lua", "atom 'grass.a' { masques = " + grass_masques(15) + ", transition = { 2, 1 } }\n"));
  // The first surface has an empty name between two equal ones and a list with nothing but an
  // empty name. The second has a full transition, and the third a pattern without a grid.
  ASSERT_TRUE(load(AT_surface, "surface.lua",
                   "atom 'surface.plain' { grid = 'grid.land', masque = { { 'tile.png' } },"
                   "  grass = { 'grass.a', '', 'grass.a' }, grass_ending = { '' } }\n"
                   "atom 'surface.shore' { grid = 'grid.land', masque = { { 'tile.png' } },"
                   "  transition_grid = 'grid.sea', transition_type = 3 }\n"
                   "atom 'surface.odd' { grid = 'grid.land', masque = { { 'tile.png' } }, transition_type = 20 }\n"));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  A_Surface* plain = atom<A_Surface>("surface.plain");
  A_Grass* grass = atom<A_Grass>("grass.a");
  EXPECT_EQ(plain->grid_, atom<A_Grid>("grid.land"));
  EXPECT_EQ(plain->transition_grid_, nullptr);
  // Without the key the pattern is -1; a written 0 is refused, so neither can be taken for a real
  // pattern.
  EXPECT_EQ(plain->transition_type_, -1);
  // Only the empty name is dropped. The repeated grass stays twice, so three names give two
  // pointers.
  EXPECT_EQ(plain->grass_, (std::vector<A_Grass*>{grass, grass}));
  EXPECT_TRUE(plain->grass_ending_.empty());
  EXPECT_TRUE(plain->grass_names_.empty());
  A_Surface* shore = atom<A_Surface>("surface.shore");
  EXPECT_EQ(shore->transition_grid_, atom<A_Grid>("grid.sea"));
  EXPECT_EQ(shore->transition_type_, 3);
  // A pattern without transition grid is kept; no bound is set above.
  EXPECT_EQ(atom<A_Surface>("surface.odd")->transition_type_, 20);
  EXPECT_EQ(grass->transition_, (Z_Point{2, 1}));
  ASSERT_EQ(grass->masques_.size(), 15u);
  // Patterns count from 1 and the pictures from 0, so pattern n is at index n - 1: 1 reads index 0
  // and 15 reads index 14.
  EXPECT_EQ(grass->transition_masque(1), grass->masques_[0]);
  EXPECT_EQ(grass->transition_masque(15), grass->masques_[14]);
  // Grids, pictures, grasses and transitions leave the fingerprint of a surface or grass alone;
  // only the name and the type count.
  EXPECT_EQ(plain->atom_hash(), bare_hash("base::surface.plain", AT_surface));
  EXPECT_EQ(grass->atom_hash(), bare_hash("base::grass.a", AT_grass));
  EXPECT_TRUE(errors().empty());
}

TEST_F(Terrain, surface_links_refuse_a_missing_grid_and_wrong_grasses) {
  struct Row {
    const char* name;
    const char* text;
    std::string line;
  };
  // The text column holds the keys that follow the masque. An empty name is an error for the
  // compulsory grid, while the grass lists of the test above simply drop one.
  const Row rows[] = {
      {"empty grid", "grid = ''", "Cannot link empty named atom [grid] in the atom [base::surface.a]."},
      {"unknown grid", "grid = 'grid.none'",
       "Cannot link non-existing atom [grid -> base::grid.none] in the atom [base::surface.a]."},
      {"grid that is a grass", "grid = 'grass.a'",
       "Cannot link wrong type atom [grid -> base::grass.a] in the atom [base::surface.a]."},
      {"grass that is a grid", "grid = 'grid.land', grass_ending = { 'grid.land' }",
       "Cannot link wrong type atom [grass_ending -> base::grid.land] in the atom [base::surface.a]."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    reset();
    Log_Capture log;
    // The land and the grass are valid in each row, so the wrong type rows find an existing record
    // of another type.
    ASSERT_TRUE(load_grids("atom 'grid.land' { name = '@l', supported_subsoils = 'G' }\n"));
    ASSERT_TRUE(
        load(AT_grass, "grass.lua", "atom 'grass.a' { masques = " + grass_masques(15) + ", transition = { 1, 0 } }\n"));
    ASSERT_TRUE(load(AT_surface, "surface.lua",
                     std::string("atom 'surface.a' { masque = { { 'tile.png' } }, ") + row.text + " }\n"));
    // All three files load; the faults come out only when the names are looked up, so the closing
    // line says link and not load.
    EXPECT_FALSE(link());
    EXPECT_EQ(log.errors(), (std::vector<std::string>{row.line, "Cannot link atom [base::surface.a]."}));
  }
}

TEST_F(Terrain, a_grass_pattern_outside_1_to_15_is_a_failed_check) {
  ASSERT_TRUE(
      load(AT_grass, "grass.lua", "atom 'grass.a' { masques = " + grass_masques(15) + ", transition = { 1, 0 } }\n"));
  ASSERT_TRUE(link());
  A_Grass* grass = atom<A_Grass>("grass.a");
  // The colours are measured on activation, so transition_color needs this step first, whereas the
  // pictures are there after linking.
  ASSERT_TRUE(activate({grass}));
  EXPECT_NO_THROW(grass->transition_color(15));
  // Pattern 0 has no picture: the entry before the first is never read.
  EXPECT_THROW(grass->transition_masque(0), std::runtime_error);
  EXPECT_THROW(grass->transition_color(0), std::runtime_error);
  // 16 is the first pattern past the end; together with 0 it holds both edges of the range.
  EXPECT_THROW(grass->transition_masque(16), std::runtime_error);
}

TEST(Terrain_Colours, averages_count_only_fully_opaque_pixels) {
  // This test has no fixture to start Allegro, so it does so itself before it makes a bitmap.
  ASSERT_TRUE(al_init());
  struct Row {
    const char* name;
    int opaque;              // how many of the first pixels are opaque
    data_test::Rgba colour;  // of those pixels
    Average_Rgb expected;
  };
  // The count starts at 1, so the divisor is one more than the opaque pixels and never 0. One
  // white pixel gives 255 / 2 = 127 with the count 2; three pixels of red 40 give 120 / 4 = 30
  // with the count 4.
  const Row rows[] = {
      {"one white pixel", 1, {255, 255, 255, 255}, {127, 127, 127, 2}},
      {"nothing opaque", 0, {255, 255, 255, 255}, {0, 0, 0, 1}},
      {"three of a colour", 3, {40, 80, 120, 255}, {30, 60, 90, 4}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ALLEGRO_BITMAP* bmp = data_test::make_picture(4, 4, [&](int x, int y) -> data_test::Rgba {
      // Numbers the pixels row by row, so the first row.opaque of the 16 get the colour under
      // test.
      if (y * 4 + x < row.opaque) return row.colour;
      return {255, 255, 255, 254};  // almost opaque still does not count
    });
    ASSERT_NE(bmp, nullptr);
    const Average_Rgb got = average_opaque_rgb(bmp);
    // The result was returned by value, so the bitmap can go before the checks.
    al_destroy_bitmap(bmp);
    EXPECT_EQ(got.r, row.expected.r);
    EXPECT_EQ(got.g, row.expected.g);
    EXPECT_EQ(got.b, row.expected.b);
    EXPECT_EQ(got.n, row.expected.n);
  }
}

TEST_F(Terrain, activation_measures_surface_and_grass_pictures) {
  // Grass pictures with eight and nine opaque pixels: the minimap shows only the second.
  for (int opaque : {8, 9}) {
    const std::string name = "g" + std::to_string(opaque) + ".png";
    // The first row is 16 wide, so the eight or nine opaque pixels all lie in it and the rest of
    // the picture is fully transparent.
    ALLEGRO_BITMAP* bmp = data_test::make_picture(16, 4, [&](int x, int y) -> data_test::Rgba {
      return x + 16 * y < opaque ? data_test::Rgba{200, 100, 50, 255} : data_test::Rgba{0, 0, 0, 0};
    });
    ASSERT_TRUE(al_save_bitmap((folder_ + name).c_str(), bmp));
    al_destroy_bitmap(bmp);
  }
  picture("white1.png", 1, 1, {255, 255, 255, 255});
  ASSERT_TRUE(load_grids("atom 'grid.land' { name = '@l', supported_subsoils = 'G' }\n"));
  // The two special pictures take patterns 1 and 2. The loop runs from 2 to 14 and adds the 13
  // others, which makes the 15 that linking demands.
  std::string masques = "{ { { 'g8.png' } }, { { 'g9.png' } },";
  for (int i = 2; i < 15; ++i) masques += " { { 'grass.png' } },";
  masques += " }";
  ASSERT_TRUE(load(AT_grass, "grass.lua", "atom 'grass.a' { masques = " + masques + ", transition = { 1, 0 } }\n"));
  ASSERT_TRUE(load(AT_surface, "surface.lua",
                   "atom 'surface.green' { grid = 'grid.land', masque = { { 'grass.png' } } }\n"
                   "atom 'surface.white' { grid = 'grid.land', masque = { { 'white1.png' } } }\n"));
  ASSERT_TRUE(link()) << ::testing::PrintToString(errors());
  A_Grass* grass = atom<A_Grass>("grass.a");
  A_Surface* green = atom<A_Surface>("surface.green");
  A_Surface* white = atom<A_Surface>("surface.white");
  ASSERT_TRUE(activate({grass, green, white}));

  // Turns a colour back into bytes, so that the checks compare whole numbers and not floats.
  auto rgba = [](ALLEGRO_COLOR c) {
    unsigned char r, g, b, a;
    al_unmap_rgba(c, &r, &g, &b, &a);
    return data_test::Rgba{r, g, b, a};
  };
  ASSERT_EQ(grass->average_colors_.size(), 15u);
  // Eight pixels give 8 * 200 / 9 = 177 after cutting the fraction, and the alpha 0 marks the
  // colour as not to be shown.
  EXPECT_EQ(rgba(grass->transition_color(1)), (data_test::Rgba{177, 88, 44, 0}));
  // Nine pixels give 9 * 200 / 10 = 180, and the alpha is 255: nine is the least number that
  // shows.
  EXPECT_EQ(rgba(grass->transition_color(2)), (data_test::Rgba{180, 90, 45, 255}));
  // The picture has a single pixel, giving 255 / 2 = 127, and is still opaque: the lower limit for
  // grass pictures does not apply to surfaces.
  EXPECT_EQ(rgba(white->average_color_), (data_test::Rgba{127, 127, 127, 255}));
  // No surface of the set is painted black.
  for (A_Surface* s : {green, white}) EXPECT_NE(rgba(s->average_color_), (data_test::Rgba{0, 0, 0, 255}));
  // The extra 1 in the divisor keeps the average just below the true colour, so after cutting the
  // fraction 20 becomes 19 and 200 becomes 199.
  EXPECT_EQ(rgba(green->average_color_), (data_test::Rgba{19, 199, 19, 255}));

  // A second activation measures the same pictures again.
  ASSERT_TRUE(activate({grass, green, white}));
  // Still 15 and not 30: the colours of the first activation are replaced, not added to.
  EXPECT_EQ(grass->average_colors_.size(), 15u);
  EXPECT_EQ(rgba(grass->transition_color(2)), (data_test::Rgba{180, 90, 45, 255}));
}
