// The readers every definition record shares: how each kind of value is converted, qualified,
// registered with the content and reported when bad, run through real definition files of one or
// two content sets with tiny pictures.
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>

#include <functional>

#include "data/picture_test_support.h"
#include "data/z_atom_system.h"
#include "records_test_support.h"
#include "media/z_masque_var.h"
#include "core/z_var.h"

using namespace defs_test;

namespace {

// A record whose keys are read by whatever the running test sets in `reader`. Its type is the
// type of goods, so references to it can be checked against other kinds.
class T_Probe : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_goods;
  // Static because the registry builds the probes itself through make_atom, so a test cannot hand
  // a function to one object. All probes of a test share it, and an unset reader leaves just the
  // base load.
  static inline std::function<bool(T_Probe&, Z_Lua&)> reader;

  // Runs after the base link succeeds. Left unset it counts as success, so tests about reading
  // need not provide one.
  static inline std::function<bool(T_Probe&)> linker;
  static inline std::function<bool(T_Probe&)> checker;
  // Counts the post_link calls that got past the base class, over all probes. TearDown sets it
  // back to 0, so a test can compare it with an exact number.
  static inline int checks = 0;

  T_Probe(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
  // The base load goes first and its failure skips the reader. The reader's result becomes the
  // load result, so a reader returning false makes the record fail to load.
  bool load(Z_Lua& lua) override { return Z_Atom::load(lua) && (!reader || reader(*this, lua)); }
  bool link() override { return Z_Atom::link() && (!linker || linker(*this)); }
  bool post_link() override {
    if (!Z_Atom::post_link()) return false;
    // Counted before the checker runs, so a record whose check fails is counted too: one passing
    // and one failing probe give 2.
    ++checks;
    return !checker || checker(*this);
  }

  // Targets for the readers, one for each shape of value: text, texts and lists take converted
  // texts or qualified names, id and ids take picture or sprite indexes. ref, refs and ref_lists
  // are filled by a linker from those names.
  std::string text;
  std::vector<std::string> texts;
  std::vector<std::vector<std::string>> lists;
  int32_t id = -1;
  std::vector<int32_t> ids;
  // Stays null when an optional name is empty, which the link tests tell apart from a failed link.
  Z_Atom* ref = nullptr;
  std::vector<T_Probe*> refs;
  std::vector<std::vector<T_Probe*>> ref_lists;
};

// Two content sets, "base" and "other", each with its own folder of pictures; records are loaded
// into the content singleton's registry, where the picture registry reports too.
class Property_Reading : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_image_addon());
    // Memory bitmaps need no display, so the pictures can be made and read in a test run without a
    // window.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    v_ui_scale.set("1.0");
    root_ = vm_test::make_temp_dir("reading") + "/";
    for (const char* set : {"base", "other"}) {
      const std::string folder = root_ + set + "/";
      std::filesystem::create_directories(folder + "def");
      // The same folder goes into the content singleton and into sources_, because picture readers
      // and the definition loader get at it by different ways. Both need the trailing slash, as
      // file names are simply appended.
      data().mode_path_mapping_[set] = folder;
      sources_.mode_paths[set] = folder;
    }
  }
  void TearDown() override {
    // The statics outlive the fixture object. A function left here would run in the next test,
    // possibly with references to locals of a test that has ended.
    T_Probe::reader = nullptr;
    T_Probe::linker = nullptr;
    T_Probe::checker = nullptr;
    T_Probe::checks = 0;
    // Empties the content while the fixture's members still exist, since TearDown runs before they
    // are destroyed.
    data().clear();
  }

  Game_Data& data() { return game_data_.data(); }
  Z_Atom_System& reg() { return data().atom_system_; }
  std::string folder(const std::string& set) { return root_ + set + "/"; }
  void picture(const std::string& set, const std::string& file, int w = 4, int h = 4) {
    // The file may name subfolders, as in 'gfx/icon.png', so its parent folder is made before the
    // picture is written.
    std::filesystem::create_directories(std::filesystem::path(folder(set) + file).parent_path());
    data_test::write_picture(folder(set) + file, w, h);
  }
  // Tables of cases call this again and again with the same file name, and rely on the new text
  // taking the place of the previous row's.
  void def(const std::string& set, const std::string& file, const std::string& text) {
    put_file(folder(set) + "def/" + file, text);
  }
  // Loads def/<file> of the sets given as probes.
  bool load_probes(const std::string& file, const std::vector<std::string>& sets = {"base"}) {
    // The sets are read in the order given, so a later set can append to or overwrite a record of
    // an earlier one. Type and factory are passed in, so the file name does not decide what class
    // is built.
    return reg().load_atoms_with("def/" + file, sets, sources_, T_Probe::type_id, &make_atom<T_Probe>);
  }
  // The cast holds because this fixture fills the registry through load_probes alone. A missing
  // record gives null, which the failure tests check for.
  T_Probe* probe(const std::string& name) { return static_cast<T_Probe*>(reg().find_atom(name)); }

  // Declared before game_data_, so the capture is built first and destroyed last and is in place
  // for the whole life of the content.
  Log_Capture log_;
  With_Game_Data game_data_;
  Z_Def_Sources sources_;
  std::string root_;
};

using Reader = std::function<bool(T_Probe&, Z_Lua&)>;

// One row of a table test. An empty errors list means the load must succeed and check must be set.
// Otherwise the load must fail with exactly these lines in this order, and check may be null
// because it is not called.
struct Reader_Case {
  const char* name;
  Reader reader;
  const char* file;  // the probe file of "base"
  std::vector<std::string> errors;
  std::function<void(T_Probe&)> check;  // run on "base::x" when no error is expected
};

// The standard CRC-32, bit by bit, of a record's full name and little-endian type id followed by
// further bytes: what a fingerprint must equal, computed without the code under test.
uint32_t expected_crc(const std::string& name, int32_t type, const std::string& more = {}) {
  std::string bytes = name;
  // Lowest byte first: a type of 0x0102 adds 02 01 00 00. The cast to unsigned keeps the shift
  // free of sign extension.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((static_cast<uint32_t>(type) >> (8 * i)) & 0xff));
  bytes += more;
  uint32_t crc = 0xffffffffu;
  for (unsigned char b : bytes) {
    crc ^= b;
    // Subtracting the low bit from 0 gives a mask of all ones when the bit is set and of zeros
    // when it is not, so the polynomial is mixed in just for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Makes a reader for the key 'name'. The flag is captured by value because the returned function
// is called long after this call has ended.
Reader text_key(bool compulsory = true) {
  return [compulsory](T_Probe& p, Z_Lua& lua) { return p.read_text_key(lua, "name", p.text, compulsory); };
}

}  // namespace

// Each row rewrites the same probe file, loads it with its own reader, and compares the result,
// the complete error log and the stored value. The row name appears in a failure message through
// the trace.
TEST_F(Property_Reading, each_kind_converts_its_value_or_reports_it) {
  // Comes last in a failing row: the reader reports the reason first, then the load reports the
  // record it gave up.
  const std::string x_failed = "Cannot load atom [base::x].";
  // The text rows follow the count of '@'. A single leading one is removed. After a leading '@@'
  // one is kept, and one further '@' starts a note that is dropped, so '@@menu.roads@note' gives
  // '@menu.roads'. With two further ones nothing but the first marker goes, so '@@a@b@c' gives
  // '@a@b@c'. For names a colon anywhere means already qualified, even in 'a:b'.
  const std::vector<Reader_Case> cases = {
      {"text key: one marker gives the bare key",
       text_key(),
       "atom 'x' { name = '@menu.roads' }",
       {},
       [](T_Probe& p) { EXPECT_EQ(p.text, "menu.roads"); }},
      {"text key: a double marker keeps one, a note is dropped",
       text_key(),
       "atom 'x' { name = '@@menu.roads@note' }",
       {},
       [](T_Probe& p) { EXPECT_EQ(p.text, "@menu.roads"); }},
      {"text key: a double marker alone keeps one",
       text_key(),
       "atom 'x' { name = '@@menu.roads' }",
       {},
       [](T_Probe& p) { EXPECT_EQ(p.text, "@menu.roads"); }},
      {"text key: more markers keep the text",
       text_key(),
       "atom 'x' { name = '@@a@b@c' }",
       {},
       [](T_Probe& p) { EXPECT_EQ(p.text, "@a@b@c"); }},
      {"text key: without the marker",
       text_key(),
       "atom 'x' { name = 'menu.roads' }",
       {"Wrong format of property [name] in the atom [base::x].", x_failed},
       nullptr},
      {"text key: empty",
       text_key(),
       "atom 'x' { name = '' }",
       {"Wrong format of property [name] in the atom [base::x].", x_failed},
       nullptr},
      {"text key: missing",
       text_key(),
       "atom 'x' { }",
       {"Missing compulsory property [name] in the atom [base::x].", x_failed},
       nullptr},
      {"text key: optional and missing",
       text_key(false),
       "atom 'x' { }",
       {},
       [](T_Probe& p) { EXPECT_EQ(p.text, ""); }},
      {"text key: optional with a table",
       text_key(false),
       "atom 'x' { name = {} }",
       {"Wrong format of property [name] in the atom [base::x].", x_failed},
       nullptr},
      {"text keys: each converted",
       [](T_Probe& p, Z_Lua& lua) { return p.read_text_keys(lua, "names", p.texts); },
       "atom 'x' { names = { '@a', '@@b@c', '@@d' } }",
       {},
       [](T_Probe& p) {
         EXPECT_EQ(p.texts, (std::vector<std::string>{"a", "@b", "@d"}));
       }},
      {"text keys: one without the marker",
       [](T_Probe& p, Z_Lua& lua) { return p.read_text_keys(lua, "names", p.texts); },
       "atom 'x' { names = { '@a', 'b' } }",
       {"Wrong format of property [names] in the atom [base::x].", x_failed},
       nullptr},
      {"atom name: qualified with its writer",
       [](T_Probe& p, Z_Lua& lua) { return p.read_reference_unhashed(lua, "menu_parent", p.text); },
       "atom 'x' { menu_parent = 'mn.garden' }",
       {},
       [](T_Probe& p) { EXPECT_EQ(p.text, "base::mn.garden"); }},
      {"atom name: a colon keeps it",
       [](T_Probe& p, Z_Lua& lua) { return p.read_reference_unhashed(lua, "menu_parent", p.text); },
       "atom 'x' { menu_parent = 'other::x' }",
       {},
       [](T_Probe& p) { EXPECT_EQ(p.text, "other::x"); }},
      {"atom name: one colon keeps it too",
       [](T_Probe& p, Z_Lua& lua) { return p.read_reference_unhashed(lua, "menu_parent", p.text); },
       "atom 'x' { menu_parent = 'a:b' }",
       {},
       [](T_Probe& p) { EXPECT_EQ(p.text, "a:b"); }},
      {"atom names: empty elements stay empty",
       [](T_Probe& p, Z_Lua& lua) { return p.read_reference_list_unhashed(lua, "refs", p.texts); },
       "atom 'x' { refs = { 'a', '', 'base::b' } }",
       {},
       [](T_Probe& p) {
         // The empty name does not become "base::". Linking later has to recognise it as empty, to
         // turn it into null or report it.
         EXPECT_EQ(p.texts, (std::vector<std::string>{"base::a", "", "base::b"}));
       }},
      {"atom name lists: each inner name qualified",
       [](T_Probe& p, Z_Lua& lua) { return p.read_reference_lists_unhashed(lua, "lists", p.lists); },
       "atom 'x' { lists = { { 'a', 'b' }, {}, { 'other::c' } } }",
       {},
       [](T_Probe& p) {
         // The empty inner list keeps its place, so positions in the outer list still match the
         // definition.
         EXPECT_EQ(p.lists, (std::vector<std::vector<std::string>>{{"base::a", "base::b"}, {}, {"other::c"}}));
       }},
      {"atom name lists: an inner value that is no list",
       [](T_Probe& p, Z_Lua& lua) { return p.read_reference_lists_unhashed(lua, "lists", p.lists); },
       "atom 'x' { lists = { 'a' } }",
       {"Wrong format of property [lists] in the atom [base::x].", x_failed},
       nullptr},
  };
  for (const Reader_Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Log and registry are emptied for each row. Otherwise a base::x left by an earlier row could
    // satisfy the lookup, and old errors would spoil the exact comparison.
    log_.clear();
    reg().clear();
    T_Probe::reader = c.reader;
    def("base", "probe.lua", c.file);
    EXPECT_EQ(load_probes("probe.lua"), c.errors.empty());
    EXPECT_EQ(log_.errors(), c.errors);
    if (c.errors.empty()) {
      ASSERT_NE(probe("base::x"), nullptr);
      c.check(*probe("base::x"));
    } else {
      // A record that fails to load must not stay findable, or other records could link to one
      // that is half read.
      EXPECT_EQ(probe("base::x"), nullptr);
    }
  }
}

// With the language file in place, '@menu.roads' is looked up under its bare key and becomes
// 'Roads'. A key the file lacks falls back to the key itself without the marker, so a missing text
// is no error.
TEST_F(Property_Reading, a_text_key_takes_the_language_text_when_the_set_has_one) {
  put_file(folder("base") + "locale/english.lua", "locale { ['menu.roads'] = 'Roads' }\n");
  T_Probe::reader = text_key();
  def("base", "probe.lua", "atom 'x' { name = '@menu.roads' }\natom 'y' { name = '@menu.none' }\n");
  ASSERT_TRUE(load_probes("probe.lua"));
  EXPECT_EQ(probe("base::x")->text, "Roads");
  EXPECT_EQ(probe("base::y")->text, "menu.none");
}

// The writer is tracked for each element, not for the whole key. refs starts with 'a' from base
// and gets 'b' and 'base::c' appended by other, giving base::a, other::b and base::c. menu_parent
// is overwritten by other, so 'n' becomes other::n.
TEST_F(Property_Reading, names_are_qualified_with_the_set_that_wrote_each_element) {
  T_Probe::reader = [](T_Probe& p, Z_Lua& lua) {
    return p.read_reference_list_unhashed(lua, "refs", p.texts) &&
           p.read_reference_lists_unhashed(lua, "lists", p.lists) &&
           p.read_reference_unhashed(lua, "menu_parent", p.text);
  };
  def("base", "probe.lua", "atom 'x' { refs = { 'a' }, lists = { { 'a', 'b' } }, menu_parent = 'm' }\n");
  // The second set uses the full name to reach base's record. Its plain atom statement replaces
  // just the keys it gives, so refs and lists, including what was appended a line before, survive
  // it.
  def("other", "probe.lua",
      "atom_append 'base::x' { refs = { 'b', 'base::c' }, lists = { { 'c' }, { 'd', 'e' } } }\n"
      "atom 'base::x' { menu_parent = 'n' }\n");
  // On failure the first logged error is shown. The test for an empty log avoids indexing into
  // nothing.
  ASSERT_TRUE(load_probes("probe.lua", {"base", "other"})) << (log_.errors().empty() ? "" : log_.errors()[0]);
  T_Probe* x = probe("base::x");
  EXPECT_EQ(x->texts, (std::vector<std::string>{"base::a", "other::b", "base::c"}));
  EXPECT_EQ(x->lists,
            (std::vector<std::vector<std::string>>{{"base::a", "base::b"}, {"other::c"}, {"other::d", "other::e"}}));
  EXPECT_EQ(x->text, "other::n");
}

TEST_F(Property_Reading, pictures_register_with_the_set_that_wrote_them) {
  picture("base", "gfx/icon.png");
  picture("base", "gfx/tile.png");
  picture("base", "gfx/p.png");
  picture("other", "gfx/p.png");
  T_Probe::reader = [](T_Probe& p, Z_Lua& lua) {
    // A local is enough here, since the index given to the tile is checked through the record's
    // list of ranges.
    int32_t zoom = -1;
    // The order of the reads fixes the indexes: tile takes zoom index 0, then the two entries of
    // tiles take 1 and 2. Swapping the calls would change the expected numbers below.
    return p.read_mode_flat_texture(lua, "icon", p.id) && p.read_mode_zoom_texture(lua, "tile", zoom) &&
           p.read_mode_zoom_textures(lua, "tiles", p.ids) && p.read_path(lua, "path", p.text);
  };
  def("base", "probe.lua",
      "atom 'x' { icon = 'gfx/icon.png', tile = 'gfx/tile.png', tiles = { 'gfx/tile.png', 'gfx/p.png' },"
      " path = 'gfx/p.png' }\n");
  def("other", "probe.lua", "atom 'base::x' { path = 'gfx/p.png' }\n");
  ASSERT_TRUE(load_probes("probe.lua", {"base", "other"})) << (log_.errors().empty() ? "" : log_.errors()[0]);
  T_Probe* x = probe("base::x");
  EXPECT_EQ(x->mode_flat_ids_, (std::vector<int32_t>{x->id}));
  ASSERT_EQ(x->ids.size(), 2u);
  // Ranges are pairs of first and last index, both included. tile.png shows up twice, as 0 and 1,
  // because naming a picture again registers it again. The flat icon is kept in a list of its own.
  EXPECT_EQ(x->mode_zoom_ranges_, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(x->ids, (std::vector<int32_t>{1, 2}));
  // Both sets hold a gfx/p.png. This entry was written by base and resolves there, while the path
  // key, overwritten by other, resolves to other's folder.
  EXPECT_EQ(data().mode_zoom_meta_[2].name, folder("base") + "gfx/p.png");
  EXPECT_EQ(x->text, folder("other") + "gfx/p.png");
  // Pictures and paths feed nothing unless asked.
  EXPECT_EQ(x->atom_hash(), expected_crc("base::x", AT_goods));
}

// Each failure is reported from the inside out: the texture loader, the content singleton, the
// reader, then the record. The rows list the complete chain, so a step that stops reporting or
// reports twice makes the test fail.
TEST_F(Property_Reading, pictures_that_do_not_load_are_reported) {
  struct Case {
    const char* name;
    Reader reader;
    const char* file;
    std::vector<std::string> errors;
  };
  // The inner messages carry the full path inside the temporary folder, so the expected texts are
  // put together at run time. The reader's own message has the name as written in the texture
  // rows, but the full path in the path row.
  const std::string base = folder("base");
  const std::string unreadable = "[Z_Texture::preload] Cannot load texture [" + base + "gfx/none.png]";
  const std::string x_failed = "Cannot load atom [base::x].";
  const std::vector<Case> cases = {
      {"mode flat texture",
       [](T_Probe& p, Z_Lua& lua) { return p.read_mode_flat_texture(lua, "icon", p.id); },
       "atom 'x' { icon = 'gfx/none.png' }",
       {unreadable, "[Game_Data::meta_mode_flat_texture] Cannot meta texture: [" + base + "gfx/none.png]",
        "Cannot create mode flat texture [gfx/none.png] in the atom [base::x].", x_failed}},
      {"mode zoom texture",
       [](T_Probe& p, Z_Lua& lua) { return p.read_mode_zoom_texture(lua, "tile", p.id); },
       "atom 'x' { tile = 'gfx/none.png' }",
       {unreadable, "[Game_Data::meta_mode_zoom_texture] Cannot meta texture: [" + base + "gfx/none.png]",
        "Cannot create mode zoom texture [gfx/none.png] in the atom [base::x].", x_failed}},
      {"mode zoom textures",
       [](T_Probe& p, Z_Lua& lua) { return p.read_mode_zoom_textures(lua, "tiles", p.ids); },
       "atom 'x' { tiles = { 'gfx/none.png' } }",
       {unreadable, "[Game_Data::meta_mode_zoom_texture] Cannot meta texture: [" + base + "gfx/none.png]",
        "Cannot create mode zoom texture [gfx/none.png] in the atom [base::x].", x_failed}},
      {"path",
       [](T_Probe& p, Z_Lua& lua) { return p.read_path(lua, "path", p.text); },
       "atom 'x' { path = 'gfx/none.png' }",
       {unreadable, "[Game_Data::test_texture] Cannot preload texture: [" + base + "gfx/none.png]",
        "Cannot create mode flat texture [" + base + "gfx/none.png] in the atom [base::x].", x_failed}},
      {"path of the wrong type",
       [](T_Probe& p, Z_Lua& lua) { return p.read_path(lua, "path", p.text); },
       "atom 'x' { path = true }",
       {"Wrong format of property [path] in the atom [base::x].", x_failed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    reg().clear();
    T_Probe::reader = c.reader;
    def("base", "probe.lua", c.file);
    EXPECT_FALSE(load_probes("probe.lua"));
    EXPECT_EQ(log_.errors(), c.errors);
    EXPECT_TRUE(reg().has_load_errors());
    // Resets the flag, so that in the next row it can only come from that row's own load.
    reg().clear_load_errors();
  }
}

namespace {
// The kind goes straight to the sprite reader. The tests use 0 for plain frames, 1 for sixteen
// neighbour variants picked by '?', and 4 for frames split into four groups.
Reader masque(int32_t kind) {
  return [kind](T_Probe& p, Z_Lua& lua) { return p.read_masque(lua, "masque", p.id, kind); };
}
Reader masque_list(int32_t kind) {
  return [kind](T_Probe& p, Z_Lua& lua) { return p.read_masque_list(lua, "masques", p.ids, kind); };
}
}  // namespace

TEST_F(Property_Reading, sprites_register_their_frames_and_variants) {
  for (int f = 1; f <= 3; ++f) picture("base", "a_" + std::to_string(f) + ".png");
  for (int v = 0; v < 16; ++v) {
    std::string bits;
    // Writes the variant as four binary digits from bit 3 down to bit 0, so v = 5 gives "0101" and
    // the file road_0101.png.
    for (int bit = 3; bit >= 0; --bit) bits.push_back((v >> bit) & 1 ? '1' : '0');
    picture("base", "road_" + bits + ".png");
  }
  T_Probe::reader = masque(0);
  // One number is the last frame, counted from 1, and two numbers are the first and last. So x and
  // y both mean frames 1 to 3 and z means 2 to 3.
  def("base", "probe.lua",
      "atom 'x' { masque = { { 'a_#.png', 3 } } }\n"
      "atom 'y' { masque = { { 'a_#.png', 1, 3 } } }\n"
      "atom 'z' { masque = { { 'a_#.png', 2, 3 } } }\n");
  ASSERT_TRUE(load_probes("probe.lua")) << (log_.errors().empty() ? "" : log_.errors()[0]);
  T_Probe* x = probe("base::x");
  // x registers three pictures and z two. y adds none, because it reuses the sprite of x.
  ASSERT_EQ(data().mode_zoom_meta_.size(), 5u);
  for (int f = 0; f < 3; ++f)
    EXPECT_EQ(data().mode_zoom_meta_[f].name, folder("base") + "a_" + std::to_string(f + 1) + ".png");
  EXPECT_EQ(x->mode_zoom_ranges_, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}}));
  // Equal layers share one sprite; another frame range is another sprite.
  EXPECT_EQ(probe("base::y")->id, x->id);
  // Sharing a sprite must not lose the record's claim on the pictures: y lists the range 0 to 2
  // although x registered it.
  EXPECT_EQ(probe("base::y")->mode_zoom_ranges_, x->mode_zoom_ranges_);
  EXPECT_NE(probe("base::z")->id, x->id);
  EXPECT_EQ(x->atom_hash(), expected_crc("base::x", AT_goods));

  // Sixteen neighbour variants, the highest bit first.
  reg().clear();
  T_Probe::reader = masque(1);
  def("base", "probe.lua", "atom 'r' { masque = { { 'road_?.png' } } }\n");
  ASSERT_TRUE(load_probes("probe.lua")) << (log_.errors().empty() ? "" : log_.errors()[0]);
  // Clearing the registry removes the records but not the registered pictures. The sixteen
  // variants therefore follow the five earlier ones: variant v sits at 5 + v, from 5 to 20, and
  // the total is 21.
  ASSERT_EQ(data().mode_zoom_meta_.size(), 21u);
  EXPECT_EQ(data().mode_zoom_meta_[5].name, folder("base") + "road_0000.png");
  EXPECT_EQ(data().mode_zoom_meta_[6].name, folder("base") + "road_0001.png");
  EXPECT_EQ(data().mode_zoom_meta_[7].name, folder("base") + "road_0010.png");
  EXPECT_EQ(data().mode_zoom_meta_[20].name, folder("base") + "road_1111.png");
  EXPECT_EQ(probe("base::r")->mode_zoom_ranges_, (std::vector<std::pair<int32_t, int32_t>>{{5, 20}}));
}

TEST_F(Property_Reading, a_sprite_may_have_16_layers_of_16_rectangles) {
  picture("base", "w.png");
  T_Probe::reader = masque(0);
  // Element 1 of a layer is its picture and elements 2 to 17 are the sixteen rectangles. This is
  // the largest sprite accepted: the table of bad sprites below shows 17 layers and 17 rectangles
  // refused.
  def("base", "probe.lua",
      "local rect, layer, layers = { 0, 0, 1, 1 }, { 'w.png' }, {}\n"
      "for i = 2, 17 do layer[i] = rect end\n"
      "for i = 1, 16 do layers[i] = layer end\n"
      "atom 'x' { masque = layers }\n");
  ASSERT_TRUE(load_probes("probe.lua")) << ::testing::PrintToString(log_.errors());
  // Each layer: its base part and one part per rectangle.
  EXPECT_EQ(data().mode_zoom_meta_.size(), 16u * 17u);
  // Each layer stays one entry of the sprite. Its rectangles add pictures, 16 times 17 or 272 in
  // all, but no layers.
  EXPECT_EQ(data().masques_[static_cast<size_t>(probe("base::x")->id)].vars.size(), 16u);
}

TEST_F(Property_Reading, a_list_of_sprites_finds_the_writer_of_every_layer) {
  // The only frame made for 'a_#.png'. Without a number the mark stands for frame 1 alone.
  picture("base", "a_1.png");
  picture("base", "b.png");
  picture("other", "c.png");
  picture("other", "d.png");
  T_Probe::reader = masque_list(0);
  // One sprite of two layers: the list has one element but its sprite two layers.
  def("base", "probe.lua",
      "atom 'x' { masques = { { { 'a_#.png' }, { 'b.png' } } } }\n"
      "atom 'y' { masques = { { { 'a_#.png' } }, { { 'b.png' } } } }\n");
  // A second set adds a two-layer sprite to a record that had none.
  def("other", "probe.lua",
      "atom 'base::y' { masques = {} }\natom_append 'base::y' { masques = { { { 'c.png' }, { 'd.png' } } } }\n");
  ASSERT_TRUE(load_probes("probe.lua", {"base", "other"})) << (log_.errors().empty() ? "" : log_.errors()[0]);
  EXPECT_EQ(probe("base::x")->ids.size(), 1u);
  // The second set first empties the list and then appends, so base's two sprites are gone and one
  // sprite with two layers is left.
  ASSERT_EQ(probe("base::y")->ids.size(), 1u);
  // y is read after x, so the last picture registered is its last layer. That it comes from
  // other's folder shows that the second layer got the right writer although the list has a single
  // element.
  EXPECT_EQ(data().mode_zoom_meta_.back().name, folder("other") + "d.png");
}

TEST_F(Property_Reading, bad_sprites_are_reported_and_the_next_file_is_still_read) {
  struct Case {
    const char* name;
    Reader reader;
    const char* file;
    std::vector<std::string> errors;
  };
  const std::string x_failed = "Cannot load atom [base::x].";
  // Follows the reason in rows where the layers are well formed but their frames or marks do not
  // fit. Rows whose table is refused for its shape, size or writer go without this line.
  const std::string no_masque = "Cannot create masque [masque] in the atom [base::x].";
  const std::string masque_format = "Wrong format of property [masque] in the atom [base::x].";
  // Six frames cannot be split evenly into four groups. Filling layer[2] to layer[18] gives 17
  // rectangles, one over the limit. The last two rows write atom_data directly instead of calling
  // atom, so one record has no note of who wrote its keys and the other names a set that does not
  // exist. Without a known writer no folder can be found for the picture.
  const std::vector<Case> cases = {
      {"two frames without the frame mark",
       masque(0),
       "atom 'x' { masque = { { 'm.png', 1, 2 } } }",
       {"Texture [masque] does not contain replace characted '#' in the atom [base::x].", no_masque, x_failed}},
      {"neighbour variants without the variant mark",
       masque(1),
       "atom 'x' { masque = { { 'road.png' } } }",
       {"Texture [road.png] does not contain replace characted '?' in the atom [base::x].", no_masque, x_failed}},
      {"four frame groups of six frames",
       masque(4),
       "atom 'x' { masque = { { 'w_#.png', 6 } } }",
       {masque_format, no_masque, x_failed}},
      {"a layer of 20000 frames",
       masque(0),
       "atom 'x' { masque = { { 'w_#.png', 20000 } } }",
       {"Wrong range of property [masque] in the atom [base::x].", no_masque, x_failed}},
      {"a third number", masque(0), "atom 'x' { masque = { { 'w_#.png', 1, 2, 3 } } }", {masque_format, x_failed}},
      // One layer table named from many places registers its frames once per place.
      {"17 layers",
       masque(0),
       "local layer, layers = { 'w.png' }, {}\nfor i = 1, 17 do layers[i] = layer end\natom 'x' { masque = layers }",
       {"Wrong range of property [masque] in the atom [base::x].", x_failed}},
      {"a hundred thousand layers",
       masque(0),
       "local layer, layers = { 'w.png' }, {}\nfor i = 1, 100000 do layers[i] = layer end\n"
       "atom 'x' { masque = layers }",
       {"Wrong range of property [masque] in the atom [base::x].", x_failed}},
      {"a layer of 17 rectangles",
       masque(0),
       "local rect, layer = { 0, 0, 1, 1 }, { 'w.png' }\nfor i = 2, 18 do layer[i] = rect end\n"
       "atom 'x' { masque = { layer } }",
       {"Wrong range of property [masque] in the atom [base::x].", x_failed}},
      {"17 layers in a list of sprites",
       masque_list(0),
       "local layer, layers = { 'w.png' }, {}\nfor i = 1, 17 do layers[i] = layer end\n"
       "atom 'x' { masques = { { layer }, layers } }",
       {"Wrong range of property [masques] in the atom [base::x].", x_failed}},
      {"a five-number rectangle",
       masque(0),
       "atom 'x' { masque = { { 'w.png', { 0, 0, 1, 1, 1 } } } }",
       {masque_format, x_failed}},
      {"a frame below 0", masque(0), "atom 'x' { masque = { { 'w_#.png', -2, 3 } } }", {masque_format, x_failed}},
      {"an empty sprite", masque(0), "atom 'x' { masque = {} }", {masque_format, x_failed}},
      {"an empty sprite in a list",
       masque_list(0),
       "atom 'x' { masques = { { { 'w.png' } }, {} } }",
       {"Wrong format of property [masques] in the atom [base::x].", x_failed}},
      {"an empty list of sprites",
       masque_list(0),
       "atom 'x' { masques = {} }",
       {"Wrong format of property [masques] in the atom [base::x].", x_failed}},
      {"a record without writers",
       masque(0),
       "atom_names[#atom_names + 1] = 'base::x'\natom_data['base::x'] = { masque = { { 'w_#.png', 3 } } }\n",
       {"[Z_Atom::last_touch] Cannot find last touch mode for property [masque] in atom [base::x].", x_failed}},
      {"a writer that is no content set",
       masque(0),
       "atom_names[#atom_names + 1] = 'base::x'\n"
       "atom_data['base::x'] = { masque = { { 'w.png' } }, __last = { masque = 'nowhere' },"
       " __last_array = { masque = { 'nowhere' } } }\n",
       {"[Z_Atom::last_touch] Unknown content set [nowhere] for property [masque] in atom [base::x].", x_failed}},
  };
  // The one picture that exists. Rows naming m.png, road.png or w_#.png must be refused before a
  // file is opened, or a line about an unreadable texture would appear in the log.
  picture("base", "w.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    reg().clear();
    T_Probe::reader = c.reader;
    // The added newline matters because a row's text may end without one. The record after the bad
    // one is valid in itself, so its absence shows that reading stopped.
    def("base", "probe.lua", std::string(c.file) + "\natom 'after' { masque = { { 'w.png' } } }\n");
    def("base", "next.lua", "atom 'next' { masque = { { 'w.png' } } }\n");
    EXPECT_FALSE(load_probes("probe.lua"));
    EXPECT_EQ(log_.errors(), c.errors);
    EXPECT_TRUE(reg().has_load_errors());
    EXPECT_EQ(probe("base::x"), nullptr);
    // The rest of the file is not read; the next file is.
    EXPECT_EQ(probe("base::after"), nullptr);
    // A row may have used the list reader or another kind, while the record in next.lua has a
    // plain 'masque'.
    T_Probe::reader = masque(0);
    // The result speaks for this load alone: it is true although the registry still carries the
    // error flag of the file before.
    EXPECT_TRUE(load_probes("next.lua"));
    EXPECT_NE(probe("base::next"), nullptr);
    reg().clear_load_errors();
  }
}

TEST_F(Property_Reading, links_resolve_optional_null_holding_and_nested_references) {
  // The keys are read as optional because record b has no refs and no lists.
  T_Probe::reader = [](T_Probe& p, Z_Lua& lua) {
    return p.read_reference_unhashed(lua, "menu_parent", p.text, false) &&
           p.read_reference_list_unhashed(lua, "refs", p.texts, false) &&
           p.read_reference_lists_unhashed(lua, "lists", p.lists, false);
  };
  // The last argument lets an empty name become a null pointer in its place. Without it an empty
  // element is an error, as the next test shows.
  T_Probe::linker = [](T_Probe& p) {
    return p.link_optional("menu_parent", p.text, p.ref) && p.link_atoms("refs", p.texts, p.refs, true) &&
           p.link_atom_lists("lists", p.lists, p.ref_lists, true);
  };
  // a refers to b before b is defined and also to itself. Both work because loading keeps just the
  // names, and linking looks them up once the records are there.
  def("base", "probe.lua",
      "atom 'a' { menu_parent = '', refs = { 'b', '' }, lists = { { 'b' }, { '', 'a' } } }\n"
      "atom 'b' { menu_parent = 'a' }\n");
  ASSERT_TRUE(load_probes("probe.lua"));
  ASSERT_TRUE(reg().link_atoms());
  EXPECT_TRUE(log_.errors().empty());
  T_Probe* a = probe("base::a");
  T_Probe* b = probe("base::b");
  EXPECT_EQ(a->ref, nullptr);
  EXPECT_EQ(b->ref, a);
  EXPECT_EQ(a->refs, (std::vector<T_Probe*>{b, nullptr}));
  EXPECT_EQ(a->ref_lists, (std::vector<std::vector<T_Probe*>>{{b}, {nullptr, a}}));
  // Linking uses up the names: once the pointers are set, the text lists are emptied.
  EXPECT_TRUE(a->texts.empty());
  EXPECT_TRUE(a->lists.empty());
  EXPECT_TRUE(b->text.empty());
  // Distinct targets are counted. a names b twice and itself once, which makes 2, and the null
  // elements add nothing.
  EXPECT_EQ(a->links_.size(), 2u);
  EXPECT_EQ(b->links_.size(), 1u);
}

TEST_F(Property_Reading, a_failed_link_stops_the_pass_before_any_check) {
  struct Case {
    const char* name;
    const char* file;
    std::function<bool(T_Probe&)> linker;
    std::string error;
  };
  // Builds a linker that demands a given type. The probes are registered as goods, so asking for
  // AT_menu makes an existing record fail by its kind.
  auto parent = [](int32_t type) {
    return [type](T_Probe& p) { return p.link_atom("menu_parent", p.text, p.ref, type); };
  };
  const std::vector<Case> cases = {
      {"a name no record has", "atom 'x' { menu_parent = 'nope' }", parent(AT_goods),
       "Cannot link non-existing atom [menu_parent -> base::nope] in the atom [base::x]."},
      {"a record of another kind", "atom 'x' { menu_parent = 'b' }", parent(AT_menu),
       "Cannot link wrong type atom [menu_parent -> base::b] in the atom [base::x]."},
      {"an empty compulsory name", "atom 'x' { menu_parent = '' }", parent(AT_goods),
       "Cannot link empty named atom [menu_parent] in the atom [base::x]."},
      {"an empty element of a list", "atom 'x' { refs = { 'b', '' } }",
       [](T_Probe& p) { return p.link_atoms("refs", p.texts, p.refs); },
       "Cannot link empty named atom [refs] in the atom [base::x]."},
      {"an empty element of a nested list", "atom 'x' { lists = { { 'b' }, { '' } } }",
       [](T_Probe& p) { return p.link_atom_lists("lists", p.lists, p.ref_lists); },
       "Cannot link empty named atom [lists] in the atom [base::x]."},
  };
  T_Probe::reader = [](T_Probe& p, Z_Lua& lua) {
    return p.read_reference_unhashed(lua, "menu_parent", p.text, false) &&
           p.read_reference_list_unhashed(lua, "refs", p.texts, false) &&
           p.read_reference_lists_unhashed(lua, "lists", p.lists, false);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    reg().clear();
    reg().clear_load_errors();
    // Only base::x runs the row's linker, while b and c link without trouble, so the errors can
    // come from one record. Holding the row by reference is fine, since the function is not called
    // after the loop.
    T_Probe::linker = [&c](T_Probe& p) { return p.name() != "base::x" || c.linker(p); };
    def("base", "probe.lua", std::string("atom 'b' {}\n") + c.file + "\natom 'c' {}\n");
    // Loading succeeds even for the name 'nope', because names are not resolved until the link
    // pass.
    ASSERT_TRUE(load_probes("probe.lua"));
    EXPECT_FALSE(reg().link_atoms());
    EXPECT_EQ(log_.errors(), (std::vector<std::string>{c.error, "Cannot link atom [base::x]."}));
    EXPECT_TRUE(reg().has_load_errors());
    // No record of the pass is checked, not even those that linked.
    EXPECT_EQ(T_Probe::checks, 0);
    // b's own link succeeded, yet it is not marked as linked, because the mark depends on the
    // whole pass.
    EXPECT_FALSE(probe("base::b")->linked_);
  }
}

TEST_F(Property_Reading, checks_after_linking_warn_report_and_run_once) {
  T_Probe::checker = [](T_Probe& p) {
    if (p.short_name() != "bad") return true;
    p.system_->report_error("Probe atom [" + p.name() + "] is wrong.");
    return false;
  };
  // No reader is set, so foo is never read and draws a warning. A key starting with two
  // underscores, put directly into the data table, draws none.
  def("base", "probe.lua",
      "atom 'x' { foo = 1 }\natom_data['base::x'].__foo = 2\n"
      "atom 'bad' { }\n");
  ASSERT_TRUE(load_probes("probe.lua"));
  EXPECT_FALSE(reg().link_atoms());
  EXPECT_EQ(log_.lines(1),
            (std::vector<std::string>{"[Z_Atom::post_link] Unknwon member [foo] defined in atom [base::x]."}));
  EXPECT_EQ(log_.errors(),
            (std::vector<std::string>{"Probe atom [base::bad] is wrong.", "Cannot post link atom [base::bad]."}));
  EXPECT_EQ(T_Probe::checks, 2);
  // The mark is set once linking is done, before the checks count, so a record that fails its
  // check still has it.
  EXPECT_TRUE(probe("base::bad")->linked_);
  // Unread keys and notes about writers serve loading and checking, and are dropped afterwards.
  EXPECT_TRUE(probe("base::x")->unread_keys_.empty());
  EXPECT_TRUE(probe("base::x")->touch_.empty());

  EXPECT_TRUE(reg().has_load_errors());

  // A warning alone sets no error; a later pass checks nothing again.
  reg().clear_load_errors();
  // Records already marked as linked are skipped, so even the one that failed its check is not
  // reported again and the pass succeeds.
  EXPECT_TRUE(reg().link_atoms());
  EXPECT_EQ(T_Probe::checks, 2);
  EXPECT_FALSE(reg().has_load_errors());
}

TEST_F(Property_Reading, only_fingerprinted_keys_reach_the_fingerprint) {
  struct Case {
    const char* name;
    Reader reader;
    std::string fed;
  };
  // fed holds the bytes expected after the name and type. A hashed text counts as written,
  // '@@k@note' and not the converted '@k', while a reference counts with its set, as base::m.
  // Elements are joined without a separator, so the names '@a' and '@b' feed '@a@b'.
  const std::vector<Case> cases = {
      {"a text key", [](T_Probe& p, Z_Lua& lua) { return p.read_text_key(lua, "name", p.text); }, ""},
      {"a fingerprinted text key, as written",
       [](T_Probe& p, Z_Lua& lua) { return p.read_text_key(lua, "name", p.text, true, true); }, "@@k@note"},
      {"fingerprinted text keys",
       [](T_Probe& p, Z_Lua& lua) { return p.read_text_keys(lua, "names", p.texts, true, true); }, "@a@b"},
      {"a reference, qualified", [](T_Probe& p, Z_Lua& lua) { return p.read_reference(lua, "menu_parent", p.text); },
       "base::m"},
      {"an unhashed reference",
       [](T_Probe& p, Z_Lua& lua) { return p.read_reference_unhashed(lua, "menu_parent", p.text); }, ""},
      {"nested references", [](T_Probe& p, Z_Lua& lua) { return p.read_reference_lists(lua, "lists", p.lists); },
       "base::abase::b"},
      {"an unhashed value between two hashed ones",
       [](T_Probe& p, Z_Lua& lua) {
         int32_t n = 0;
         // Four reads, of which the first and last feed the fingerprint. The text key and the
         // number 7 between them must leave no bytes, not even a placeholder.
         return p.read_reference(lua, "menu_parent", p.text) && p.read_text_key(lua, "name", p.text) &&
                p.read_unhashed(lua, "n", n, &Z_Lua::get_int) && p.read(lua, "names", p.texts, &Z_Lua::get_string_list);
       },
       std::string("base::m") + "@a@b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reg().clear();
    T_Probe::reader = c.reader;
    def("base", "probe.lua",
        "atom 'x' { name = '@@k@note', names = { '@a', '@b' }, menu_parent = 'm', lists = { { 'a' }, { 'b' } },"
        " n = 7 }\n");
    ASSERT_TRUE(load_probes("probe.lua"));
    EXPECT_EQ(probe("base::x")->atom_hash(), expected_crc("base::x", AT_goods, c.fed));
  }
}

TEST(Rotation_Keys, name_each_rotation_and_fill_the_absent_ones) {
  EXPECT_EQ(Z_Atom::rotation_key("masque", 0), "masque");
  EXPECT_EQ(Z_Atom::rotation_key("masque", 1), "masque_SE");
  EXPECT_EQ(Z_Atom::rotation_key("masque", 2), "masque_SW");
  EXPECT_EQ(Z_Atom::rotation_key("masque", 3), "masque_NW");
  // With a suffix, rotation 0 keeps the bare key. With a prefix it is spelled out as NE.
  EXPECT_EQ(Z_Atom::rotation_prefix_key(0, "enter_tile"), "NE_enter_tile");
  EXPECT_EQ(Z_Atom::rotation_prefix_key(3, "enter_tile"), "NW_enter_tile");
  std::vector<std::string> keys;
  // The callback accepts rotations 0 and 1 and refuses 2. The walk stops there, so three keys are
  // seen and m_NW is never asked for.
  EXPECT_FALSE(Z_Atom::read_rotations("m", [&](const std::string& key, int r) {
    keys.push_back(key);
    return r < 2;
  }));
  EXPECT_EQ(keys, (std::vector<std::string>{"m", "m_SE", "m_SW"}));

  struct Case {
    const char* name;
    std::array<int32_t, 4> given;
    std::array<int32_t, 4> filled;
  };
  // Values stand in the order NE, SE, SW, NW. A missing SE or SW takes NE, and a missing NW takes
  // SE after SE has been filled. So {5, -1, 7, -1} first gets SE = 5 and then NW = 5, not the 7 of
  // SW.
  const Case cases[] = {
      {"only NE", {5, -1, -1, -1}, {5, 5, 5, 5}},
      {"NE and SE: NW from SE", {5, 6, -1, -1}, {5, 6, 5, 6}},
      {"NE and SW: NW from the filled SE", {5, -1, 7, -1}, {5, 5, 7, 5}},
      {"all given", {5, 6, 7, 8}, {5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<int32_t, 4> values = c.given;
    Z_Atom::fill_rotations(values, -1);
    EXPECT_EQ(values, c.filled);
  }
  std::vector<std::vector<int>> lists = {{1}, {}, {2}, {}};
  // The same filling for values without a marker such as -1: the predicate says what counts as
  // absent. The last list becomes {1} from the filled second one, not {2}.
  Z_Atom::fill_rotations_if(lists, [](const std::vector<int>& v) { return v.empty(); });
  EXPECT_EQ(lists, (std::vector<std::vector<int>>{{1}, {1}, {2}, {1}}));
}
