// A monument part: made and placed on its tile, drawn with its overlays, dust and build animation,
// its details set into slots, and a floor piece turned into another floor's.
#include "monuments/mn_piece.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "defs/a_mn.h"
#include "defs/a_mn_detail.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_group.h"
#include "defs/a_mn_piece.h"
#include "defs/a_mn_piece_part.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "media/z_item_scene.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "monuments/mn_popup.h"
#include "monuments/monument.h"
#include "sets/game_data.h"

namespace {
// Makes, places and draws one part of a monument. The constructor fixes the tick at which the
// build animation starts and calls place, which picks the pictures for the piece's rotation and
// anchors them on the tile. Details take their position from the placed main picture, so place has
// to run before set_detail or place_details. The draw methods change nothing: draw_build turns the
// ticks since the start into a look from mn_build_look, and the detail tool adds a preview and
// pins on top.
constexpr ALLEGRO_COLOR white{1.0f, 1.0f, 1.0f, 1.0f};

// Null for an id out of range, an empty entry or no game data; the callers here then draw nothing.
ALLEGRO_BITMAP* zoom_bitmap(int id) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || id < 0 || static_cast<size_t>(id) >= data->mode_zoom_textures_.size()) return nullptr;
  const auto& texture = data->mode_zoom_textures_[static_cast<size_t>(id)];
  return texture ? texture->bitmap_ : nullptr;
}

// The texture a var of the form shows now: first + (running frame + the form's offset) mod count.
int var_texture(const Z_Masque_Var& var, const Z_Masque_Form& form, int variant) {
  // At least 1, since the count is the divisor below.
  const int count = std::max(var.frame_count, 1);
  // With first 100, 8 frames, running frame 6 and a form offset of 5 this is 100 + 11 % 8 = 103.
  // Variant 1 would skip a whole set of frames and give 111.
  return var.first + (var.current_frame + form.frame_) % count + variant * count;
}

// The form's picture and its chained layers; rise below 0 draws them whole, else the risen strip.
void draw_masque(const Z_Masque_Form& form, ALLEGRO_COLOR tint, float rise = -1.0f) {
  for (const Z_Masque_Var* var = form.masque_var_; var; var = var->next_) {
    ALLEGRO_BITMAP* bitmap = zoom_bitmap(var_texture(*var, form, 0));
    if (!bitmap) continue;
    Z_Point at = form.position_ - scene_offset;
    // An x offset of -1 marks a chained layer that has none of its own. The first layer's offset
    // is not applied at all.
    if (var != form.masque_var_ && var->offset.x != -1) at = at + var->offset;
    const float x = static_cast<float>(at.x), y = static_cast<float>(at.y);
    if (rise < 0.0f) {
      al_draw_tinted_bitmap(bitmap, tint, x, y, 0);
      continue;
    }
    // The strip grows down from the top while its lower edge stays 26 pixels above the bottom.
    const float w = static_cast<float>(al_get_bitmap_width(bitmap));
    const float h = static_cast<float>(al_get_bitmap_height(bitmap));
    // For a picture 126 high at rise 0.5, 63 - 26 = 37 rows are shown from y + 63, so the strip
    // ends at y + 100, 26 above the bottom. While h * rise is below 26 nothing is drawn.
    const float shown = std::max(h * rise - 26.0f, 0.0f);
    if (shown > 0.0f) al_draw_bitmap_region(bitmap, 0, 0, w, shown, x, y + (1.0f - rise) * h, 0);
  }
}

// Alpha is scaled with the colours because Allegro's default blending expects premultiplied alpha;
// scaling alpha alone would not fade the picture properly.
ALLEGRO_COLOR scaled(ALLEGRO_COLOR c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

// Set while a part is made on a cost preview's copies: it takes the first variant and frame
// without drawing, so that hovering a tool never moves a generator.
bool quiet_looks = false;

// Tells whether the form has a picture to position. A negative or unknown masque empties the form,
// so nothing of an earlier look remains.
bool set_form(Z_Masque_Form& form, int masque) {
  const Mode_Masque* record = masque >= 0 ? lookup_masque(masque) : nullptr;
  if (!record) {
    form = Z_Masque_Form();
    return false;
  }
  if (quiet_looks) {
    // A form that already shows this record keeps its variant and frame.
    if (form.masque_ == record) return true;
    Z_Masque_Var* var = record->vars.empty() ? nullptr : lookup_masque_var(record->vars[0]);
    if (!var) {
      form = Z_Masque_Form();
      return false;
    }
    form.masque_ = record;
    form.masque_var_ = var;
    form.frame_ = 0;
    return true;
  }
  form.set_masque(masque, false);
  return true;
}
}  // namespace

// The look d ticks after the start. Dust gathers up to 25, the part rises under full dust up to
// 125, then it stands whole while its colours come in and the dust goes. At 75 the rise is 0.5; at
// 130 the colours are at 0.2 and the dust at 0.8.
Mn_Build_Look mn_build_look(float d) {
  Mn_Build_Look look;
  if (d <= 25.0f) {
    look.dust = d / 25.0f;
  } else if (d <= 125.0f) {
    look.rise = (d - 25.0f) / 100.0f;
    look.dust = 1.0f;
  } else {
    // Capped at 1, so from tick 150 on the part stays in full colour without dust.
    const float k = std::min((d - 125.0f) / 25.0f, 1.0f);
    look.whole = true;
    look.colours = k;
    look.dust = 1.0f - k;
  }
  return look;
}

// Finds which of the old floors' pieces this record holds and takes the new floor's piece at the
// same place among the five. Returns that place, 0 to 4, or -1 with the record unchanged when no
// old floor has it.
int32_t Mn_Piece_Record::swap_floor(const std::vector<A_Mn_Floor*>& floors_old, A_Mn_Floor* floor_new) {
  Z_ASSERT_AS(floor_new && floor_new->pieces_.size() == 5, "floor_new->pieces_.size() == 5");
  for (const A_Mn_Floor* floor_old : floors_old) {
    Z_ASSERT_AS(floor_old && floor_old->pieces_.size() == 5, "floor_old->pieces_.size() == 5");
    for (size_t i = 0; i < 5; ++i)
      if (floor_old->pieces_[i] == atom) {
        atom = floor_new->pieces_[i];
        return static_cast<int32_t>(i);
      }
  }
  return -1;
}

Mn_Piece::Mn_Piece(A_Mn_Piece_Part* atom, A_Mn* mn_atom, Mn_Piece_Record* piece, Z_Point tile, int32_t bottom,
                   const Monument* monument)
    : atom_(atom), mn_atom_(mn_atom), piece_(piece) {
  const Tile_Scene* map = tscene();
  // The map's first tick has the counter at 0, which would mark the part as standing under dust
  // without rising: its animation starts a tick later instead.
  build_start_ = monument && monument->tmpl_ && map ? std::max(map->game_.running_frame_counter_, 1) : -1;
  Z_ASSERT_AS(atom_, "atom_");
  Z_ASSERT_AS(piece_, "piece_");
  const bool was_quiet = quiet_looks;
  // True when the monument is working on a list other than its own pieces, as a cost preview does.
  quiet_looks = monument && monument->cur_pieces_ != &monument->pieces_;
  // The dust form is filled before place, which positions it only if it has a picture.
  if (mn_atom_) set_form(dust_form_, mn_atom_->dust_masque_);
  place(tile, bottom);
  // The former value is put back rather than false, so a part made while the flag is already set
  // does not clear it.
  quiet_looks = was_quiet;
  // The window's choice, not the monument's pair: an undo or redo replaces the monument with one
  // read from its record, which holds no colours, while the window keeps what the player chose.
  std::tie(color_a_, color_b_) = Monument_Popup::chosen_colours();
}

void Mn_Piece::place(Z_Point tile, int32_t bottom) {
  const int32_t r = piece_->rotation;
  // Tiles are 104 pixels apart in a row, rows are 26 apart and odd rows sit 52 to the right;
  // bottom lifts the part. Tile (3, 5) with bottom 0 gives x = 52 * 7 = 364 and y = 130 + 52 =
  // 182. The abs covers negative rows, where % yields -1.
  const Z_Point anchor{52 * (2 * tile.x + std::abs(tile.y % 2)), 26 * tile.y + 52 - bottom};
  if (set_form(form_, atom_->masque(r))) form_.set_position_bottom_left(anchor);
  if (set_form(color_a_form_, atom_->color_masque(r, 0))) color_a_form_.set_position_bottom_left(anchor);
  if (set_form(color_b_form_, atom_->color_masque(r, 1))) color_b_form_.set_position_bottom_left(anchor);
  // A start of 0 puts the dust at the top of the part, raised by the piece's height. A positive
  // start puts it at the foot, where the part rises.
  if (dust_form_.masque_var_ && build_start_ == 0)
    dust_form_.set_position_bottom_left({anchor.x, anchor.y - piece_->atom->height_});
  else if (dust_form_.masque_var_ && build_start_ > 0)
    dust_form_.set_position_bottom_left(anchor);
}

// Measured from the main picture's position and dependent on the rotation, so it is valid only
// after place has run for the current tile and rotation.
Z_Point Mn_Piece::slot_point(int32_t slot) const {
  return form_.position_ + atom_->detail_slot(piece_->rotation, static_cast<size_t>(slot));
}

// Takes the first variant's first frame, so a preview does not change from one draw to the next.
// -1 stands for no picture, and zoom_bitmap answers it with null.
int Mn_Piece::detail_preview_texture(const A_Mn_Detail* detail, int32_t rotation) {
  const Mode_Masque* masque = detail ? lookup_masque(detail->masque(rotation)) : nullptr;
  const Z_Masque_Var* var = masque && !masque->vars.empty() ? lookup_masque_var(masque->vars.front()) : nullptr;
  return var ? var->first : -1;
}

int32_t Mn_Piece::detail_rotation(const A_Mn_Detail* detail, int32_t rotation) const {
  // A detail with a fixed rotation ignores its own turn but still follows the piece. The added 4
  // handles negative sums: -1 becomes 3, and 3 + 2 becomes 1.
  return (((detail->fixed_rotation_ ? 0 : rotation) + piece_->rotation) % 4 + 4) % 4;
}

void Mn_Piece::set_detail(int32_t slot, A_Mn_Detail* detail, int32_t rotation) {
  // The slot's range is tested before the list is indexed, so the order of these conditions
  // matters.
  const bool listed = detail && slot >= 0 && static_cast<size_t>(slot) < atom_->detail_atoms_.size() &&
                      std::find(atom_->detail_atoms_[static_cast<size_t>(slot)].begin(),
                                atom_->detail_atoms_[static_cast<size_t>(slot)].end(),
                                detail) != atom_->detail_atoms_[static_cast<size_t>(slot)].end();
  Z_ASSERT_AS(listed, "atom_->detail_atoms_[slot].contains(detail)");
  // Keeps the rotation as given, not combined with the piece's, so that place_details can combine
  // it again after the piece has turned.
  Mn_Piece_Detail entry{slot, rotation, detail, {}};
  const int32_t r = detail_rotation(detail, rotation);
  // Subtracting the origin puts the detail's own anchor point on the slot.
  if (set_form(entry.form, detail->masque(r))) entry.form.position_ = slot_point(slot) - detail->origin(r);
  // A slot holds one detail: a new one replaces what was there.
  auto it = std::find_if(details_.begin(), details_.end(), [slot](const Mn_Piece_Detail& d) { return d.slot == slot; });
  if (it != details_.end()) {
    *it = std::move(entry);
    return;
  }
  // Inserting before the first higher slot keeps the list in slot order, which is also the drawing
  // order: slot 2 goes between 0 and 3.
  auto after =
      std::find_if(details_.begin(), details_.end(), [slot](const Mn_Piece_Detail& d) { return d.slot > slot; });
  details_.insert(after, std::move(entry));
}

// place leaves the details where they were, so this has to follow it whenever the part has moved
// or turned.
void Mn_Piece::place_details() {
  for (Mn_Piece_Detail& d : details_) {
    const int32_t r = detail_rotation(d.detail, d.rotation);
    if (set_form(d.form, d.detail->masque(r))) d.form.position_ = slot_point(d.slot) - d.detail->origin(r);
  }
}

// Changes the part only; the record's own piece is changed by Mn_Piece_Record::swap_floor. Both
// pieces must be a single tile, since just their one part is exchanged.
void Mn_Piece::swap_piece(const A_Mn_Piece* piece_old, const A_Mn_Piece* piece_new, Z_Point tile, int32_t bottom) {
  Z_ASSERT_AS(piece_old && piece_old->size(0) == Z_Point(1, 1), "piece_old->get_size(0) == Z_Point{1 A_COMMA 1}");
  Z_ASSERT_AS(piece_new && piece_new->size(0) == Z_Point(1, 1), "piece_new->get_size(0) == Z_Point{1 A_COMMA 1}");
  Z_ASSERT_AS(piece_old->parts_[0][0] == atom_, "piece_old->parts_[0][0] == atom_");
  // Set before place, which looks up the pictures through atom_.
  atom_ = piece_new->parts_[0][0];
  place(tile, bottom);
  // The old details are taken out first because set_detail writes to details_ while this list is
  // being walked.
  std::vector<Mn_Piece_Detail> old = std::move(details_);
  details_.clear();
  for (const Mn_Piece_Detail& d : old)
    for (size_t s = 0; s < atom_->detail_atoms_.size(); ++s) {
      const auto& accepted = atom_->detail_atoms_[s];
      // Each detail goes to the first slot of the new part that accepts it, with rotation 0. One
      // that no slot accepts is dropped, and of two that go to the same slot the later one stays.
      if (std::find(accepted.begin(), accepted.end(), d.detail) == accepted.end()) continue;
      set_detail(static_cast<int32_t>(s), d.detail, 0);
      break;
    }
}

void Mn_Piece::draw_build() const {
  const Tile_Scene* map = tscene();
  const auto& palette = mn_atom_ ? mn_atom_->colors_real_ : std::vector<ALLEGRO_COLOR>{};
  // An index outside the palette gives white, which leaves the layer's picture untinted.
  auto palette_colour = [&](int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < palette.size() ? palette[static_cast<size_t>(index)] : white;
  };
  Mn_Build_Look look;
  if (build_start_ <= 0 || !map) {
    look.whole = true;
    look.colours = 1.0f;
  } else {
    look = mn_build_look(static_cast<float>(map->game_.running_frame_counter_ - build_start_));
  }
  // In the first 25 ticks the part is neither whole nor rising, so only the dust is drawn.
  if (look.whole)
    draw_masque(form_, white);
  else if (look.rise >= 0.0f)
    draw_masque(form_, white, look.rise);
  if (look.colours > 0.0f) {
    if (color_a_form_.masque_var_) draw_masque(color_a_form_, scaled(palette_colour(color_a_), look.colours));
    if (color_b_form_.masque_var_) draw_masque(color_b_form_, scaled(palette_colour(color_b_), look.colours));
  }
  // Drawn last, so that the dust covers the part and its colours.
  if (look.dust > 0.0f && dust_form_.masque_var_ && build_start_ > 0) draw_masque(dust_form_, scaled(white, look.dust));
}

void Mn_Piece::draw_details() const {
  for (const Mn_Piece_Detail& d : details_)
    if (d.form.masque_var_) draw_masque(d.form, white);
}

// Draws the dust at full strength whatever the build tick; the fading is draw_build's.
void Mn_Piece::draw_dust() const {
  if (dust_form_.masque_var_) draw_masque(dust_form_, white);
}

void Mn_Piece::apply_detail_tool() const {
  const Tile_Scene* map = tscene();
  Z_ASSERT_AS(map && map->popup(), "scene.popup()");
  Z_ASSERT_AS(map->tool_.type_ == 10, "scene.get_tool().type_ == TT_monument_detail");
  if (atom_->detail_atoms_.empty()) return;
  Z_ASSERT_AS(map->popup()->monument(), "scene.popup()->monument()");
  const auto* window = dynamic_cast<const Monument_Popup*>(map->popup());
  // -1 matches no slot, so a part that is not under the pointer shows neither a preview nor a
  // hover pin.
  const int32_t hovered = window && window->hover_part_ == this ? window->hover_slot_ : -1;
  const Z_Atom* kind = map->tool_.atom_;
  // Without a group in the tool there is no preview, and the hovered slot keeps showing the detail
  // it holds.
  const A_Mn_Group* group = kind && kind->atom_inherits(AT_mn_group) ? static_cast<const A_Mn_Group*>(kind) : nullptr;
  // The hovered slot shows the preview in place of the detail it holds.
  for (const Mn_Piece_Detail& d : details_)
    if (d.form.masque_var_ && !(group && d.slot == hovered)) draw_masque(d.form, white);
  const Game_Data* data = Game_Data::instance_;
  const Z_Texture* pin = data && data->ui_texture_atom_ ? lookup_zoom_texture(data->ui_texture_atom_->mn_pin) : nullptr;
  const Z_Texture* pin_hover =
      data && data->ui_texture_atom_ ? lookup_zoom_texture(data->ui_texture_atom_->mn_pin_hover) : nullptr;
  for (size_t j = 0; j < atom_->detail_atoms_.size(); ++j) {
    const int32_t slot = static_cast<int32_t>(j);
    if (group && slot == hovered) {
      const A_Mn_Detail* detail = nullptr;
      // The tool names a group, and each slot lists the details it takes, so the slot's first
      // detail of that group is the one previewed.
      for (const A_Mn_Detail* d : atom_->detail_atoms_[j])
        if (d && d->group_detail_ == group) {
          detail = d;
          break;
        }
      Z_ASSERT_AS(detail, "detail");
      // Already includes the piece's rotation, so r is used directly for both the picture and the
      // origin.
      const int32_t r = detail_rotation(detail, map->tool_.rotation_);
      if (ALLEGRO_BITMAP* bitmap = zoom_bitmap(detail_preview_texture(detail, r))) {
        const Z_Point at = slot_point(slot) - detail->origin(r) - scene_offset;
        al_draw_bitmap(bitmap, static_cast<float>(at.x), static_cast<float>(at.y), 0);
      }
    }
    // One flag per rotation tells whether the slot's pin is hidden; a slot or rotation without a
    // flag is not hidden by this test.
    const auto& hidden = j < atom_->detail_pins_hidden_.size() ? atom_->detail_pins_hidden_[j] : std::vector<bool>{};
    const size_t r = static_cast<size_t>(piece_->rotation);
    if (r < hidden.size() && hidden[r]) continue;
    if (!map->popup()->is_marked(this, slot)) continue;
    const Z_Texture* shown = slot == hovered && pin_hover ? pin_hover : pin;
    ALLEGRO_BITMAP* bitmap = shown ? shown->bitmap_ : nullptr;
    // Both pins are centred by the plain pin's size, so the pin does not jump when hovered: with a
    // plain pin 20 wide and a slot at x = 100, either picture starts at 90.
    ALLEGRO_BITMAP* base = pin && pin->bitmap_ ? pin->bitmap_ : bitmap;
    if (!bitmap || !base) continue;
    const Z_Point p = slot_point(slot) - scene_offset;
    al_draw_bitmap(bitmap, static_cast<float>(p.x - al_get_bitmap_width(base) / 2),
                   static_cast<float>(p.y - al_get_bitmap_height(base) / 2), 0);
  }
}
