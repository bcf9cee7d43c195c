// The sound record: the generated audio file, the optional mixing values and the fingerprint,
// compulsory and malformed properties, and tracks that cannot be opened.
#include "catalogues/a_audio.h"

#include <gtest/gtest.h>

#include <map>

#include "catalogue_test_support.h"

using namespace vm_test;
using namespace catalogue;

namespace {

// Both paths are relative, so the tests find the data files when the working directory lies two
// levels below the directory that holds data.
const std::string audio_file = "../../data/audio/def/audio.lua";
const std::string res = "../../data/audio/resources/";

// A sound file naming the generated samples and tracks, with fields replaced (a value of ""
// leaves the key out) and any extra fields.
std::string write_audio(const std::string& name, const std::map<std::string, std::string>& fields,
                        const std::string& extra = "") {
  // The values are pieces of Lua source, with their quotes and braces, so a replacement has to
  // carry them too, as in "'sounds/event.wav'" or "{}". The mixing keys have no entry here, which
  // is why they reach the file just when a test gives them.
  const std::map<std::string, std::string> plain = {
      {"intro", "'sounds/intro.wav'"},
      {"building_builded", "'sounds/building_builded.wav'"},
      {"building_removed", "'sounds/building_removed.wav'"},
      {"adviser_open", "'sounds/adviser_open.wav'"},
      {"guide_next_phase", "'sounds/guide_next_phase.wav'"},
      {"event", "'sounds/event.wav'"},
      {"victory", "'sounds/victory.wav'"},
      {"hover_generic", "'sounds/hover_generic.wav'"},
      {"release_generic", "'sounds/release_generic.wav'"},
      {"menu_track", "'music/menu.wav'"},
      {"music_tracks", "{ 'music/city_1.wav', 'music/city_2.wav' }"},
      {"city_tracks", "{ 'ambient/city.wav' }"},
      {"port_tracks", "{ 'ambient/port.wav' }"},
      {"agro_tracks", "{ 'ambient/fields.wav' }"},
      {"nature_tracks", "{ 'ambient/nature.wav' }"},
      {"desert_tracks", "{ 'ambient/desert.wav' }"},
  };
  std::string text;
  // The loop looks up the keys of audio_rows, so a field with a key outside that table is dropped
  // without notice. Unknown keys have to go through extra.
  for (const auto& row : audio_rows) {
    std::string value;
    // A given field is taken even when it is empty; it does not fall back to the plain value, and
    // the check below then skips the key. The two-character Lua text '' is not empty here, so it
    // is written as a key with an empty string.
    if (auto it = fields.find(row.key); it != fields.end())
      value = it->second;
    else if (auto p = plain.find(row.key); p != plain.end())
      value = p->second;
    if (!value.empty()) text += std::string("  ") + row.key + " = " + value + ",\n";
  }
  // Each generated field ends with a comma, so extra can follow directly. The record inside the
  // file takes the same name as the file, and the log then shows it as ::name.
  return write_record_file(name + ".lua", name, text + extra);
}

// The name has to be given as the record holds it, with the leading colons, as in "::plain".
uint32_t name_and_type_hash(const std::string& name) {
  Z_Atom_Hash h;
  h.add_string(name);
  h.add_int(AT_audio);
  return h.value();
}

// Members are built in the order declared and destroyed in reverse, so the log capture and the
// host exist before the registry loads anything and outlive the records it holds.
class Audio_Record : public ::testing::Test {
 protected:
  // Relies on a successful load leaving the new record last in atoms_. The registry keeps
  // ownership, so the pointer must not be used after registry_ is gone.
  A_Audio* load(const std::string& path) {
    if (!registry_.load_atom<A_Audio>(path)) return nullptr;
    return static_cast<A_Audio*>(registry_.atoms_.back().get());
  }

  Log_Capture log_;
  Fake_Catalogue_Host host_;
  Test_Registry registry_;
};

}  // namespace

TEST_F(Audio_Record, generated_audio_file_loads_with_every_track_in_place) {
  A_Audio* audio = load(audio_file);
  ASSERT_NE(audio, nullptr);
  // This has to be fatal, because the ids read below are used as indexes into samples_.
  ASSERT_EQ(host_.samples_.size(), 9u);
  // Ids are positions in samples_ in load order: intro is loaded first and gets 0, release_generic
  // is the ninth and gets 8.
  EXPECT_EQ(audio->intro_, 0);
  EXPECT_EQ(audio->release_generic_, 8);
  EXPECT_EQ(host_.samples_[audio->victory_], res + "sounds/victory.wav");
  EXPECT_EQ(audio->menu_track_, res + "music/menu.wav");
  EXPECT_EQ(audio->music_tracks_.size(), 2u);
  // Searching backwards from position 0 can match at the very start alone, so this is a test for
  // the prefix.
  for (const std::string& path : host_.tested_tracks_) EXPECT_EQ(path.rfind(res, 0), 0u) << path;

  const Audio_Tracks tracks = audio->tracks();
  EXPECT_EQ(tracks.menu_track, audio->menu_track_);
  EXPECT_EQ(tracks.ambient_tracks[ambient_port], audio->port_tracks_);
  EXPECT_EQ(tracks.ambient_tracks[ambient_desert], audio->desert_tracks_);
  const Audio_Mix_Params mix = audio->mix_params();
  EXPECT_FLOAT_EQ(mix.city_bound, audio->city_bound_);
  EXPECT_FLOAT_EQ(mix.music_pause, audio->music_pause_);

  // Unknown keys are reported by the link pass, not by the load, so the warning check below would
  // prove nothing without this call.
  ASSERT_TRUE(registry_.link_atoms());
  EXPECT_TRUE(lines_of(log_, '2').empty());
  EXPECT_FALSE(has_warning_containing(log_, "Unknwon member"));
}

TEST_F(Audio_Record, mixing_values_are_optional_and_only_given_ones_enter_the_fingerprint) {
  A_Audio* plain = load(write_audio("plain", {}));
  ASSERT_NE(plain, nullptr);
  const Audio_Mix_Params mix = plain->mix_params();
  // The file has none of the mixing keys, so these six numbers are the defaults.
  EXPECT_FLOAT_EQ(mix.city_bound, 0.25f);
  EXPECT_FLOAT_EQ(mix.agro_bound, 0.35f);
  EXPECT_FLOAT_EQ(mix.nature_bound, 0.7f);
  EXPECT_FLOAT_EQ(mix.distance_weight, 5.0f);
  EXPECT_FLOAT_EQ(mix.ambient_mix_speed, 1.5f);
  EXPECT_FLOAT_EQ(mix.music_pause, 20.0f);
  // The defaults must stay out of the fingerprint: it equals a hash of the name and type alone.
  EXPECT_EQ(plain->atom_hash(), name_and_type_hash("::plain"));

  A_Audio* paused = load(write_audio("paused", {{"music_pause", "3"}, {"intro", "'sounds/event.wav'"}}));
  ASSERT_NE(paused, nullptr);
  EXPECT_FLOAT_EQ(paused->music_pause_, 3.0f);
  EXPECT_FLOAT_EQ(paused->city_bound_, 0.25f);
  Z_Atom_Hash expected;
  expected.add_string("::paused");
  expected.add_int(AT_audio);
  // Of the two replaced fields just music_pause adds to the hash, after the name and the type.
  expected.add_float(3.0f);
  EXPECT_EQ(paused->atom_hash(), expected.value());  // the sample name does not count

  // Three forms that are accepted: a negative bound is kept without clamping, a quoted number is
  // converted, and an empty list counts as present, whereas leaving the key out is an error.
  A_Audio* odd = load(write_audio("odd", {{"city_bound", "-4"}, {"nature_bound", "'0.5'"}, {"port_tracks", "{}"}}));
  ASSERT_NE(odd, nullptr);
  EXPECT_FLOAT_EQ(odd->city_bound_, -4.0f);
  EXPECT_FLOAT_EQ(odd->nature_bound_, 0.5f);
  EXPECT_TRUE(odd->port_tracks_.empty());
  EXPECT_TRUE(odd->tracks().ambient_tracks[ambient_port].empty());
  EXPECT_TRUE(lines_of(log_, '2').empty());
}

TEST_F(Audio_Record, refused_properties_end_the_load_at_once) {
  struct Case {
    std::map<std::string, std::string> fields;
    std::string line;
    size_t samples;  // samples registered before the failure
  };
  // The counts show the load order. Victory is the seventh sample, so six are registered before it
  // fails, and a malformed intro stops before the first. The tracks and city_bound come after the
  // nine samples. An optional key may be absent, but once given it has to be well formed.
  const Case cases[] = {
      {{{"victory", ""}}, "Missing compulsory property [victory]", 6},
      {{{"intro", "{ 'sounds/intro.wav' }"}}, "Wrong format of property [intro]", 0},
      {{{"menu_track", ""}}, "Missing compulsory property [menu_track]", 9},
      {{{"music_tracks", "'music/city_1.wav'"}}, "Wrong format of property [music_tracks]", 9},
      {{{"city_tracks", "{ { 'x' } }"}}, "Wrong format of property [city_tracks]", 9},
      {{{"desert_tracks", ""}}, "Missing compulsory property [desert_tracks]", 9},
      {{{"city_bound", "{ 1 }"}}, "Wrong format of property [city_bound]", 9},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The cases share one log and one host. Without clearing, the six samples of the first case
    // would be counted again in the second.
    log_.clear();
    host_.samples_.clear();
    const std::string name = "bad" + std::to_string(n++);
    EXPECT_EQ(load(write_audio(name, c.fields)), nullptr) << c.line;
    // A refused load logs two errors, first the property and then the record.
    const auto errors = lines_of(log_, '2');
    ASSERT_EQ(errors.size(), 2u) << c.line;
    EXPECT_EQ(errors[0], c.line + " in the atom [::" + name + "].");
    EXPECT_EQ(errors[1], "Cannot load atom [::" + name + "].");
    EXPECT_EQ(host_.samples_.size(), c.samples) << c.line;
  }
  EXPECT_TRUE(registry_.atoms_.empty());
}

TEST_F(Audio_Record, track_that_cannot_be_opened_stops_at_that_track) {
  EXPECT_EQ(load(write_audio("gap",
                             {{"city_tracks", "{ 'ambient/city.wav', 'ambient/gone.wav', 'ambient/also_gone.wav' }"}})),
            nullptr);
  const auto errors = lines_of(log_, '2');
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "Soundtrack test failed [" + res + "ambient/gone.wav] in the atom [::gap].");
  EXPECT_EQ(errors[1], "Cannot load atom [::gap].");
  // The third file is not tried, nor any list after this one.
  ASSERT_FALSE(host_.tested_tracks_.empty());
  // The list has a good track, a missing one and another missing one; the last path tried must be
  // the second.
  EXPECT_EQ(host_.tested_tracks_.back(), res + "ambient/gone.wav");
  for (const std::string& path : host_.tested_tracks_) {
    EXPECT_EQ(path.find("also_gone"), std::string::npos);
    EXPECT_EQ(path.find("port.wav"), std::string::npos);
  }

  // An empty track name is present and so passes the compulsory check. It fails on opening, with
  // the bare resources directory as its path.
  log_.clear();
  EXPECT_EQ(load(write_audio("nomenu", {{"menu_track", "''"}})), nullptr);
  const auto menu_errors = lines_of(log_, '2');
  ASSERT_FALSE(menu_errors.empty());
  EXPECT_EQ(menu_errors[0], "Soundtrack test failed [" + res + "] in the atom [::nomenu].");
}

TEST_F(Audio_Record, missing_sample_file_still_gets_an_id_and_unknown_keys_are_warned) {
  // A missing sample file does not fail the load, unlike a missing track.
  A_Audio* audio = load(write_audio("extra", {{"event", "'sounds/intro.wav'"}, {"victory", "'sounds/none.wav'"}},
                                    "  volume = 3,\n  __comment = 'x',\n"));
  ASSERT_NE(audio, nullptr);
  // The same file under two keys is two samples.
  EXPECT_NE(audio->intro_, audio->event_);
  EXPECT_EQ(host_.samples_[audio->intro_], host_.samples_[audio->event_]);
  EXPECT_EQ(host_.samples_[audio->victory_], res + "sounds/none.wav");
  ASSERT_TRUE(registry_.link_atoms());
  const auto warnings = lines_of(log_, '1');
  // Two unknown keys give one warning: volume is reported, while __comment is passed over for its
  // leading double underscore.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "[Z_Atom::post_link] Unknwon member [volume] defined in atom [::extra].");
}
