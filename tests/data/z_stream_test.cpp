// The save encoding and the bounded readers, run through all three streams: memory, local file and
// cloud file. Each kind is written through the stream and read back from raw bytes placed where
// that stream reads them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "data/z_stream_local.h"
#include "data/z_stream_memory.h"
#include "data/z_stream_platform_gog.h"
#include "platform/platform_sdk_storage.h"
#include "support/test_console.h"
#include "support/test_home.h"

namespace {
using vm_test::Test_Console;

// Values are listed as ints so that bytes above 0x7F need no casts at the call site; the cast
// keeps the low eight bits. Zero bytes are kept, since the text grows by push_back and not from a
// C string.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// One stream kind: write values through it, and open raw bytes for reading with it.
struct Stream_Kind {
  const char* name;
  // Runs the callback on a stream already open for writing, closes it, and returns the raw bytes
  // that ended up in its memory or file.
  std::function<std::string(const std::function<void(Z_Stream&)>&)> write;
  // Places the raw bytes where the stream reads them and returns a reader already opened on the
  // first byte; the caller owns it.
  std::function<std::unique_ptr<Z_Stream>(const std::string&)> open_read;
};

// The folder is static, so it is made once and the lambdas can use it without a capture after this
// function has returned. The storage root is set again on each call, because it is shared state
// that other tests point elsewhere.
std::vector<Stream_Kind> stream_kinds() {
  static const std::string dir = vm_test::make_temp_dir("streams");
  platform_sdk::set_storage_root(dir + "/cloud/");
  return {
      {"memory",
       [](const auto& fill) {
         Z_Stream_Memory s;
         s.open_write();
         fill(s);
         s.close();
         return s.bytes();
       },
       [](const std::string& raw) {
         auto s = std::make_unique<Z_Stream_Memory>();
         // The buffer is filled directly, bypassing the write calls, so malformed bytes can be fed
         // to the readers too.
         s->bytes() = raw;
         s->open_read();
         return std::unique_ptr<Z_Stream>(std::move(s));
       }},
      {"local",
       [](const auto& fill) {
         Z_Stream_Local s;
         EXPECT_TRUE(s.open_write(dir + "/w.bin"));
         fill(s);
         s.close();
         // The stream is asked after close, so a failure during the closing itself is caught as
         // well.
         EXPECT_FALSE(s.failed());
         return vm_test::read_file(dir + "/w.bin");
       },
       [](const std::string& raw) {
         vm_test::write_file(dir + "/r.bin", raw);
         auto s = std::make_unique<Z_Stream_Local>();
         EXPECT_TRUE(s->open_read(dir + "/r.bin"));
         return std::unique_ptr<Z_Stream>(std::move(s));
       }},
      {"cloud",
       [](const auto& fill) {
         Z_Stream_Platform_Gog s;
         EXPECT_TRUE(s.open_write("GOG/save/w.zsf"));
         fill(s);
         s.close();
         // The cloud file is sent by close, so neither this check nor the read of the stored file
         // means anything before it.
         EXPECT_FALSE(s.failed());
         return vm_test::read_file(dir + "/cloud/GOG/save/w.zsf");
       },
       [](const std::string& raw) {
         // The raw bytes must not be empty here: an empty cloud file does not open for reading.
         platform_sdk::storage()->write_file("GOG/save/r.zsf", raw.data(), static_cast<uint32_t>(raw.size()));
         auto s = std::make_unique<Z_Stream_Platform_Gog>();
         s->open_read("GOG/save/r.zsf");
         return std::unique_ptr<Z_Stream>(std::move(s));
       }},
  };
}

struct Layout_Case {
  const char* name;
  std::function<void(Z_Stream&)> write;
  // The exact bytes expected, the same for all three streams; a layout that differed between them
  // would fail for one kind.
  std::string expected;
};

// Numbers are stored lowest byte first: -2 is 0xFFFFFFFE and becomes FE FF FF FF, and 1.0f has the
// bits 0x3F800000 and becomes 00 00 80 3F. A string is a four-byte count and its text without a
// terminator, so "ab" takes six bytes. The empty write_bytes in the last case must add nothing.
const std::vector<Layout_Case>& layout_cases() {
  static const std::vector<Layout_Case> cases = {
      {"bools", [](Z_Stream& s) { s.write_bool(true), s.write_bool(false); }, bytes({1, 0})},
      {"char", [](Z_Stream& s) { s.write_char('\xAB'); }, bytes({0xAB})},
      {"int -2", [](Z_Stream& s) { s.write_int(-2); }, bytes({0xFE, 0xFF, 0xFF, 0xFF})},
      {"int 0x12345678", [](Z_Stream& s) { s.write_int(0x12345678); }, bytes({0x78, 0x56, 0x34, 0x12})},
      {"float 1.0", [](Z_Stream& s) { s.write_float(1.0f); }, bytes({0x00, 0x00, 0x80, 0x3F})},
      {"float -2.5", [](Z_Stream& s) { s.write_float(-2.5f); }, bytes({0x00, 0x00, 0x20, 0xC0})},
      {"empty string", [](Z_Stream& s) { s.write_string(""); }, bytes({0, 0, 0, 0})},
      {"string", [](Z_Stream& s) { s.write_string("ab"); }, bytes({2, 0, 0, 0, 'a', 'b'})},
      {"bytes, no count", [](Z_Stream& s) { s.write_bytes("a\0b", 3), s.write_bytes("", 0); }, bytes({'a', 0, 'b'})},
  };
  return cases;
}
}  // namespace

TEST(Stream, byte_layouts_and_round_trip) {
  Test_Console console;
  for (const auto& kind : stream_kinds()) {
    for (const auto& c : layout_cases()) {
      // Each case gets a stream of its own, so the result holds that case's bytes alone.
      EXPECT_EQ(kind.write(c.write), c.expected) << kind.name << ": " << c.name;
    }
    // Everything written reads back, in order and widths.
    const std::string raw = kind.write([](Z_Stream& s) {
      // The widths are 1, 1, 4, 4 and 4 + 3, 17 bytes in all. The last letter of the text takes
      // two bytes in UTF-8, and the string count counts bytes, not letters.
      s.write_bool(true), s.write_char('x'), s.write_int(-123456), s.write_float(0.1f), s.write_string("w\xC3\xA9");
    });
    auto r = kind.open_read(raw);
    EXPECT_TRUE(r->read_bool()) << kind.name;
    EXPECT_EQ(r->read_char(), 'x') << kind.name;
    EXPECT_EQ(r->read_int(), -123456) << kind.name;
    // Compared without a tolerance: the stored bits must come back unchanged, even for 0.1, which
    // has no exact binary form.
    EXPECT_EQ(r->read_float(), 0.1f) << kind.name;
    EXPECT_EQ(r->read_string(), "w\xC3\xA9") << kind.name;
    EXPECT_FALSE(r->failed()) << kind.name;
    // Nothing left over shows that the readers consumed exactly the widths the writers produced.
    EXPECT_EQ(r->bytes_left(), 0u) << kind.name;
    // Raw bytes read back whole, also across the local stream's read blocks.
    const std::string run(Z_Stream_Local::block_bytes + 5, 'r');
    // The int in front shifts the run to offset 4. Being five bytes longer than a block, the run
    // cannot fit in one, so read_bytes has to join pieces.
    r = kind.open_read(kind.write([&run](Z_Stream& s) { s.write_int(1), s.write_bytes(run.data(), run.size()); }));
    // Sized beforehand, because read_bytes copies into memory the caller provides.
    std::string back(run.size(), '\0');
    EXPECT_EQ(r->read_int(), 1) << kind.name;
    EXPECT_TRUE(r->read_bytes(back.data(), back.size())) << kind.name;
    EXPECT_EQ(back, run) << kind.name;
    EXPECT_FALSE(r->failed()) << kind.name;
    EXPECT_EQ(r->bytes_left(), 0u) << kind.name;
  }
}

TEST(Stream, stored_values_read_back) {
  Test_Console console;
  for (const auto& kind : stream_kinds()) {
    // A bool byte of 2 reads as true.
    auto r = kind.open_read(bytes({2, 0}));
    EXPECT_TRUE(r->read_bool()) << kind.name;
    EXPECT_FALSE(r->read_bool()) << kind.name;
    // A string count of -1 (or 0) is the empty text and consumes only the four count bytes.
    r = kind.open_read(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 7, 0, 0, 0}));
    // The first count is -1 and the second 0. Had either taken more than its four bytes, the int
    // at offset 8 would not read as 7.
    EXPECT_EQ(r->read_string(), "") << kind.name;
    EXPECT_EQ(r->read_string(), "") << kind.name;
    EXPECT_EQ(r->read_int(), 7) << kind.name;
    EXPECT_FALSE(r->failed()) << kind.name;
  }
}

namespace {
// A reader given too little: each must yield its zero value and mark the stream failed.
struct Hostile_Case {
  const char* name;
  std::string raw;
  // True when the reads behaved as expected. Where a good read comes first, && runs it first, so
  // the failure must come from the read after it.
  std::function<bool(Z_Stream&)> read_gives_zero;
};

// Counts are checked against the bytes left. The list count of 3 at four bytes an item needs 12
// bytes where 4 remain, so it yields 0; the string count 0x7FFFFFFF has a single byte behind it,
// and 0xFFFFFFFE is -2.
const std::vector<Hostile_Case>& hostile_cases() {
  static const std::vector<Hostile_Case> cases = {
      {"bool past the end", bytes({1}), [](Z_Stream& s) { return s.read_char() == 1 && !s.read_bool(); }},
      {"char past the end", bytes({'a'}), [](Z_Stream& s) { return s.read_char() == 'a' && s.read_char() == 0; }},
      {"int of three bytes", bytes({1, 2, 3}), [](Z_Stream& s) { return s.read_int() == 0; }},
      {"float of two bytes", bytes({0, 0}), [](Z_Stream& s) { return s.read_float() == 0.0f; }},
      {"string count of two bytes", bytes({5, 0}), [](Z_Stream& s) { return s.read_string().empty(); }},
      {"string longer than the rest", bytes({5, 0, 0, 0, 'a', 'b'}),
       [](Z_Stream& s) { return s.read_string().empty(); }},
      {"string count near 2^31", bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a'}),
       [](Z_Stream& s) { return s.read_string().empty(); }},
      {"list count beyond the rest", bytes({3, 0, 0, 0, 1, 0, 0, 0}), [](Z_Stream& s) { return s.read_count(4) == 0; }},
      {"negative list count", bytes({0xFE, 0xFF, 0xFF, 0xFF, 1}), [](Z_Stream& s) { return s.read_count(1) == 0; }},
      {"bytes past the end", bytes({1, 2, 3}),
       [](Z_Stream& s) {
         // Four bytes are asked of three. The 9 put in beforehand must survive in the first place,
         // so a failed read does not start copying what there is.
         char out[4] = {9, 9, 9, 9};
         return !s.read_bytes(out, 4) && out[0] == 9;
       }},
  };
  return cases;
}
}  // namespace

TEST(Stream, truncated_and_hostile_input_fails_and_stays_failed) {
  Test_Console console;
  for (const auto& kind : stream_kinds()) {
    for (const auto& c : hostile_cases()) {
      // A fresh reader for each case, since a failure sticks to the stream and would spill into
      // the next one.
      auto r = kind.open_read(c.raw);
      EXPECT_TRUE(c.read_gives_zero(*r)) << kind.name << ": " << c.name;
      EXPECT_TRUE(r->failed()) << kind.name << ": " << c.name;
    }
    // After a failure every read yields zero even where bytes are left.
    auto r = kind.open_read(bytes({9, 0, 0, 0, 'a', 'b', 'c', 1, 0, 0, 0}));
    // The count says 9 but 7 bytes follow. The char and the int read next would fit in those 7, so
    // their zeros come from the failed state and not from the end of the data.
    EXPECT_EQ(r->read_string(), "") << kind.name;
    EXPECT_TRUE(r->failed()) << kind.name;
    EXPECT_EQ(r->read_char(), 0) << kind.name;
    EXPECT_EQ(r->read_int(), 0) << kind.name;
    // A list count that fits is accepted.
    r = kind.open_read(bytes({2, 0, 0, 0, 1, 2}));
    // Two items of one byte need exactly the two bytes left: the limit itself is allowed.
    EXPECT_EQ(r->read_count(1), 2) << kind.name;
    EXPECT_FALSE(r->failed()) << kind.name;
  }
}

TEST(Stream_Memory, reopened_reads_from_the_first_byte_and_clears_failure) {
  Z_Stream_Memory s;
  s.open_write();
  s.write_int(1);
  s.write_int(2);
  s.close();
  s.open_read();
  EXPECT_EQ(s.read_int(), 1);
  // Closed with the second int unread, so the 1 read after reopening shows that the position went
  // back to the start.
  s.close();
  s.open_read();
  EXPECT_EQ(s.read_int(), 1);
  EXPECT_EQ(s.read_int(), 2);
  // Both ints, eight bytes, are used up; this read goes past the end and sets the failure checked
  // below.
  EXPECT_EQ(s.read_int(), 0);
  EXPECT_TRUE(s.failed());
  s.close();
  EXPECT_TRUE(s.failed());  // sticky until opened again
  s.open_read();
  EXPECT_FALSE(s.failed());
  EXPECT_EQ(s.read_int(), 1);
  s.close();
  // Writing again appends after the bytes held.
  s.open_write();
  s.write_char('z');
  s.close();
  // Two ints of four bytes and the char: 8 + 1 = 9.
  EXPECT_EQ(s.bytes().size(), 9u);
}

// Wrong call order throws, unlike bad data, which yields zeros and sets failed().
TEST(Stream, misuse_is_a_failed_check) {
  Test_Console console;
  const std::string dir = vm_test::make_temp_dir("misuse");
  Z_Stream_Local local;
  ASSERT_TRUE(local.open_write(dir + "/a.bin"));
  try {
    local.open_read(dir + "/a.bin");
    // Reached when open_read did not throw; it records the failure and leaves the test.
    FAIL() << "opening an open stream must fail its check";
  } catch (const std::runtime_error& e) {
    // The message quotes the condition that failed, which shows that the open-for-writing check
    // stopped the call and not some other error.
    EXPECT_NE(std::string(e.what()).find(", code: ! writable()"), std::string::npos) << e.what();
  }
  // The refused open leaves the stream open for writing: reading still throws, and the first close
  // succeeds while the second throws.
  EXPECT_THROW(local.read_int(), std::runtime_error);
  local.close();
  EXPECT_THROW(local.close(), std::runtime_error);

  Z_Stream_Memory memory;
  EXPECT_THROW(memory.write_int(1), std::runtime_error);
  memory.open_read();
  EXPECT_THROW(memory.open_write(), std::runtime_error);

  Z_Stream_Platform_Gog cloud;
  EXPECT_THROW(cloud.close(), std::runtime_error);
  // Never closed, so nothing is sent and the test needs no storage root of its own.
  ASSERT_TRUE(cloud.open_write("GOG/save/m.zsf"));
  EXPECT_THROW(cloud.open_write("GOG/save/m.zsf"), std::runtime_error);
  EXPECT_THROW(cloud.read_bool(), std::runtime_error);
}
