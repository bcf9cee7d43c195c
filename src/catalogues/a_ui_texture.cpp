// Loading the interface-image record: each row of the image table is read by the rule of its
// kind, registered with (or tested by) the catalogue host, and stored in its member.
#include "catalogues/a_ui_texture.h"

#include "catalogues/catalogue_host.h"
#include "core/z_check.h"
#include "data/z_atom_system.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"

namespace {
// Loading walks the images in row order; the type of each member picks the load_image overload,
// and the int32_t overload then branches on the row's kind. An overload reads the value, adds it
// to the record's hash, has the host register or test the picture, and returns false on failure,
// which ends the work for the remaining rows. Because content() asserts that a host is installed,
// one must be in place before a record loads.
Catalogue_Host& content() {
  Catalogue_Host* host = catalogue_host();
  Z_ASSERT(host);
  return *host;
}

std::string source_path(const std::string& file) { return std::string(A_Ui_Texture::sources_folder) + file; }
}  // namespace

A_Ui_Texture::A_Ui_Texture(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}

A_Ui_Texture::~A_Ui_Texture() = default;

bool A_Ui_Texture::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  bool ok = true;
  for_each_image([&](int row, auto& member) {
    // for_each_image cannot be broken off, so after a failure the remaining rows are passed over
    // here, unmarked and unread.
    if (!ok) return;
    mark_read(catalogue::ui_texture_rows[static_cast<size_t>(row)].key);
    ok = load_image(lua, row, member);
  });
  return ok;
}

// Returns false in both cases, so a caller can report and fail in one statement.
bool A_Ui_Texture::report_status(Prop_Status status, const std::string& key) {
  if (status == PS_missing)
    system_->error_missing_property(name_, key);
  else
    system_->error_wrong_format(name_, key);
  return false;
}

bool A_Ui_Texture::load_image(Z_Lua& lua, int row, int32_t& id) {
  const catalogue::Ui_Texture_Row& r = catalogue::ui_texture_rows[static_cast<size_t>(row)];
  const std::string key = r.key;
  Catalogue_Host& data = content();

  if (r.kind == catalogue::Ui_Texture_Kind::masque) {
    Lua_Frame_Range range;
    const Prop_Status status = lua.get_pattern_range(name_, key, range);
    if (status != PS_ok) return report_status(status, key);
    hash_.add(range.filename);
    hash_.add(range.start);
    hash_.add(range.end);
    // For this kind the id is an index into the animation table, not a texture id.
    id = data.load_ui_source(range, r.zoom_frames, name_, key);
    if (is_nil(id)) {
      system_->error_create_ui_masque(name_, key);
      return false;
    }
    // The frame count is known only once the source is loaded. A row count of -1 accepts any
    // number of frames.
    if (not_nil(r.count) && data.table_record(id).count != r.count) {
      system_->error_wrong_format(name_, key);
      return false;
    }
    return true;
  }

  std::string file;
  const Prop_Status status = lua.get_string(name_, key, file);
  if (status != PS_ok) return report_status(status, key);
  hash_.add(file);
  const std::string path = source_path(file);

  if (r.kind == catalogue::Ui_Texture_Kind::zoom) {
    // A zoom picture's name is read back for region text when it is built.
    if (has_region_marker(file)) {
      system_->error_wrong_range(name_, key);
      return false;
    }
    // Reached only after the marker test, so a refused name is never registered.
    id = data.meta_zoom_texture(path);
    if (is_nil(id)) {
      system_->error_create_zoom_texture(name_, path);
      return false;
    }
    return true;
  }

  // Path and path-list rows have text members and go to the other overloads, which leaves only
  // flat here.
  Z_ASSERT(r.kind == catalogue::Ui_Texture_Kind::flat);
  // When two rows name the same file, the second takes the first one's id without asking the host
  // again. The key is the name as written, so two spellings of one file count as two.
  if (auto it = flat_texture_ids_.find(file); it != flat_texture_ids_.end()) {
    id = it->second;
    return true;
  }
  id = data.meta_flat_texture(path);
  if (is_nil(id)) {
    system_->error_create_flat_texture(name_, path);
    return false;
  }
  // Stored only after success, so a failed id is never handed to a later row.
  flat_texture_ids_.emplace(file, id);
  return true;
}

bool A_Ui_Texture::load_image(Z_Lua& lua, int row, std::string& path) {
  const std::string key = catalogue::ui_texture_rows[static_cast<size_t>(row)].key;
  const Prop_Status status = lua.get_string(name_, key, path);
  if (status != PS_ok) return report_status(status, key);
  // Hashed before the folder is put in front, so the hash covers what the definition says.
  hash_.add(path);
  path = source_path(path);
  if (!content().test_texture(path)) {
    system_->error_create_flat_texture(name_, path);
    return false;
  }
  return true;
}

bool A_Ui_Texture::load_image(Z_Lua& lua, int row, std::vector<std::string>& paths) {
  const catalogue::Ui_Texture_Row& r = catalogue::ui_texture_rows[static_cast<size_t>(row)];
  const std::string key = r.key;
  const Prop_Status status = lua.get_string_list(name_, key, paths);
  if (status != PS_ok) return report_status(status, key);
  hash_.add(paths);
  // A path-list row must give a real count: -1 cast to size_t becomes the largest value, which no
  // list could match.
  if (paths.size() != static_cast<size_t>(r.count)) {
    system_->error_wrong_format(name_, key);
    return false;
  }
  for (std::string& path : paths) {
    path = source_path(path);
    if (!content().test_texture(path)) {
      system_->error_create_flat_texture(name_, path);
      return false;
    }
  }
  return true;
}
