// Loading the sound record row by row, and the copies of its tracks and mixing values that the
// audio player takes.
#include "catalogues/a_audio.h"

#include "catalogues/catalogue_host.h"
#include "data/z_atom_system.h"
#include "core/z_check.h"

// Fills the sound record from its Lua definition and hands its values on as plain structs. The
// loading loop walks two tables side by side, the catalogue's rows and the member pointers built
// here, so entry i of both must describe the same property. The row's kind picks the one pointer
// of the entry that is dereferenced; the other three are null. Tracks and mixing values are read
// out only after loading has filled the members.
const std::array<A_Audio::Row_Member, catalogue::audio_row_count> A_Audio::row_members = {{
#define VM_AUDIO_SAMPLE(key) {&A_Audio::key##_, nullptr, nullptr, nullptr},
#define VM_AUDIO_TRACK(key) {nullptr, &A_Audio::key##_, nullptr, nullptr},
#define VM_AUDIO_TRACK_LIST(key) {nullptr, nullptr, &A_Audio::key##_, nullptr},
#define VM_AUDIO_NUMBER(key, value) {nullptr, nullptr, nullptr, &A_Audio::key##_},
#include "catalogues/audio_record.def"
#undef VM_AUDIO_SAMPLE
#undef VM_AUDIO_TRACK
#undef VM_AUDIO_TRACK_LIST
#undef VM_AUDIO_NUMBER
}};

A_Audio::A_Audio(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}

A_Audio::~A_Audio() = default;

bool A_Audio::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  // Stops at the first failing row, so members of earlier rows keep what they read and later ones
  // their initial values.
  for (int i = 0; i < catalogue::audio_row_count; ++i)
    if (!load_row(lua, catalogue::audio_rows[i], row_members[i])) return false;
  return true;
}

bool A_Audio::test_track(std::string& track) {
  // The prefixed path replaces the caller's string, even when the test fails, so a second call on
  // the same string would prefix it twice.
  track = resource_folder + track;
  if (catalogue_host()->audio_stream_exists(track)) return true;
  system_->error_soundtrack_test(name_, track);
  return false;
}

bool A_Audio::load_row(Z_Lua& lua, const catalogue::Audio_Row& row, const Row_Member& member) {
  Catalogue_Host* host = catalogue_host();
  Z_ASSERT(host);
  const std::string key = row.key;
  mark_read(key);
  switch (row.kind) {
    case catalogue::Audio_Kind::sample: {
      std::string file;
      Prop_Status status = lua.get_string(name_, key, file);
      if (status != PS_ok) return check_status(status, key, true);
      this->*member.sample = host->add_audio_sample(resource_folder + file);
      return true;
    }
    case catalogue::Audio_Kind::track: {
      std::string& track = this->*member.track;
      Prop_Status status = lua.get_string(name_, key, track);
      if (status != PS_ok) return check_status(status, key, true);
      return test_track(track);
    }
    case catalogue::Audio_Kind::track_list: {
      std::vector<std::string>& list = this->*member.track_list;
      Prop_Status status = lua.get_string_list(name_, key, list);
      if (status != PS_ok) return check_status(status, key, true);
      // Iterates by reference so that the prefix test_track adds stays in the stored list.
      for (std::string& track : list)
        if (!test_track(track)) return false;
      return true;
    }
    case catalogue::Audio_Kind::number: {
      // An absent number keeps its default from audio_record.def and adds nothing to hash_; one
      // written out is hashed even if it equals the default.
      if (!lua.exists(name_, key)) return true;
      float value = 0.0f;
      Prop_Status status = lua.get_float(name_, key, value);
      if (status != PS_ok) return check_status(status, key, true);
      this->*member.number = value;
      hash_.add_float(value);
      return true;
    }
  }
  return true;
}

Audio_Mix_Params A_Audio::mix_params() const {
  // Matched by position, so the order here must follow that of Audio_Mix_Params.
  return {city_bound_, agro_bound_, nature_bound_, distance_weight_, ambient_mix_speed_, music_pause_};
}

Audio_Tracks A_Audio::tracks() const {
  Audio_Tracks tracks;
  tracks.menu_track = menu_track_;
  tracks.music_tracks = music_tracks_;
  tracks.ambient_tracks[ambient_city] = city_tracks_;
  tracks.ambient_tracks[ambient_port] = port_tracks_;
  tracks.ambient_tracks[ambient_agro] = agro_tracks_;
  tracks.ambient_tracks[ambient_nature] = nature_tracks_;
  tracks.ambient_tracks[ambient_desert] = desert_tracks_;
  return tracks;
}
