// WAV synthesis of the placeholder sounds.
#include "content_sound.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "content_files.h"

namespace content {
namespace {

// Computes each sound as samples between -1 and 1 and stores them as a WAV file. The two public
// functions shape a tone, and write_wav turns it into bytes in memory before write_file puts them
// on disk, whose result is passed back to the caller.
constexpr int sample_rate = 22050;
constexpr double pi = 3.14159265358979323846;

// Low byte first, as WAV requires, whatever the byte order of the machine.
void put16(std::string& out, uint16_t v) {
  out += char(v & 0xFF);
  out += char(v >> 8);
}
void put32(std::string& out, uint32_t v) {
  put16(out, uint16_t(v & 0xFFFF));
  put16(out, uint16_t(v >> 16));
}

bool write_wav(const std::string& path, const std::vector<float>& samples) {
  std::string out;
  uint32_t data_bytes = uint32_t(samples.size() * 2);
  out += "RIFF";
  // The size leaves out the first 8 bytes of the 44 byte header: 22050 samples make 44100 data
  // bytes and 44136 here.
  put32(out, 36 + data_bytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, sample_rate);
  put32(out, sample_rate * 2);
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, data_bytes);
  for (float s : samples) {
    float clamped = std::fmax(-1.0f, std::fmin(1.0f, s));
    put16(out, uint16_t(int16_t(std::lround(clamped * 32767.0f))));
  }
  return write_file(path, out);
}

}  // namespace

bool write_effect_wav(const std::string& path, float frequency, float seconds) {
  size_t n = size_t(seconds * sample_rate);
  std::vector<float> samples(n);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / sample_rate;
    double attack = std::fmin(1.0, t / 0.005);
    // The decay is relative to the length, so any effect ends at exp(-4), about 2 percent. The 5
    // ms attack avoids a click.
    double envelope = attack * std::exp(-4.0 * t / seconds);
    double tone = std::sin(2 * pi * frequency * t) + 0.3 * std::sin(4 * pi * frequency * t);
    samples[i] = float(0.4 * envelope * tone);
  }
  return write_wav(path, samples);
}

bool write_track_wav(const std::string& path, float frequency, float seconds) {
  size_t n = size_t(seconds * sample_rate);
  std::vector<float> samples(n);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / sample_rate;
    // Silence at both ends hides the seam when the track loops.
    double fade = std::fmin(1.0, std::fmin(t, seconds - t) / 0.5);
    double swell = 0.75 + 0.25 * std::sin(2 * pi * t / seconds);
    double chord = std::sin(2 * pi * frequency * t) + 0.6 * std::sin(2 * pi * frequency * 1.5 * t);
    samples[i] = float(0.18 * fade * swell * chord);
  }
  return write_wav(path, samples);
}

}  // namespace content
