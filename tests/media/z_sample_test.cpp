// Sound samples and the music file check, with audio ready (a null OpenAL device) and without.
#include "media/z_sample.h"

#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "../support/test_home.h"
#include "media_test_support.h"

using namespace vm_test;

namespace {
// Covers loading a sample and checking a music file, first with audio switched off and then with a
// real Allegro audio install. put16 and put32 append little-endian numbers, from which make_wav
// builds a small valid WAV file, so no sound file has to be shipped. Load answers true even when
// no sample results, and the tests tell the cases apart by sample_ and by the logged lines.
void put16(std::string& s, uint16_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8));
}
void put32(std::string& s, uint32_t v) {
  put16(s, uint16_t(v & 0xFFFF));
  put16(s, uint16_t(v >> 16));
}

// A short 16-bit mono WAV file.
std::string make_wav(const std::string& dir) {
  const uint32_t samples = 400;
  std::string s = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36, plus 800 bytes of sound, so 836.
  put32(s, 36 + samples * 2);
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, 1);      // PCM
  put16(s, 1);      // mono
  put32(s, 8000);   // rate
  put32(s, 16000);  // bytes per second
  put16(s, 2);      // block align
  put16(s, 16);     // bits
  s += "data";
  put32(s, samples * 2);
  // A sawtooth of 40 steps that peaks at 39 * 800 = 31200, below the signed 16-bit limit of 32767.
  for (uint32_t i = 0; i < samples; ++i) put16(s, uint16_t((i % 40) * 800));
  const std::string path = dir + "/click.wav";
  write_file(path, s);
  return path;
}

class Samples : public ::testing::Test {
 protected:
  void SetUp() override {
    init_allegro();
    dir_ = make_temp_dir("samples");
  }
  std::string dir_;
};
}  // namespace

TEST_F(Samples, without_audio_nothing_loads_and_everything_succeeds) {
  const std::string wav = make_wav(dir_);
  Log_Capture log;
  Z_Sample sample;
  EXPECT_TRUE(sample.load(wav, false));
  EXPECT_EQ(sample.sample_, nullptr);
  EXPECT_EQ(log.errors(), std::vector<std::string>{"[Z_Sample::load] Cannot load sample [" + wav +
                                                   "] because audio is not initialized."});
  // Without audio the file is not reported as missing: the answer is true and the log keeps its
  // single line from the load above.
  EXPECT_TRUE(audio_stream_exists(dir_ + "/missing.ogg", false));
  EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(Samples, with_audio_files_load_and_missing_ones_are_logged) {
  // OpenAL Soft reads this variable when it starts, so it must be set before the audio install.
  // The last argument 0 keeps a value that the environment already has.
  setenv("ALSOFT_DRIVERS", "null", 0);
  ASSERT_TRUE(al_install_audio());
  ASSERT_TRUE(al_init_acodec_addon());
  const std::string wav = make_wav(dir_);
  Log_Capture log;

  Z_Sample sample;
  EXPECT_TRUE(sample.load(wav, true));
  EXPECT_NE(sample.sample_, nullptr);
  // A sample that already holds data refuses a second load by throwing.
  EXPECT_THROW(sample.load(wav, true), std::runtime_error);

  Z_Sample missing;
  // A missing file is logged but still counts as success, so callers must look at sample_;
  // audio_stream_exists below does answer false.
  EXPECT_TRUE(missing.load(dir_ + "/none.wav", true));
  EXPECT_EQ(missing.sample_, nullptr);
  EXPECT_EQ(log.errors(), std::vector<std::string>{"[Z_Sample::load] Cannot load sample [" + dir_ + "/none.wav]."});

  EXPECT_TRUE(audio_stream_exists(wav, true));
  EXPECT_FALSE(audio_stream_exists(dir_ + "/none.ogg", true));
}
