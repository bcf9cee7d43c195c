// A_Audio, the sound record: the effect samples (kept as ids of the content's sample table), the
// menu music, the game music and ambient track lists (kept as full paths) and the six values that
// tune the ambient mix. Its members are expanded from audio_record.def.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogues/catalogue_tables.h"
#include "data/z_atom.h"
#include "media/z_audio_mix.h"

class A_Audio : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_audio;
  static constexpr const char* def_file = "../../data/audio/def/audio.lua";
  // Sample and track values are relative to this folder.
  static constexpr const char* resource_folder = "../../data/audio/resources/";

  A_Audio(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Audio() override;

  // Reads the properties in table order: samples are loaded through the host (a sample that cannot
  // be loaded still gets an id), every track is test-opened, the mixing values are optional.
  // False after reporting the first failure.
  bool load(Z_Lua& lua) override;

  // The copies the audio player works on.
  Audio_Mix_Params mix_params() const;
  Audio_Tracks tracks() const;

  // ---- Members ----
#define VM_AUDIO_SAMPLE(key) int32_t key##_ = 0;
#define VM_AUDIO_TRACK(key) std::string key##_;
#define VM_AUDIO_TRACK_LIST(key) std::vector<std::string> key##_;
#define VM_AUDIO_NUMBER(key, value) float key##_ = value;
#include "catalogues/audio_record.def"
#undef VM_AUDIO_SAMPLE
#undef VM_AUDIO_TRACK
#undef VM_AUDIO_TRACK_LIST
#undef VM_AUDIO_NUMBER

  // The member of each row of the table; only the pointer of the row's kind is set.
  struct Row_Member {
    int32_t A_Audio::*sample = nullptr;
    std::string A_Audio::*track = nullptr;
    std::vector<std::string> A_Audio::*track_list = nullptr;
    float A_Audio::*number = nullptr;
  };
  static const std::array<Row_Member, catalogue::audio_row_count> row_members;

 private:
  bool load_row(Z_Lua& lua, const catalogue::Audio_Row& row, const Row_Member& member);
  // Prefixes a track with the resource folder and test-opens it; false after the report.
  bool test_track(std::string& track);
};
