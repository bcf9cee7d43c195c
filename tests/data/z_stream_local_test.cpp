// The local file stream: the word reader of the settings files, whole-file replacement on write,
// and the folder listings.
#include "data/z_stream_local.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_console.h"
#include "support/test_home.h"

namespace {
using Lines = std::vector<std::vector<std::string>>;

// Every line's words in reading order, taken through next_line and read_word.
Lines read_words(const std::string& text) {
  const std::string path = vm_test::make_temp_dir("words") + "/t.ini";
  vm_test::write_file(path, text);
  Z_Stream_Local s;
  EXPECT_TRUE(s.open_read(path));
  s.parse_words();
  Lines lines;
  while (s.next_line()) {
    const size_t n = s.parsed_words_[static_cast<size_t>(s.current_line_)].size();
    std::vector<std::string> words;
    for (size_t i = 0; i < n; ++i) words.push_back(s.read_word());
    // Past the last word the reader keeps giving the empty text.
    EXPECT_EQ(s.read_word(), "");
    EXPECT_EQ(s.read_word(), "");
    lines.push_back(words);
  }
  EXPECT_FALSE(s.next_line());
  s.close();
  return lines;
}
}  // namespace

TEST(Stream_Local, word_reader_edges) {
  vm_test::Test_Console console;
  struct Case {
    const char* text;
    Lines expected;
  };
  const Case cases[] = {
      {"a  b\n", {{"a", "", "b"}}},
      {" x\n", {{"", "x"}}},
      {"\n", {{}}},
      {"", {}},
      {"v_warp 2\r\nv_lang en", {{"v_warp", "2"}, {"v_lang", "en"}}},  // CR LF, last line unended
      {"a b \n\tc\t\n", {{"a", "b"}, {"c"}}},                          // a trailing blank adds no word
      {"one\n\n\nthree", {{"one"}, {}, {}, {"three"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_words(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Stream_Local, word_reader_misuse_and_text_writes) {
  vm_test::Test_Console console;
  const std::string path = vm_test::make_temp_dir("text") + "/t.ini";
  Z_Stream_Local w;
  ASSERT_TRUE(w.open_write(path));
  w.write_text("v_ui_4k");
  w.write_char(' ');
  w.write_text("1");
  w.write_char('\n');
  w.close();
  EXPECT_EQ(vm_test::read_file(path), "v_ui_4k 1\n");

  Z_Stream_Local r;
  ASSERT_TRUE(r.open_read(path));
  r.parse_words();
  EXPECT_THROW(r.read_word(), std::runtime_error);  // before the first line
  EXPECT_TRUE(r.next_line());
  EXPECT_EQ(r.read_word(), "v_ui_4k");
  EXPECT_FALSE(r.next_line());
  EXPECT_THROW(r.read_word(), std::runtime_error);  // past the last line
  r.close();
}

TEST(Stream_Local, open_failures_are_logged) {
  vm_test::Test_Console console;
  const std::string dir = vm_test::make_temp_dir("open");
  vm_test::write_file(dir + "/plain", "x");
  Z_Stream_Local s;
  EXPECT_FALSE(s.open_read(dir + "/missing.zsf"));
  EXPECT_TRUE(console.has_line("[Z_Stream_Local::open_read] Cannot open file for read [" + dir + "/missing.zsf]"));
  EXPECT_FALSE(s.open_read(dir));  // a folder is not a file
  EXPECT_FALSE(s.open_write(dir + "/plain/under.zsf"));
  EXPECT_TRUE(
      console.has_line("[Z_Stream_Local::open_write] Cannot open file for write [" + dir + "/plain/under.zsf]"));
  EXPECT_FALSE(s.readable());
  EXPECT_FALSE(s.writable());
}

TEST(Stream_Local, write_replaces_the_file_only_at_close) {
  vm_test::Test_Console console;
  const std::string dir = vm_test::make_temp_dir("replace");
  const std::string path = dir + "/save.zsf";
  vm_test::write_file(path, "old");

  {  // Abandoned: destroyed without close.
    Z_Stream_Local s;
    ASSERT_TRUE(s.open_write(path));
    s.write_int(5);
    EXPECT_EQ(vm_test::read_file(path), "old");
  }
  EXPECT_EQ(vm_test::read_file(path), "old");
  EXPECT_FALSE(vm_test::file_exists(path + ".tmp"));

  {  // Closed: replaced.
    Z_Stream_Local s;
    ASSERT_TRUE(s.open_write(path));
    s.write_string("new");
    s.close();
    EXPECT_FALSE(s.failed());
  }
  EXPECT_EQ(vm_test::read_file(path), std::string("\3\0\0\0new", 7));

  {  // A rename that cannot happen (the target is a folder) fails at close with a line.
    const std::string folder = dir + "/folder.zsf";
    std::filesystem::create_directories(folder + "/inside");
    Z_Stream_Local s;
    ASSERT_TRUE(s.open_write(folder));
    s.write_int(1);
    s.close();
    EXPECT_TRUE(s.failed());
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
    EXPECT_FALSE(vm_test::file_exists(folder + ".tmp"));
    const auto lines = console.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("[Z_Stream_Local::close] Cannot write file [" + folder + "]", 0), 0u) << lines.back();
  }
}

// A record that would pass the read ceiling is refused as it is written, with one line, so that no
// save is ever written that the game then refuses to open; the old file stays.
TEST(Stream_Local, a_file_past_the_read_ceiling_is_never_written) {
  vm_test::Test_Console console;
  const std::string path = vm_test::make_temp_dir("ceiling") + "/save.zsf";
  vm_test::write_file(path, "old");
  {
    Z_Stream_Local s;
    ASSERT_TRUE(s.open_write(path));
    s.write_int(7);
    EXPECT_FALSE(s.failed());
    // The text's count fits; the text would take the file past the ceiling and is not written.
    s.write_string(std::string(max_stream_file_bytes - 7, 'x'));
    EXPECT_TRUE(s.failed());
    s.write_int(8);
    s.close();
    EXPECT_TRUE(s.failed());
  }
  EXPECT_EQ(vm_test::read_file(path), "old");
  EXPECT_FALSE(vm_test::file_exists(path + ".tmp"));
  EXPECT_EQ(console.lines(), (std::vector<std::string>{"[Z_Stream_Local::put] File would be larger than 256 MiB, "
                                                       "which is not read back; not written [" +
                                                       path + "]"}));
}

TEST(Stream_Local, folder_listings) {
  vm_test::Test_Console console;
  const std::string dir = vm_test::make_temp_dir("list");
  vm_test::write_file(dir + "/b.zsf", "");
  vm_test::write_file(dir + "/a.txt", "");
  std::filesystem::create_directories(dir + "/sub.zsf");
  std::filesystem::create_directories(dir + "/m");
  EXPECT_EQ(Z_Stream_Local::files_in_dir(dir), (std::vector<std::string>{dir + "/a.txt", dir + "/b.zsf"}));
  EXPECT_EQ(Z_Stream_Local::dirs_in_dir(dir), (std::vector<std::string>{dir + "/m/", dir + "/sub.zsf/"}));
  EXPECT_TRUE(Z_Stream_Local::files_in_dir(dir + "/none").empty());
  EXPECT_TRUE(console.has_line("[Z_Stream_Local::files_in_dir] Cannot open directory path [" + dir + "/none]."));
  EXPECT_TRUE(Z_Stream_Local::dirs_in_dir(dir + "/none").empty());
  EXPECT_TRUE(console.has_line("[Z_Stream_Local::dirs_in_dir] Cannot open directory path [" + dir + "/none]."));
}

// Values gathered into blocks both ways: a run of ints, strings smaller and larger than a block and
// single bytes falling across every block edge read back as written, and the file holds exactly the
// encoding. A file cut inside a value fails the stream at that value and keeps it failed.
TEST(Stream_Local, values_across_block_edges) {
  vm_test::Test_Console console;
  const std::string path = vm_test::make_temp_dir("blocks") + "/blocks.bin";
  const size_t block = Z_Stream_Local::block_bytes;
  const std::vector<std::string> texts = {std::string(block - 3, 'a'), std::string(block * 2 + 5, 'b'), "c",
                                          std::string(block, 'd')};
  auto write_all = [&](Z_Stream& s) {
    for (int i = 0; i < 40000; ++i) s.write_int(i * 7919);
    for (const auto& text : texts) {
      s.write_char('x');
      s.write_string(text);
      s.write_float(1.5f);
    }
  };
  {
    Z_Stream_Local s;
    ASSERT_TRUE(s.open_write(path));
    write_all(s);
    s.close();
    ASSERT_FALSE(s.failed());
  }
  const std::string bytes = vm_test::read_file(path);
  size_t expected = 40000 * 4;
  for (const auto& text : texts) expected += 1 + 4 + text.size() + 4;
  ASSERT_EQ(bytes.size(), expected);

  {
    Z_Stream_Local s;
    ASSERT_TRUE(s.open_read(path));
    for (int i = 0; i < 40000; ++i) ASSERT_EQ(s.read_int(), i * 7919) << i;
    for (const auto& text : texts) {
      EXPECT_EQ(s.read_char(), 'x');
      EXPECT_EQ(s.read_string(), text);
      EXPECT_EQ(s.read_float(), 1.5f);
    }
    EXPECT_EQ(s.bytes_left(), 0u);
    EXPECT_FALSE(s.failed());
    s.close();
  }

  // Cut two bytes into the last float: everything before it reads, the float fails and stays failed.
  vm_test::write_file(path, bytes.substr(0, bytes.size() - 2));
  Z_Stream_Local s;
  ASSERT_TRUE(s.open_read(path));
  for (int i = 0; i < 40000; ++i) s.read_int();
  for (size_t t = 0; t < texts.size(); ++t) {
    s.read_char();
    EXPECT_EQ(s.read_string(), texts[t]);
    const float f = s.read_float();
    EXPECT_EQ(s.failed(), t + 1 == texts.size());
    if (t + 1 < texts.size()) {
      EXPECT_EQ(f, 1.5f);
    }
  }
  EXPECT_EQ(s.read_int(), 0);
  EXPECT_TRUE(s.failed());
  s.close();
}
