// The content tool run into a temporary folder: the definition files it writes hold every text,
// text style, sound and interface picture of the catalogue tables, and every file they name exists
// with the shape its use needs. Broken sources make the tool fail.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <map>
#include <set>

#include "../support/test_home.h"
#include "catalogues/catalogue_tables.h"

using namespace catalogue;
namespace fs = std::filesystem;

namespace {

// Runs the vm_content program as a child process and judges it by its exit status and the files it
// leaves. A good run writes into a temporary folder; its definition files are then executed by
// Lua, read through Record_File and compared with the catalogue tables, and the pictures and
// sounds they name are opened for their headers. Other tests feed the tool edited sources and
// expect exit status 1. The function below forks, replaces the child with the tool and waits for
// it; it returns the tool's exit status, or -1 when the fork, the wait or a normal exit failed.
int run_tool(const std::string& source, const std::string& out) {
  std::string tool = std::string(VM_BINARY_DIR) + "/bin/vm_content";
  pid_t pid = fork();
  if (pid == 0) {
    execl(tool.c_str(), tool.c_str(), source.c_str(), out.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl failed. _exit ends the child at once, without running the exit
    // handlers or flushing the buffers it inherited from the test program.
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  // A tool ended by a signal gives -1, so a crash cannot pass for the exit status 1 that the
  // broken sources expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One record of a single-record definition file, read back through Lua.
class Record_File {
 public:
  // Executes the file and leaves the record's table at stack index 1, where the readers below look
  // for it. On a Lua error the message is kept and table_ stays false, so callers have to test
  // ok() before they read anything.
  explicit Record_File(const std::string& path) : state_(luaL_newstate()) {
    luaL_openlibs(state_);
    if (luaL_dofile(state_, path.c_str()) != LUA_OK) {
      error_ = lua_tostring(state_, -1);
      return;
    }
    lua_getglobal(state_, "atom_names");
    // A list with no name or with several leaves name_ empty, so the name of a second record is
    // never picked up silently.
    if (lua_istable(state_, -1) && lua_rawlen(state_, -1) == 1) {
      lua_rawgeti(state_, -1, 1);
      if (lua_isstring(state_, -1)) name_ = lua_tostring(state_, -1);
      lua_pop(state_, 1);
    }
    lua_pop(state_, 1);
    lua_getglobal(state_, "atom_data");
    lua_getfield(state_, -1, name_.c_str());
    table_ = lua_istable(state_, -1);
    // The stack holds atom_data at 1 and the record at 2; the replacement moves the record to 1
    // and drops atom_data. Each reader leaves the stack at this height again.
    if (table_) lua_replace(state_, 1);
    lua_settop(state_, table_ ? 1 : 0);
  }
  ~Record_File() { lua_close(state_); }
  // A copy would close the same Lua state a second time.
  Record_File(const Record_File&) = delete;
  Record_File& operator=(const Record_File&) = delete;

  bool ok() const { return error_.empty() && table_; }
  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }

  // Collects the keys in the order lua_next gives, which Lua does not define, so callers may rely
  // on the number and the set of keys but not on their sequence.
  std::vector<std::string> keys() const {
    std::vector<std::string> keys;
    lua_pushnil(state_);
    while (lua_next(state_, 1)) {
      // The value goes first, which leaves the key on top both for reading and for the next
      // lua_next call. The keys have to be strings, as lua_tostring would convert a number in
      // place and upset the traversal.
      lua_pop(state_, 1);
      keys.push_back(lua_tostring(state_, -1));
    }
    return keys;
  }
  int type(const std::string& key) const {
    lua_getfield(state_, 1, key.c_str());
    int t = lua_type(state_, -1);
    lua_pop(state_, 1);
    return t;
  }
  std::string text(const std::string& key) const {
    lua_getfield(state_, 1, key.c_str());
    // Lua counts numbers as strings here, so they come back as text; a missing or list-valued
    // property gives an empty string. The copy is made before the pop, while Lua still keeps the
    // characters alive.
    std::string s = lua_isstring(state_, -1) ? lua_tostring(state_, -1) : "";
    lua_pop(state_, 1);
    return s;
  }
  // The entries of a list-valued property, numbers as their text.
  std::vector<std::string> list(const std::string& key) const {
    std::vector<std::string> out;
    lua_getfield(state_, 1, key.c_str());
    // A property that is not a table yields an empty list, which the callers' size checks then
    // report.
    if (lua_istable(state_, -1)) {
      lua_Integer n = static_cast<lua_Integer>(lua_rawlen(state_, -1));
      for (lua_Integer i = 1; i <= n; ++i) {
        lua_rawgeti(state_, -1, i);
        // An entry that is neither string nor number becomes "?", so the result keeps the length
        // of the Lua list. The count of dynamic texts needs only that length.
        out.push_back(lua_isstring(state_, -1) ? lua_tostring(state_, -1) : "?");
        lua_pop(state_, 1);
      }
    }
    lua_pop(state_, 1);
    return out;
  }

 private:
  lua_State* state_;
  std::string error_;
  std::string name_;
  bool table_ = false;
};

struct Png_Size {
  int width = 0;
  int height = 0;
};

// Width and height from the header of a PNG file; zeros when it is not one.
Png_Size png_size(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A PNG file starts with 8 signature bytes, then the header chunk's length and type in 4 bytes
  // each, so the width is at byte 16 and the height at byte 20.
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {};
  // Numbers in a PNG file have their high byte first: the bytes 0, 0, 1, 64 give 1 * 256 + 64 =
  // 320.
  auto be32 = [&](int at) { return int(h[at]) << 24 | int(h[at + 1]) << 16 | int(h[at + 2]) << 8 | int(h[at + 3]); };
  return {be32(16), be32(20)};
}

bool is_wav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char h[12] = {};
  in.read(h, sizeof h);
  // The size field in bytes 4 to 7 is not looked at. A missing file or one under 12 bytes fails
  // the read and gives false.
  return in && std::string(h, 4) == "RIFF" && std::string(h + 8, 4) == "WAVE";
}

void check_english_texts(const std::string& out) {
  Record_File file(out + "/locale/english.lua");
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_EQ(file.name(), "::english");
  std::set<std::string> keys;
  int texts = 0;
  for (const auto& key : file.keys()) {
    keys.insert(key);
    if (file.type(key) == LUA_TSTRING) ++texts;
  }
  EXPECT_EQ(texts, 499);
  EXPECT_EQ(keys.size(), 500u);  // the texts and "dynamic"
  EXPECT_EQ(file.type("dynamic"), LUA_TTABLE);
  // One pair per line of the dynamic texts' source.
  std::ifstream dynamic(std::string(VM_SOURCE_DIR) + "/content/locale/english_dynamic.txt");
  // Empty lines and lines starting with '#' do not count as pairs.
  size_t pairs = 0;
  for (std::string line; std::getline(dynamic, line);)
    if (!line.empty() && line[0] != '#') ++pairs;
  EXPECT_GT(pairs, 0u);
  EXPECT_EQ(file.list("dynamic").size(), pairs);
  EXPECT_EQ(keys.count("font_def_override"), 0u);
  // Starts at 1 because index 0 is font_def_override, which was just shown to be absent from the
  // file.
  for (int i = 1; i < locale_text_count; ++i) {
    std::string key = locale_text_keys[i];
    ASSERT_EQ(keys.count(key), 1u) << key;
    EXPECT_NE(file.text(key), key);
    EXPECT_NE(file.text(key)[0], '@') << key;
  }
  EXPECT_EQ(file.text("format_thousand_separator"), ",");
  EXPECT_EQ(file.text("format_decimal_separator"), ".");
  EXPECT_EQ(file.text("bc"), "BC");
  EXPECT_EQ(file.text("month_1"), "January");
  EXPECT_EQ(file.text("month_12"), "December");
  // The key modifiers text must hold a real line break once Lua has read it, and the names between
  // dollar signs below must come through the tool unchanged.
  EXPECT_NE(file.text("tooltip_key_modifiers").find('\n'), std::string::npos);
  EXPECT_NE(file.text("tooltip_advc_pop_pop").find("$POPULATION$"), std::string::npos);
  EXPECT_NE(file.text("tooltip_ls_incompatible_save_2").find("$CREATED$"), std::string::npos);
  EXPECT_NE(file.text("warehouse_tooltip_icon_b_2").find("$ACCEPTS$"), std::string::npos);
}

void check_text_styles(const std::string& out) {
  Record_File file(out + "/ui/def/fonts.lua");
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_EQ(file.keys().size(), 137u);
  for (const auto& row : font_style_rows) {
    // A style is a list of font file, size and one to three colours, hence three to five entries.
    // A colour is a '#' with six or eight characters after it.
    auto v = file.list(row.key);
    ASSERT_GE(v.size(), 3u) << row.key;
    ASSERT_LE(v.size(), 5u) << row.key;
    EXPECT_TRUE(fs::exists(out + "/ui/fonts/" + v[0])) << v[0];
    EXPECT_GT(std::stoi(v[1]), 0) << row.key;
    for (size_t c = 2; c < v.size(); ++c) {
      EXPECT_TRUE(v[c].size() == 7 || v[c].size() == 9) << row.key << " " << v[c];
      EXPECT_EQ(v[c][0], '#') << row.key;
    }
  }
}

void check_interface_pictures(const std::string& out) {
  Record_File file(out + "/ui/def/textures.lua");
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_EQ(file.keys().size(), 969u);
  std::string sources = out + "/ui/sources/";
  int pictures = 0;
  for (const auto& row : ui_texture_rows) {
    SCOPED_TRACE(row.key);
    // Each kind fills this list with the size of every picture it names, so the checks after the
    // switch are the same for all kinds.
    std::vector<Png_Size> sizes;
    switch (row.kind) {
      case Ui_Texture_Kind::flat:
      case Ui_Texture_Kind::zoom:
      case Ui_Texture_Kind::path:
        ASSERT_EQ(file.type(row.key), LUA_TSTRING);
        sizes.push_back(png_size(sources + file.text(row.key)));
        break;
      case Ui_Texture_Kind::masque: {
        auto v = file.list(row.key);
        ASSERT_EQ(v.size(), 2u);
        // The '#' in the name stands for the frame number, which starts at 1: "a_#.png" with 3
        // frames reads a_1.png, a_2.png and a_3.png.
        size_t hash = v[0].find('#');
        ASSERT_NE(hash, std::string::npos);
        int frames = std::stoi(v[1]);
        if (row.count != -1) {
          EXPECT_EQ(frames, row.count);
        }
        EXPECT_GE(frames, 1);
        for (int i = 1; i <= frames; ++i) {
          std::string name = v[0];
          name.replace(hash, 1, std::to_string(i));
          sizes.push_back(png_size(sources + name));
        }
        break;
      }
      case Ui_Texture_Kind::path_list: {
        auto v = file.list(row.key);
        ASSERT_EQ(static_cast<int>(v.size()), row.count);
        for (const auto& name : v) sizes.push_back(png_size(sources + name));
        break;
      }
    }
    for (const auto& s : sizes) {
      ++pictures;
      // png_size gives zeros for a missing or foreign file, so this is also the test that the
      // picture exists.
      ASSERT_GT(s.width, 0);
      ASSERT_GT(s.height, 0);
      // Every frame of an animation has the size of the first one.
      EXPECT_EQ(s.width, sizes[0].width);
      EXPECT_EQ(s.height, sizes[0].height);
      // A flat picture doubles at the large interface and its atlas cell, one pixel wider, must
      // fit a 4096 pixel page; zoom pictures stay as they are on 2048 pixel pages.
      EXPECT_LE(s.width, 2047);
      // 2047 is the largest size that fits, as 2 * 2047 + 1 = 4095, while 2048 would need 4097.
      EXPECT_LE(s.height, 2047);
    }
    std::string key = row.key;
    // rfind with position 0 can match only at the start, which makes it a prefix test. The first
    // size stands for the whole entry, since the loop above compared the others with it.
    if (key.rfind("range_", 0) == 0 || key == "guide_area" || key == "info_layer_base") {
      EXPECT_EQ(sizes[0].width, 104);
      EXPECT_EQ(sizes[0].height, 52);
    }
    if (key.rfind("info_", 0) == 0 && (row.kind == Ui_Texture_Kind::path || row.kind == Ui_Texture_Kind::path_list)) {
      EXPECT_EQ(sizes[0].width % 3, 0);
      EXPECT_EQ(sizes[0].height % 3, 0);
    }
  }
  // One picture per entry would give exactly 969, so a larger number shows that animations and
  // lists brought in more than one each somewhere.
  EXPECT_GT(pictures, 969);
}

void check_sound_record(const std::string& out) {
  Record_File file(out + "/audio/def/audio.lua");
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_EQ(file.keys().size(), 22u);
  std::string resources = out + "/audio/resources/";
  for (const auto& row : audio_rows) {
    SCOPED_TRACE(row.key);
    switch (row.kind) {
      case Audio_Kind::sample:
      case Audio_Kind::track:
        ASSERT_EQ(file.type(row.key), LUA_TSTRING);
        EXPECT_TRUE(is_wav(resources + file.text(row.key)));
        break;
      case Audio_Kind::track_list:
        ASSERT_EQ(file.type(row.key), LUA_TTABLE);
        // An empty track list passes this loop; only music_tracks is required to have entries, by
        // the last check of this function.
        for (const auto& track : file.list(row.key)) EXPECT_TRUE(is_wav(resources + track)) << track;
        break;
      case Audio_Kind::number:
        EXPECT_EQ(file.type(row.key), LUA_TNUMBER);
        break;
    }
  }
  EXPECT_FALSE(file.list("music_tracks").empty());
}

// The pictures of the content sets: every variant of a road, channel and channel crossing, walker
// frames in runs of four, the variant sets' own pictures, the guide and tutorial pictures and the
// monument plans, each beginning with its monument's name as a stream string.
void check_set_pictures(const std::string& out) {
  const std::string base = out + "/mods/base/gfx/";
  struct Family {
    const char* name;
    std::string pattern;  // "?" for the variant text
    std::vector<std::string> variants;
    int width;
    int height;
  };
  std::vector<std::string> digits;
  // The variant text is the number in four binary digits, highest first: 6 becomes "0110".
  for (int n = 0; n < 16; ++n)
    digits.push_back(std::to_string(n >> 3 & 1) + std::to_string(n >> 2 & 1) + std::to_string(n >> 1 & 1) +
                     std::to_string(n & 1));
  // Channels come dry, with water and wet, so 16 variants become 48.
  std::vector<std::string> channels = digits;
  for (const char* suffix : {"_water", "_wet"})
    for (const auto& d : digits) channels.push_back(d + suffix);
  // Longer runs are sampled by a few of their variants, such as walker frames 1 and 8, while
  // roads, pastures and channels are checked in full. Each pattern needs its "?", because
  // replacing at a position that was not found throws.
  const Family families[] = {
      {"roads", base + "build/road_?.png", digits, 104, 52},
      {"pastures", base + "build/pasture_?.png", digits, 104, 52},
      {"channels", base + "build/channel_?.png", channels, 104, 52},
      {"channel crossings", base + "build/ibridge_?.png", {"0", "1", "0_water", "1_water"}, 104, 60},
      {"walker frames", base + "walker/baker_?.png", {"1", "2", "3", "4", "5", "6", "7", "8"}, 24, 40},
      {"small walker frames", out + "/mods/base_walker66/gfx/walker/baker_?.png", {"1", "8"}, 16, 26},
      {"transitions", base + "terrain/land_water_?.png", {"1", "14"}, 104, 52},
      {"tiles without outline", out + "/mods/base_nogrid/gfx/terrain/?.png", {"land", "sand", "water"}, 104, 52},
      {"buildings without plate", out + "/mods/base_nocarpet/gfx/build/?.png", {"bakery", "villa"}, 208, 0},
      {"ship headings", base + "ship/trade_?.png", {"N", "NE", "E", "SE", "S", "SW", "W", "NW"}, 80, 60},
      {"guide pictures", out + "/general/resources/guide/?.png", {"camera", "trade"}, 240, 140},
      {"tutorial pictures", out + "/general/resources/tutorial/?.png", {"welcome", "growth"}, 320, 180},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(f.name);
    for (const std::string& v : f.variants) {
      std::string path = f.pattern;
      path.replace(path.find('?'), 1, v);
      const Png_Size size = png_size(path);
      EXPECT_EQ(size.width, f.width) << path;
      // A height of 0 in the table leaves the height open, as for the two buildings, which share
      // only their width.
      if (f.height) {
        EXPECT_EQ(size.height, f.height) << path;
      }
    }
  }
  for (int r = 0; r < 4; ++r) {
    std::ifstream in(out + "/mods/base/mn_templates/mn.garden/garden" + std::to_string(r) + ".zmf", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string owner = "base::mn.garden";
    // Four length bytes and the 15 characters of the name make 19 bytes. The length stands in the
    // first of the four, so the low byte comes first.
    ASSERT_EQ(bytes.size(), 4 + owner.size()) << r;
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), owner.size());
    EXPECT_EQ(bytes.substr(4), owner);
  }
}

// One run of the tool, checked part by part: 499 texts, 137 styles, 969 pictures, 22 sounds.
TEST(Content_Tool, writes_every_catalogue_entry) {
  std::string out = vm_test::make_temp_dir("content");
  // Without a successful run there is nothing to check, so the test stops here.
  ASSERT_EQ(run_tool(VM_SOURCE_DIR, out), 0);
  {
    // A failed ASSERT leaves only the helper it stands in, so the remaining parts are still
    // checked and the folder is still removed. The trace names the part in each failure message.
    SCOPED_TRACE("english.lua");
    check_english_texts(out);
  }
  {
    SCOPED_TRACE("fonts.lua");
    check_text_styles(out);
  }
  {
    SCOPED_TRACE("textures.lua");
    check_interface_pictures(out);
  }
  {
    SCOPED_TRACE("audio.lua");
    check_sound_record(out);
  }
  {
    SCOPED_TRACE("content set pictures");
    check_set_pictures(out);
  }
  fs::remove_all(out);
}

TEST(Content_Fixtures, second_language_names_only_known_keys) {
  Record_File file(std::string(VM_TEST_DATA_DIR) + "/catalogues/fixtures/locale/french.lua");
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_EQ(file.name(), "::french");
  // The fixture may leave out keys but not invent them. "dynamic" is added by hand since it is a
  // property of the record and not one of the locale texts.
  std::set<std::string> known(locale_text_keys.begin(), locale_text_keys.end());
  known.insert("dynamic");
  auto keys = file.keys();
  EXPECT_LT(keys.size(), 20u);
  for (const auto& key : keys) EXPECT_EQ(known.count(key), 1u) << key;
  EXPECT_EQ(file.text("diag_yes"), "Oui");
}

// Broken English sources: the tool names the fault and exits with a failure.
TEST(Content_Tool_Sources, broken_english_texts_fail) {
  struct Case {
    const char* name;
    std::string (*edit)(const std::string&);
  };
  // Each edit makes one fault in the real English source. The last three append a line, which
  // relies on the source ending with a line break.
  const Case cases[] = {
      {"a text missing",
       [](const std::string& s) {
         // Cuts from the line break before the key up to the one after its text, so exactly one
         // line goes: "a\ndiag_no\tNo\nb" becomes "a\nb".
         size_t at = s.find("\ndiag_no\t");
         return s.substr(0, at) + s.substr(s.find('\n', at + 1));
       }},
      {"an unknown key", [](const std::string& s) { return s + "diag_maybe\tMaybe\n"; }},
      {"a key twice", [](const std::string& s) { return s + "diag_yes\tSure\n"; }},
      {"no tab", [](const std::string& s) { return s + "diag_yes Sure\n"; }},
  };
  std::string english;
  {
    std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/locale/english.txt", std::ios::binary);
    english.assign(std::istreambuf_iterator<char>(in), {});
  }
  // An unreadable source would make every case fail for the wrong reason.
  ASSERT_FALSE(english.empty());
  for (const auto& c : cases) {
    std::string root = vm_test::make_temp_dir("broken");
    fs::create_directories(root + "/content/locale");
    vm_test::write_file(root + "/content/locale/english.txt", c.edit(english));
    EXPECT_EQ(run_tool(root, root + "/data"), 1) << c.name;
    // A failed run must not leave a definition file behind that the game could take for a finished
    // one.
    EXPECT_FALSE(fs::exists(root + "/data/locale/english.lua")) << c.name;
    fs::remove_all(root);
  }
}

// Broken picture sources: the tool names the line and exits with a failure.
TEST(Content_Tool_Sources, broken_picture_sources_fail) {
  const std::string repo = VM_SOURCE_DIR;
  // Each text breaks one rule: a kind that does not exist, 6 frames where runs of four are needed,
  // a picture with no set line before it, a colour of five digits instead of six, and a width of
  // 3000.
  const std::pair<const char*, const char*> cases[] = {
      {"an unknown kind", "set base mods/base\nstatue gfx/x.png 104 60 808080 x\n"},
      {"walker frames not in fours", "set base mods/base\nwalker gfx/w_#.png 24 40 808080 w 6\n"},
      {"a picture before any set", "picture gfx/x.png 10 10 808080 x\n"},
      {"a bad colour", "set base mods/base\npicture gfx/x.png 10 10 80808 x\n"},
      {"a picture too large for a page", "set base mods/base\npicture gfx/x.png 3000 10 808080 x\n"},
  };
  for (const auto& [name, text] : cases) {
    std::string root = vm_test::make_temp_dir("broken_art");
    // All the other sources are copied unchanged and only the picture list is replaced, so the
    // failure comes from that list.
    fs::copy(repo + "/content", root + "/content", fs::copy_options::recursive);
    vm_test::write_file(root + "/content/art/pictures.txt", text);
    EXPECT_EQ(run_tool(root, root + "/data"), 1) << name;
    fs::remove_all(root);
  }
}

}  // namespace
