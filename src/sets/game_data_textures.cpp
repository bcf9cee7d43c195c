// The texture registry of the content singleton: the four texture tables, sprites (masques) with
// their variant schemes and chained parts, animated interface images, and the atlas fills that
// build the registered pictures at the end of start-up and at each scene switch.
#include <algorithm>

#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_var.h"

namespace {
// A layer or an interface animation may not name more frames than this. Every frame is a file of
// its own, so a range beyond it is a slip in the definition, and refusing it early keeps a range
// like 0 .. 2^31 - 1 from filling memory with frame names.
constexpr int64_t max_frames = 10000;

// The frame names of a pattern: "#" replaced by start .. end, or the pattern itself for the range
// 1 .. 1. False when the pattern has no "#" but names another range.
bool frame_names(const std::string& pattern, int32_t start, int32_t end, std::vector<std::string>& out) {
  out.clear();
  const size_t hash = pattern.find('#');
  if (hash == std::string::npos) {
    // Without a "#" there is nothing to number, so "wall.png" is accepted for 1 .. 1 and refused
    // for 1 .. 4.
    if (start != 1 || end != 1) return false;
    out.push_back(pattern);
    return true;
  }
  // The counter is 64 bits wide because a 32-bit one would overflow when end is the largest
  // int32_t.
  for (int64_t n = start; n <= end; ++n) {
    std::string name = pattern;
    // Only the first "#" is replaced, and the number is not padded: "walk_#.png" with 1 .. 3 gives
    // walk_1.png, walk_2.png and walk_3.png.
    name.replace(hash, 1, std::to_string(n));
    out.push_back(std::move(name));
  }
  return true;
}

// Starts with a comma so that it can be appended directly to the marker digit or to a previous
// rectangle: {0, 0, 52, 26} gives ",0,0,52,26".
std::string rect_text(const Texture_Rect& r) {
  return "," + std::to_string(r.x1) + "," + std::to_string(r.y1) + "," + std::to_string(r.x2) + "," +
         std::to_string(r.y2);
}

bool rect_fits(const Texture_Rect& r, Z_Point size) {
  return check_region_rect(r.x1, r.y1, r.x2, r.y2, size) == Region_Check::ok;
}

// The cast cuts off the fraction: a side of 101 at scale 1.5 becomes 151.
Z_Point scaled_size(Z_Point size) {
  const float scale = v_ui_scale.float_value();
  return {static_cast<int32_t>(static_cast<float>(size.x) * scale),
          static_cast<int32_t>(static_cast<float>(size.y) * scale)};
}

// Frees the textures but keeps the slots, so the table's length and the ids that index it do not
// change. A caller that wants the table empty clears it afterwards.
template <class T>
void drop_textures(std::vector<std::unique_ptr<T>>& table) {
  for (auto& texture : table) texture.reset();
}
}  // namespace

// ---- The interface-image record (start-up step 5) ----

bool Game_Data::load_ui_textures(bool ok_so_far) {
  const bool ok = atom_system_.load_atom<A_Ui_Texture>(A_Ui_Texture::definition_file);
  // ui_texture_atom_ is set only when this load and the steps before it succeeded, but the file is
  // loaded either way.
  if (ok && ok_so_far) {
    std::vector<A_Ui_Texture*> ui_atoms;
    for (const auto& atom : atom_system_.atoms_)
      if (atom->atom_inherits(AT_ui_texture)) ui_atoms.push_back(static_cast<A_Ui_Texture*>(atom.get()));
    Z_ASSERT_AS(!ui_atoms.empty(), "! ui_atoms.empty()");
    ui_texture_atom_ = ui_atoms.front();
  }
  return ok;
}

// ---- Registration ----

int32_t Game_Data::meta_zoom_texture(const std::string& path) {
  // A negative width is how preload reports a picture it could not read. Nothing has been added at
  // that point, so a failure uses up no id.
  const Z_Point size = Z_Texture::preload(path);
  if (size.x < 0) {
    z_error() << "[Game_Data::meta_zoom_texture] Cannot meta texture: [" << path << "]";
    return -1;
  }
  // The slot stays empty until fill_atlases builds the picture. The slot and its meta entry share
  // one index, which is the id, so both tables must grow together.
  zoom_textures_.emplace_back();
  zoom_meta_.push_back({path, size});
  Z_ASSERT_AS(zoom_textures_.size() == zoom_meta_.size(), "zoom_textures_.size() == zoom_meta_.size()");
  return static_cast<int32_t>(zoom_meta_.size()) - 1;
}

int32_t Game_Data::meta_flat_texture(const std::string& path) {
  const Z_Point size = Z_Texture::preload(path);
  if (size.x < 0) {
    z_error() << "[Game_Data::meta_flat_texture] Cannot meta texture: [" << path << "]";
    return -1;
  }
  flat_textures_.emplace_back();
  // The flat atlases are filled at the interface scale, so the size stored here is already scaled;
  // zoom pictures keep their file size.
  flat_meta_.push_back({path, scaled_size(size)});
  Z_ASSERT_AS(flat_textures_.size() == flat_meta_.size(), "flat_textures_.size() == flat_meta_.size()");
  return static_cast<int32_t>(flat_meta_.size()) - 1;
}

// Works like meta_flat_texture, but looks for the file in the folder of the given set and numbers
// it in the mode tables. Ids of the two flat tables are therefore not interchangeable.
int32_t Game_Data::meta_mode_flat_texture(const std::string& file, const std::string& set) {
  const std::string path = mode_path(set) + file;
  const Z_Point size = Z_Texture::preload(path);
  if (size.x < 0) {
    z_error() << "[Game_Data::meta_mode_flat_texture] Cannot meta texture: [" << path << "]";
    return -1;
  }
  mode_flat_textures_.emplace_back();
  mode_flat_meta_.push_back({path, scaled_size(size)});
  Z_ASSERT_AS(mode_flat_textures_.size() == mode_flat_meta_.size(),
              "mode_flat_textures_.size() == mode_flat_meta_.size()");
  return static_cast<int32_t>(mode_flat_meta_.size()) - 1;
}

// Registers one picture in one of three forms: cut down to rect, whole with rects erased, or
// plain. If rect is set, rects is ignored. wrong_range may be null; when given, it tells the
// caller whether -1 came from a bad region or from an unreadable file, so that the matching error
// is reported.
int32_t Game_Data::meta_mode_zoom_texture(const std::string& file, const std::string& set, const Texture_Rect& rect,
                                          const std::vector<Texture_Rect>& rects, bool* wrong_range) {
  if (wrong_range) *wrong_range = false;
  const std::string path = mode_path(set) + file;
  const Z_Point size = Z_Texture::preload(path);
  if (size.x < 0) {
    z_error() << "[Game_Data::meta_mode_zoom_texture] Cannot meta texture: [" << path << "]";
    return -1;
  }
  // The region text is parsed back when the picture is built; a name that already holds the
  // marker, or a rectangle that is empty or leaves the picture, would be misread there.
  bool fits = !has_region_marker(path);
  if (rect.is_set())
    fits = fits && rect_fits(rect, size);
  else
    for (const Texture_Rect& r : rects) fits = fits && rect_fits(r, size);
  if (!fits) {
    z_error() << "[Game_Data::meta_mode_zoom_texture] Wrong texture region: [" << path << "]";
    if (wrong_range) *wrong_range = true;
    return -1;
  }
  Z_ASSERT_AS(mode_zoom_textures_.size() == mode_zoom_meta_.size(),
              "mode_zoom_textures_.size() == mode_zoom_meta_.size()");
  mode_zoom_textures_.emplace_back();
  // The marker digit 1 stands for a cut-out, and the size is that of the rectangle: {10, 20, 60,
  // 50} is stored as 50 x 30 with the region text "1,10,20,60,50".
  if (rect.is_set()) {
    mode_zoom_meta_.push_back({path + region_marker + "1" + rect_text(rect), {rect.x2 - rect.x1, rect.y2 - rect.y1}});
  } else if (!rects.empty()) {
    // The digit 0 stands for erased rectangles. Their coordinates follow one another in the name,
    // and the picture keeps its full size.
    std::string name = path + region_marker + "0";
    for (const Texture_Rect& r : rects) name += rect_text(r);
    mode_zoom_meta_.push_back({name, size});
  } else {
    mode_zoom_meta_.push_back({path, size});
  }
  return static_cast<int32_t>(mode_zoom_meta_.size()) - 1;
}

// Registers a name without looking for a file, so the caller has to supply the size. This is how
// pictures that are drawn by code get their ids. Successive calls give successive ids, which
// make_info_textures counts on when it works out its first one.
int32_t Game_Data::add_mode_zoom_texture(const std::string& name, Z_Point size) {
  mode_zoom_textures_.emplace_back();
  mode_zoom_meta_.push_back({name, size});
  Z_ASSERT_AS(mode_zoom_textures_.size() == mode_zoom_meta_.size(),
              "mode_zoom_textures_.size() == mode_zoom_meta_.size()");
  return static_cast<int32_t>(mode_zoom_meta_.size()) - 1;
}

int32_t Game_Data::add_mode_flat_texture(const std::string& name, Z_Point size) {
  mode_flat_textures_.emplace_back();
  mode_flat_meta_.push_back({name, size});
  Z_ASSERT_AS(mode_flat_textures_.size() == mode_flat_meta_.size(),
              "mode_flat_textures_.size() == mode_flat_meta_.size()");
  return static_cast<int32_t>(mode_flat_meta_.size()) - 1;
}

// Only checks that the picture can be read and logs it if not; no id is given out.
bool Game_Data::test_texture(const std::string& path) {
  if (Z_Texture::preload(path).x >= 0) return true;
  z_error() << "[Game_Data::test_texture] Cannot preload texture: [" << path << "]";
  return false;
}

// ---- Sprites ----

std::vector<std::string> Game_Data::variant_texts(int32_t scheme) {
  // Gives the sixteen four-digit binary texts with the highest bit first, so that the position in
  // the list equals the number: entry 5 is "0101".
  auto neighbours = [] {
    std::vector<std::string> out;
    for (int n = 0; n < 16; ++n) {
      std::string text;
      for (int bit = 3; bit >= 0; --bit) text.push_back((n >> bit) & 1 ? '1' : '0');
      out.push_back(text);
    }
    return out;
  };
  switch (scheme) {
    case 0:
      // One empty text rather than none, so that the variant loop runs once and registers the
      // frames as they are named.
      return {""};
    case 1:
      return neighbours();
    // Gives 48 texts in three blocks of 16: plain from 0, "_water" from 16 and "_wet" from 32.
    // Entry 21 is "0101_water".
    case 2: {
      const std::vector<std::string> base = neighbours();
      std::vector<std::string> out = base;
      for (const auto& v : base) out.push_back(v + "_water");
      for (const auto& v : base) out.push_back(v + "_wet");
      return out;
    }
    case 3:
      return {"0", "1", "0_water", "1_water"};
    case 4:
      // The texts are never put into a name for this scheme; only their count of four matters, as
      // the sprite's variant_count.
      return {"", "", "", ""};
    default:
      return {};
  }
}

// Registers the pictures of one layer, variant by variant and, within a variant, frame by frame.
// The ids are consecutive in that order: with 3 frames, variant 5 frame 2 lies 5 * 3 + 2 = 17
// after the first. On failure the error has gone to the atom system and the caller gives up the
// whole sprite.
bool Game_Data::meta_mode_zoom_variants(const std::vector<std::string>& frames, size_t layer, const Texture_Rect& rect,
                                        const std::vector<Texture_Rect>& rects,
                                        const std::vector<std::string>& variants, int32_t scheme, Z_Atom& record,
                                        const std::string& key) {
  // last_touch can mark the record as failed, so the flag is tested before the set is used in a
  // path.
  const std::string set = record.last_touch(key, layer);
  if (record.load_failed_) return false;
  for (const std::string& variant : variants) {
    for (const std::string& frame : frames) {
      std::string name = frame;
      // Schemes other than 0 need a "?" in the file name as the place for the variant text; only
      // the first one is replaced.
      if (scheme != 0) {
        const size_t mark = name.find('?');
        if (mark == std::string::npos) {
          atom_system_.error_texture_replace_char(record.name(), '?', name);
          return false;
        }
        name.replace(mark, 1, variant);
      }
      bool wrong_range = false;
      if (is_nil(meta_mode_zoom_texture(name, set, rect, rects, &wrong_range))) {
        if (wrong_range)
          atom_system_.error_wrong_range(record.name(), key);
        else
          atom_system_.error_create_mode_zoom_texture(record.name(), name);
        return false;
      }
    }
  }
  return true;
}

// Turns a sprite definition into a Mode_Masque and returns its index, or -1 once an error is
// noted. It looks for an equal sprite first, then expands the frame names of the layers, registers
// their pictures with one Z_Masque_Var per layer or part, and adds the sprite last. The pictures
// themselves are built later by fill_mode_atlases.
int32_t Game_Data::load_mode_texture(const std::vector<Lua_Masque_Layer>& layers, int32_t scheme, Z_Atom& record,
                                     const std::string& key) {
  Z_ASSERT_AS(!layers.empty(), "! masque_tuple.empty()");

  // Equal definitions share one sprite. The key names each layer's set, file and frame range (the
  // low 8 bits of each number) and the scheme; it leaves the rectangles out.
  std::string sprite_key;
  for (size_t i = 0; i < layers.size(); ++i) {
    sprite_key += record.last_touch(key, i);
    if (record.load_failed_) return -1;
    sprite_key += layers[i].filename;
    sprite_key.push_back(static_cast<char>(layers[i].start & 0xff));
    sprite_key.push_back(static_cast<char>(layers[i].end & 0xff));
  }
  sprite_key.push_back(static_cast<char>(scheme & 0xff));
  if (auto it = masque_cache_.find(sprite_key); it != masque_cache_.end()) return it->second;

  // The names of all layers are expanded before the first picture is registered, so a bad range or
  // pattern leaves the texture tables untouched.
  std::vector<std::vector<std::string>> layer_frames(layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    const Lua_Masque_Layer& layer = layers[i];
    Z_ASSERT_AS(!layer.filename.empty(), "! filename.empty()");
    Z_ASSERT_AS(layer.start >= 0, "start >= 0");
    Z_ASSERT_AS(layer.end >= layer.start, "end >= start");
    // Widened before subtracting, because the count for 0 .. 2^31 - 1 does not fit an int32_t. A
    // range 0 .. 9999 is just accepted, 0 .. 10000 is refused.
    if (int64_t{layer.end} - layer.start + 1 > max_frames) {
      atom_system_.error_wrong_range(record.name(), key);
      return -1;
    }
    if (!frame_names(layer.filename, layer.start, layer.end, layer_frames[i])) {
      atom_system_.error_texture_replace_char(record.name(), '#', key);
      return -1;
    }
  }

  const std::vector<std::string> variants = variant_texts(scheme);
  Mode_Masque masque;
  masque.index = static_cast<int>(masques_.size());
  for (size_t j = 0; j < layers.size(); ++j) {
    const std::vector<std::string>& frames = layer_frames[j];
    // Read before the layer registers anything, so it is the id that its first picture will get.
    const int32_t first = static_cast<int32_t>(mode_zoom_textures_.size());
    const int32_t layer_index = static_cast<int32_t>(j);
    // Appends a part and returns its index. An offset of {-1, -1} is used for parts that cover the
    // whole picture; a cut-out part gets the rectangle's top left corner.
    auto add_var = [&](int32_t var_first, int32_t frame_count, Z_Point offset) {
      Z_Masque_Var var;
      var.first = var_first;
      var.layer = layer_index;
      var.frame_count = frame_count;
      var.offset = offset;
      masque_vars_.push_back(var);
      return static_cast<int32_t>(masque_vars_.size()) - 1;
    };

    // Here the frame range itself holds the four variants one after the other, so its length must
    // divide by four: 8 frames give a frame_count of 2, while 10 are refused. Rectangles are not
    // applied in this scheme.
    if (scheme == 4) {
      if (frames.size() % 4 != 0) {
        atom_system_.error_wrong_format(record.name(), key);
        return -1;
      }
      const std::string set = record.last_touch(key, j);
      if (record.load_failed_) return -1;
      for (const std::string& frame : frames) {
        bool wrong_range = false;
        if (is_nil(meta_mode_zoom_texture(frame, set, {}, {}, &wrong_range))) {
          if (wrong_range)
            atom_system_.error_wrong_range(record.name(), key);
          else
            atom_system_.error_create_mode_zoom_texture(record.name(), frame);
          return -1;
        }
      }
      masque.vars.push_back(add_var(first, static_cast<int32_t>(frames.size() / 4), {-1, -1}));
      continue;
    }

    std::vector<Texture_Rect> rects;
    for (const std::vector<int32_t>& r : layers[j].rects) {
      Z_ASSERT(r.size() == 4);
      rects.push_back({r[0], r[1], r[2], r[3]});
    }
    // Without rectangles the layer is a single part that runs through all its frames.
    if (rects.empty()) {
      if (!meta_mode_zoom_variants(frames, j, {}, {}, variants, scheme, record, key)) return -1;
      masque.vars.push_back(add_var(first, static_cast<int32_t>(frames.size()), {-1, -1}));
      continue;
    }

    // A layer with rectangles: the first frame with every rectangle erased is the base part, and
    // each rectangle becomes an animated part of its own, chained behind the previous one.
    if (!meta_mode_zoom_variants({frames.front()}, j, {}, rects, variants, scheme, record, key)) return -1;
    // The base part has one frame because what moves was erased from it. With 2 rectangles, 3
    // frames and scheme 0, the layer registers 1 + 3 + 3 = 7 pictures and adds three parts.
    int32_t previous = add_var(first, 1, {-1, -1});
    // Only the base part is listed in the sprite; the cut-out parts are reached through the chain.
    masque.vars.push_back(previous);
    for (const Texture_Rect& r : rects) {
      const int32_t part_first = static_cast<int32_t>(mode_zoom_textures_.size());
      if (!meta_mode_zoom_variants(frames, j, r, {}, variants, scheme, record, key)) return -1;
      const int32_t part = add_var(part_first, static_cast<int32_t>(frames.size()), {r.x1, r.y1});
      // The link is noted as a pair of indices, which stay right while masque_vars_ still grows;
      // link_masque_vars turns them into pointers.
      masque_links_.emplace_back(previous, part);
      previous = part;
    }
  }

  // The sprite takes its size from the first picture of its first layer.
  masque.size = mode_zoom_meta(masque_vars_[static_cast<size_t>(masque.vars.front())].first);
  masque.variant_count = static_cast<int>(variants.size());
  // Nothing else registers mode zoom pictures while this runs, so the newest id is the sprite's
  // last picture.
  masque.last = static_cast<int>(mode_zoom_meta_.size()) - 1;
  masques_.push_back(masque);
  // Cached only once the sprite is complete, so a failed definition is never returned as a hit.
  masque_cache_.emplace(sprite_key, masque.index);
  return masque.index;
}

// Registers an interface image with its frames in the zoom or the flat start-up table and returns
// its index in ui_masques_, or -1 after reporting an error. The zoom flag is kept in the record
// because first is an index into whichever table was used.
int32_t Game_Data::load_ui_source(const Lua_Frame_Range& range, bool zoom, const std::string& record,
                                  const std::string& key) {
  Z_ASSERT_AS(!range.filename.empty(), "! pattern.empty()");
  Z_ASSERT_AS(range.start >= 0, "start >= 0");
  Z_ASSERT_AS(range.end >= range.start, "end >= start");
  if (int64_t{range.end} - range.start + 1 > max_frames) {
    atom_system_.error_wrong_range(record, key);
    return -1;
  }
  std::vector<std::string> names;
  if (!frame_names(range.filename, range.start, range.end, names)) {
    atom_system_.error_texture_replace_char(record, '#', key);
    return -1;
  }
  // A zoom picture's name is read back for region text when it is built.
  if (zoom && has_region_marker(range.filename)) {
    atom_system_.error_wrong_range(record, key);
    return -1;
  }
  for (const std::string& name : names) {
    const std::string file = std::string(ui_sources_folder) + name;
    if (zoom && is_nil(meta_zoom_texture(file))) {
      atom_system_.error_create_zoom_texture(record, file);
      return -1;
    }
    if (!zoom && is_nil(meta_flat_texture(file))) {
      atom_system_.error_create_flat_texture(record, file);
      return -1;
    }
  }
  const std::vector<Texture_Meta>& meta = zoom ? zoom_meta_ : flat_meta_;
  const int count = static_cast<int>(names.size());
  Ui_Masque masque;
  masque.index = static_cast<int>(ui_masques_.size());
  masque.zoom = zoom;
  // The frames were just added at the end of the table without a gap: with 40 entries and 4 names,
  // the first frame is 36.
  masque.first = static_cast<int>(meta.size()) - count;
  masque.count = count;
  masque.size = meta[static_cast<size_t>(masque.first)].size;
  ui_masques_.push_back(masque);
  // The record stores one size for the whole animation, so the other frames must match frame 0.
  // Flat pictures are compared after scaling.
  for (int i = 1; i < count; ++i) {
    if (!(meta[static_cast<size_t>(masque.first + i)].size == masque.size)) {
      atom_system_.error_masque_sizes(record, key);
      return -1;
    }
  }
  return masque.index;
}

// ---- Lookups ----

Z_Point Game_Data::zoom_meta(int32_t id) const {
  // An id of -1 from a failed registration is not a valid argument here; it trips the assertion,
  // so callers test for it first.
  Z_ASSERT_AS(id >= 0 && static_cast<size_t>(id) < zoom_meta_.size(), "id < zoom_meta_.size()");
  return zoom_meta_[static_cast<size_t>(id)].size;
}

Z_Point Game_Data::flat_meta(int32_t id) const {
  Z_ASSERT_AS(id >= 0 && static_cast<size_t>(id) < flat_meta_.size(), "id < flat_meta_.size()");
  return flat_meta_[static_cast<size_t>(id)].size;
}

Z_Point Game_Data::mode_zoom_meta(int32_t id) const {
  Z_ASSERT_AS(id >= 0 && static_cast<size_t>(id) < mode_zoom_meta_.size(), "id < mode_zoom_meta_.size()");
  return mode_zoom_meta_[static_cast<size_t>(id)].size;
}

ALLEGRO_BITMAP* Game_Data::mode_zoom_bitmap(int32_t id) const {
  // Unlike mode_zoom_meta, this accepts a bad id and a picture that is not built at the moment;
  // both give null, so the caller has to test the result.
  if (id < 0 || static_cast<size_t>(id) >= mode_zoom_textures_.size()) return nullptr;
  const auto& texture = mode_zoom_textures_[static_cast<size_t>(id)];
  return texture ? texture->bitmap_ : nullptr;
}

const Ui_Masque& Game_Data::table_record(int32_t id) const {
  Z_ASSERT(id >= 0 && static_cast<size_t>(id) < ui_masques_.size());
  return ui_masques_[static_cast<size_t>(id)];
}

// ---- Atlases ----

bool Game_Data::set_atlas_sides() {
  const float scale = v_ui_scale.float_value();
  // Flat pictures are stored scaled, so their pages grow by the same factor: at scale 1.5 the side
  // is 3072 before capping. The zoom pages do not depend on the scale.
  const int flat = static_cast<int>(scale * 2048.0f);
  zoom_atlas_.set_size(Z_Texture_Atlas::capped_side(2048));
  flat_atlas_.set_size(Z_Texture_Atlas::capped_side(flat));
  mode_zoom_atlas_.set_size(Z_Texture_Atlas::capped_side(4096));
  mode_flat_atlas_.set_size(Z_Texture_Atlas::capped_side(flat));
  return true;
}

// Connects the atlases to the code that draws generated pictures. The hooks capture this, so they
// must not be used after the object is gone. Without progress that hook stays empty.
Z_Atlas_Fill_Hooks Game_Data::fill_hooks(bool progress) {
  Z_Atlas_Fill_Hooks hooks;
  hooks.generate_flat = [this](const std::string& name, Z_Flat_Texture& target) {
    return generate_ui_texture(name, target);
  };
  hooks.generate_zoom = [this](const std::string& name, Z_Zoom_Texture& target) {
    return generate_texture(name, target);
  };
  if (progress)
    hooks.progress = [this](float fraction) {
      // Tested at the time of the call, so the callback may be left unset.
      if (loading_progress_) loading_progress_(fraction);
    };
  return hooks;
}

bool Game_Data::fill_atlases() {
  // The start-up fill reports no progress, which is why the fills below are given a total of -1.
  const Z_Atlas_Fill_Hooks hooks = fill_hooks(false);
  // The request id is the index in the table, so the atlas can put the finished texture into the
  // slot with that number.
  for (size_t id = 0; id < flat_meta_.size(); ++id)
    flat_atlas_.add_request(static_cast<int>(id), flat_meta_[id].name, flat_meta_[id].size);
  if (!flat_atlas_.fill_flat(flat_textures_, v_ui_scale.float_value(), -1, hooks)) {
    z_error() << "[Game_Data::fill_atlases] Cannot fill flat atlas.";
    return false;
  }
  for (size_t id = 0; id < zoom_meta_.size(); ++id)
    zoom_atlas_.add_request(static_cast<int>(id), zoom_meta_[id].name, zoom_meta_[id].size);
  if (!zoom_atlas_.fill_zoom(zoom_textures_, 0, -1, hooks)) {
    z_error() << "[Game_Data::fill_atlases] Cannot fill zoom atlas.";
    return false;
  }
  return true;
}

// Builds only the mode pictures that the given records refer to; the slots of other registered
// pictures are not requested. Flat ids are listed singly, zoom ids as ranges that include both
// ends.
bool Game_Data::fill_mode_atlases(const std::vector<Z_Atom*>& records, bool show_progress) {
  for (Z_Atom* record : records)
    for (int32_t id : record->mode_flat_ids_) {
      Z_ASSERT(id >= 0 && static_cast<size_t>(id) < mode_flat_meta_.size());
      mode_flat_atlas_.add_request(id, mode_flat_meta_[static_cast<size_t>(id)].name,
                                   mode_flat_meta_[static_cast<size_t>(id)].size);
    }
  for (Z_Atom* record : records)
    for (const auto& [first, last] : record->mode_zoom_ranges_)
      for (int64_t id = first; id <= last; ++id) {
        // mode_zoom_meta asserts the id's range, so this has to come before the name is read from
        // the table by the same id.
        const Z_Point size = mode_zoom_meta(static_cast<int32_t>(id));
        mode_zoom_atlas_.add_request(static_cast<int>(id), mode_zoom_meta_[static_cast<size_t>(id)].name, size);
      }

  // Both counts are taken after all requests are in and before the first fill. The zoom fill
  // starts at flat_count so that one progress run spans both: with 30 flat and 70 zoom requests
  // the total is 100 and the second fill goes on from 30.
  const int flat_count = mode_flat_atlas_.request_count();
  const int total = show_progress ? flat_count + mode_zoom_atlas_.request_count() : -1;
  const Z_Atlas_Fill_Hooks hooks = fill_hooks(show_progress);
  if (!mode_flat_atlas_.fill_flat(mode_flat_textures_, v_ui_scale.float_value(), total, hooks)) {
    z_error() << "[Game_Data::fill_mode_atlases] Cannot fill flat atlas.";
    return false;
  }
  if (!mode_zoom_atlas_.fill_zoom(mode_zoom_textures_, flat_count, total, hooks)) {
    z_error() << "[Game_Data::fill_mode_atlases] Cannot fill zoom atlas.";
    return false;
  }
  return true;
}

// The start-up tables are emptied completely while their meta entries stay. Registering another
// start-up picture afterwards would therefore break the asserted equal length of the two tables.
void Game_Data::release_start_up_media() {
  // Textures are sub-bitmaps of the atlas pages: each table goes before its pages.
  drop_textures(zoom_textures_);
  zoom_textures_.clear();
  zoom_atlas_.clear();
  drop_textures(flat_textures_);
  flat_textures_.clear();
  flat_atlas_.clear();
  // The mode textures live on the display too; ids and meta entries stay for the destructor.
  release_mode_textures();
}

// Makes a one-picture sprite for a surface tile that code draws. The 104 x 52 size matches the
// corners used by draw_tile_diamond. It bypasses masque_cache_, so a second call with the same
// name adds a second sprite.
Built_In_Masque Game_Data::make_built_in_surface_masque(const std::string& texture_name) {
  const int32_t texture = add_mode_zoom_texture(texture_name, {104, 52});
  Z_Masque_Var var;
  var.first = texture;
  var.layer = 0;
  var.frame_count = 1;
  masque_vars_.push_back(var);
  Mode_Masque masque;
  masque.index = static_cast<int>(masques_.size());
  masque.vars.push_back(static_cast<int>(masque_vars_.size()) - 1);
  masque.size = {104, 52};
  masque.variant_count = 1;
  masque.last = texture;
  masques_.push_back(masque);
  return {texture, masque.index};
}

// Turns the noted index pairs into pointers between parts. The pointers are addresses of elements
// of masque_vars_, so this belongs after the last sprite is loaded: the table must not move its
// elements afterwards. Clearing the list means a later call handles only new links.
void Game_Data::link_masque_vars() {
  for (const auto& [from, to] : masque_links_) {
    Z_ASSERT(from >= 0 && static_cast<size_t>(from) < masque_vars_.size());
    Z_ASSERT(to >= 0 && static_cast<size_t>(to) < masque_vars_.size());
    masque_vars_[static_cast<size_t>(from)].set_next(&masque_vars_[static_cast<size_t>(to)]);
  }
  masque_links_.clear();
}

// Frees the built pictures but keeps slots, meta entries and sprites, so ids stay valid and
// fill_mode_atlases can build the same pictures again.
void Game_Data::release_mode_textures() {
  // Textures before pages: a sub-bitmap must not outlive the page it lies on.
  drop_textures(mode_zoom_textures_);
  drop_textures(mode_flat_textures_);
  mode_zoom_atlas_.clear();
  mode_flat_atlas_.clear();
}

// Goes further than release_mode_textures: the tables and sprites are emptied too, so mode texture
// ids and sprite indices given out earlier no longer mean anything. The caches have to go with
// them, or the next load would be handed the index of a sprite that is gone.
void Game_Data::forget_mode_textures() {
  release_mode_textures();
  mode_zoom_textures_.clear();
  mode_zoom_meta_.clear();
  mode_flat_textures_.clear();
  mode_flat_meta_.clear();
  masques_.clear();
  masque_vars_.clear();
  masque_links_.clear();
  masque_cache_.clear();
  // The cached marker ids named entries of the emptied mode zoom table.
  info_texture_cache_.clear();
}

// The texture numbers count slots, so registered pictures that are not built at the moment are
// included; the page numbers count what the atlases hold now.
Texture_Stats Game_Data::texture_stats() const {
  auto count = [](size_t n) { return static_cast<int32_t>(n); };
  Texture_Stats s;
  s.flat_textures = count(flat_textures_.size());
  s.flat_pages = count(flat_atlas_.pages().size());
  s.zoom_textures = count(zoom_textures_.size());
  s.zoom_pages = count(zoom_atlas_.pages().size());
  s.mode_flat_textures = count(mode_flat_textures_.size());
  s.mode_flat_pages = count(mode_flat_atlas_.pages().size());
  s.mode_zoom_textures = count(mode_zoom_textures_.size());
  s.mode_zoom_pages = count(mode_zoom_atlas_.pages().size());
  s.masques = count(masques_.size());
  return s;
}

// Each atlas gets its own prefix, so that the output of the four can be told apart.
void Game_Data::print_atlas_pages() {
  flat_atlas_.print_bitmaps("ta_f");
  zoom_atlas_.print_bitmaps("ta_z");
  mode_flat_atlas_.print_bitmaps("ta_mf");
  mode_zoom_atlas_.print_bitmaps("ta_mz");
}

void Game_Data::advance_animations() {
  // With 3 frames the counter runs 0, 1, 2, 0. max keeps the divisor at 1 or more, since a
  // remainder by zero is undefined. Chained parts are entries of the same table, so they advance
  // here as well.
  for (Z_Masque_Var& var : masque_vars_) var.current_frame = (var.current_frame + 1) % std::max(1, var.frame_count);
  for (Ui_Masque& masque : ui_masques_) masque.current_frame = (masque.current_frame + 1) % std::max(1, masque.count);
}
