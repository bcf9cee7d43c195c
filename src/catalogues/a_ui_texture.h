// The interface-image record: one fixed member per interface image, generated from the rows of
// ui_textures.def, holding a texture id, an animation id or the path of a picture the interface
// loads itself. Start-up loads it once from "../../data/ui/def/textures.lua".
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogues/catalogue_tables.h"
#include "data/z_atom.h"

namespace catalogue {
// The member type of each kind: ids for textures and animations, texts for paths.
template <Ui_Texture_Kind K>
struct Ui_Texture_Member {
  using type = int32_t;
};
template <>
struct Ui_Texture_Member<Ui_Texture_Kind::path> {
  using type = std::string;
};
template <>
struct Ui_Texture_Member<Ui_Texture_Kind::path_list> {
  using type = std::vector<std::string>;
};
}  // namespace catalogue

class A_Ui_Texture : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_ui_texture;
  static constexpr const char* definition_file = "../../data/ui/def/textures.lua";
  // Where the pictures of the record and its animations live.
  static constexpr const char* sources_folder = "../../data/ui/sources/";

  A_Ui_Texture(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Ui_Texture() override;
  // Reads every image in row order and stops at the first failure, which it reports.
  bool load(Z_Lua& lua) override;

  // Calls f(row index, member) for every image in row order (member: int32_t&, std::string& or
  // std::vector<std::string>&).
  template <class F>
  void for_each_image(F&& f) {
#define VM_UI_TEXTURE(key, kind, zoom_frames, count) f(catalogue::UT_##key, key);
#include "catalogues/ui_textures.def"
#undef VM_UI_TEXTURE
  }

  // Flat texture file (as the definition writes it) -> its id, so that images naming one file
  // share one texture.
  std::unordered_map<std::string, int32_t> flat_texture_ids_;

#define VM_UI_TEXTURE(key, kind, zoom_frames, count) \
  catalogue::Ui_Texture_Member<catalogue::Ui_Texture_Kind::kind>::type key{};
#include "catalogues/ui_textures.def"
#undef VM_UI_TEXTURE

 private:
  // One image by the rule of its row's kind; false after reporting.
  bool load_image(Z_Lua& lua, int row, int32_t& id);
  bool load_image(Z_Lua& lua, int row, std::string& path);
  bool load_image(Z_Lua& lua, int row, std::vector<std::string>& paths);
  // A getter's status other than ok, reported for the row's key.
  bool report_status(Prop_Status status, const std::string& key);
};
