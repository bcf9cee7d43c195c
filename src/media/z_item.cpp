// The UI item tree: draw list, children by layer, bounds and alignment, moving, the searches for
// the draggable and the tooltip item, and the enter and leave dispatch down the tree.
#include "media/z_item.h"

#include <allegro5/allegro.h>

#include <algorithm>

#include "media/z_item_tooltip.h"
#include "media/z_scene.h"
#include "media/z_texture.h"
#include "core/z_check.h"

// Builds and runs a tree of UI items whose positions and bounds are all in screen coordinates, so
// a parent that moves passes the same delta down to its visible and hidden children. Changes to
// textures or visible children normally end in update_bounds(), which takes the rectangle anew and
// then realigns the content. Mouse records travel from the topmost child down until a handler
// returns true. Handlers may alter the tree on the way, so the walks run over snapshots, and
// removed items go through Z_Dispatch_Scope, which shares one depth counter and one parking list
// and frees them when the outermost scope closes.
Z_Ui_Assets ui_assets;

namespace {
int dispatch_depth = 0;
std::vector<std::unique_ptr<Z_Item>>& graveyard() {
  static std::vector<std::unique_ptr<Z_Item>> items;
  return items;
}

// Raw pointers copied out so that a handler can insert or erase children without invalidating the
// loop over them. An entry may have left the tree by its turn, so callers check has_child() before
// they use it.
std::vector<Z_Ui_Item*> snapshot(const std::vector<std::unique_ptr<Z_Ui_Item>>& list) {
  std::vector<Z_Ui_Item*> out;
  out.reserve(list.size());
  for (const auto& item : list) out.push_back(item.get());
  return out;
}

template <class List>
typename List::iterator find_in(List& list, const Z_Ui_Item* item) {
  return std::find_if(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
}

// Every scene of the window drops its references to the items of a subtree taken out of the tree.
void forget_subtree(Z_Ui_Item* item) {
  if (Z_Scene* top = ui_top_scene()) top->forget_tree(item);
  if (Z_Scene* bottom = ui_bottom_scene()) bottom->forget_tree(item);
}
}  // namespace

// ---- dispatch scope ----

Z_Dispatch_Scope::Z_Dispatch_Scope() { ++dispatch_depth; }

Z_Dispatch_Scope::~Z_Dispatch_Scope() {
  // Nested scopes only count down. With depths 1 and 2 open, closing the inner one leaves 1 and
  // frees nothing.
  if (--dispatch_depth > 0) return;
  // A dying item may park others (an owner removing what it owns); empty until nothing is left.
  while (!graveyard().empty()) {
    std::vector<std::unique_ptr<Z_Item>> items;
    // The swap detaches the batch first, so the vector being destroyed is never the one that
    // retire() pushes into.
    items.swap(graveyard());
    items.clear();
  }
}

// Takes ownership either way. While a scope is open, raw pointers to the item stay valid until the
// outermost scope closes; otherwise they dangle as soon as this returns.
void Z_Dispatch_Scope::retire(std::unique_ptr<Z_Item> item) {
  if (!item) return;
  if (dispatch_depth > 0) {
    graveyard().push_back(std::move(item));
  } else {
    item.reset();
  }
}

bool Z_Dispatch_Scope::active() { return dispatch_depth > 0; }

size_t Z_Dispatch_Scope::parked() { return graveyard().size(); }

// ---- helpers ----

bool compare_layer(const Z_Ui_Item* a, const Z_Ui_Item* b) { return a->layer_ < b->layer_; }

Z_Point texture_size(const Z_Flat_Texture* texture) {
  if (!texture || !texture->bitmap_) return {0, 0};
  return {al_get_bitmap_width(texture->bitmap_), al_get_bitmap_height(texture->bitmap_)};
}

// ---- construction ----

Z_Ui_Item::Z_Ui_Item(Z_Point position) : position_(position) {}

// At least one scene must still exist when an item dies. The body runs before the member lists are
// destroyed, so the scenes forget a parent before its children, and each child then reports itself
// in the same way.
Z_Ui_Item::~Z_Ui_Item() {
  Z_Scene* scene = ui_top_scene();
  Z_Scene* bottom_scene = ui_bottom_scene();
  Z_ASSERT(scene || bottom_scene);
  if (scene) scene->forget_item(this);
  if (bottom_scene) bottom_scene->forget_item(this);
}

bool Z_Ui_Item::has_tooltip() const {
  // The text panels have nothing to show without their text.
  return tooltip_type_ != 0 && !(tooltip_type_ <= 3 && tooltip_text_.empty());
}

std::unique_ptr<Z_Tooltip_Item> Z_Ui_Item::create_tooltip(Z_Point p) {
  // An item with a tooltip must say which kind.
  Z_ASSERT_AS(tooltip_type_ != 0, "Wrong type.");
  return build_item_tooltip(*this, p);
}

void Z_Ui_Item::set_tooltip(const std::string& text) {
  tooltip_type_ = 1;
  tooltip_text_ = text;
}

// ---- textures ----

const Z_Flat_Texture* Z_Ui_Item::texture_of(const Draw_Entry& entry) const {
  // Index 3 is textures_[3], and 10002 is texture_refs_[2]. The scheme holds as long as an item
  // owns no more than 10000 textures.
  if (entry.index < ref_index_base) return textures_[static_cast<size_t>(entry.index)].get();
  return texture_refs_[static_cast<size_t>(entry.index - ref_index_base)];
}

Z_Point Z_Ui_Item::entry_point(const Draw_Entry& entry) const { return position_ + align_offset_ + entry.offset; }

void Z_Ui_Item::add_texture(std::unique_ptr<Z_Flat_Texture> texture, Z_Point offset) {
  // The index is taken before the push, so it equals the slot the texture is about to fill.
  // Entries are drawn in the order they were added, later ones on top.
  draw_list_.push_back({static_cast<int>(textures_.size()), offset});
  textures_.push_back(std::move(texture));
  update_bounds();
}

void Z_Ui_Item::add_texture_ref(const Z_Flat_Texture* texture, Z_Point offset) {
  draw_list_.push_back({ref_index_base + static_cast<int>(texture_refs_.size()), offset});
  // Only the pointer is kept, so the texture must outlive this item or the next clear_textures().
  texture_refs_.push_back(texture);
  update_bounds();
}

void Z_Ui_Item::clear_textures() {
  // The three lists are emptied together because draw entries are indices into the other two.
  draw_list_.clear();
  textures_.clear();
  texture_refs_.clear();
}

// ---- children ----

bool Z_Ui_Item::has_child(const Z_Ui_Item* child) const {
  // Compares addresses without following them, so it can be asked about a child that has already
  // been taken out.
  return std::any_of(children_.begin(), children_.end(), [child](const auto& p) { return p.get() == child; });
}

bool Z_Ui_Item::has_hidden_child(const Z_Ui_Item* child) const {
  return std::any_of(hidden_children_.begin(), hidden_children_.end(),
                     [child](const auto& p) { return p.get() == child; });
}

Z_Ui_Item* Z_Ui_Item::add_child(std::unique_ptr<Z_Ui_Item> child) {
  Z_ASSERT(child);
  // Turns the relative position into a screen position: in a parent at (100, 50) with no alignment
  // offset, a child made at (10, 5) ends at (110, 55). This comes before the insertion because
  // update_bounds() reads the child's bounds as screen coordinates.
  child->move(position_ + align_offset_);
  return insert_child_sorted(std::move(child));
}

Z_Ui_Item* Z_Ui_Item::insert_child_sorted(std::unique_ptr<Z_Ui_Item> child) {
  Z_ASSERT(child);
  Z_Ui_Item* raw = insert_by_layer(children_, std::move(child));
  update_bounds();
  return raw;
}

// Accepts visible children only; a hidden one trips the assertion. Just this item's bounds are
// taken again, and an item that holds this one keeps its old bounds until its own update_bounds()
// runs.
void Z_Ui_Item::remove_child(Z_Ui_Item* child) {
  auto it = find_in(children_, child);
  Z_ASSERT(it != children_.end());
  // Ownership moves to a local so that the child is still alive while the scenes walk its subtree
  // to forget it.
  std::unique_ptr<Z_Ui_Item> owned = std::move(*it);
  children_.erase(it);
  forget_subtree(child);
  Z_Dispatch_Scope::retire(std::move(owned));
  update_bounds();
}

void Z_Ui_Item::remove_all_children() {
  std::vector<std::unique_ptr<Z_Ui_Item>> gone;
  // Both lists are emptied before any child is retired, so code run by a dying child finds no
  // half-removed siblings here. The bounds keep their old values until the next update_bounds().
  gone.swap(children_);
  for (auto& c : hidden_children_) gone.push_back(std::move(c));
  hidden_children_.clear();
  for (auto& c : gone) {
    forget_subtree(c.get());
    Z_Dispatch_Scope::retire(std::move(c));
  }
}

// The child stays owned and keeps following moves, but is no longer drawn, offered input or
// counted in the bounds. A child that is not visible is ignored.
void Z_Ui_Item::hide_child(Z_Ui_Item* child, bool keep_bounds) {
  auto it = find_in(children_, child);
  if (it == children_.end()) return;
  std::unique_ptr<Z_Ui_Item> owned = std::move(*it);
  children_.erase(it);
  hidden_children_.push_back(std::move(owned));
  if (!keep_bounds) update_bounds();
}

void Z_Ui_Item::show_child(Z_Ui_Item* child, bool keep_bounds) {
  auto it = find_in(hidden_children_, child);
  if (it == hidden_children_.end()) return;
  std::unique_ptr<Z_Ui_Item> owned = std::move(*it);
  *it = std::move(hidden_children_.back());
  // The hidden list has no order, so its last entry fills the gap. The visible list is sorted, and
  // the child returns on top of its own layer, even if it was lower there before it was hidden.
  hidden_children_.pop_back();
  insert_by_layer(children_, std::move(owned));
  if (!keep_bounds) update_bounds();
}

void Z_Ui_Item::set_child_position(Z_Ui_Item* child, Z_Point relative) {
  Z_ASSERT_AS(find_in(children_, child) != children_.end(), "it != children_.end()");
  // The delta is target minus current position: with the parent's origin at x 100, a child at 130
  // and a relative x of 10, it is 110 - 130 = -20.
  child->move(position_ + align_offset_ + relative - child->position_);
  update_bounds();
}

void Z_Ui_Item::move_child(Z_Ui_Item* child, Z_Point delta) {
  Z_ASSERT_AS(find_in(children_, child) != children_.end(), "it != children_.end()");
  child->move(delta);
  update_bounds();
}

void Z_Ui_Item::move_children(Z_Point delta) {
  for (auto& c : children_) c->move(delta);
  for (auto& c : hidden_children_) c->move(delta);
  update_bounds();
}

// Moving changes no size, so the bounds are shifted instead of recomputed and the alignment offset
// stays as it is. The hook runs last and sees the final place.
void Z_Ui_Item::move(Z_Point delta) {
  position_ = position_ + delta;
  shift_content(delta);
  moved();
}

// Leaves position_ and align_offset_ alone. The item's own textures are placed from those two, so
// the caller has to change one of them by the same delta to keep textures and bounds together.
void Z_Ui_Item::shift_content(Z_Point delta) {
  // Empty bounds hold INT_MAX and INT_MIN, and adding a delta to them could overflow.
  if (!bounds_.empty()) {
    bounds_.left += delta.x;
    bounds_.right += delta.x;
    bounds_.top += delta.y;
    bounds_.bottom += delta.y;
  }
  for (auto& c : children_) c->move(delta);
  // Hidden children move too, so they are in the right place when shown again.
  for (auto& c : hidden_children_) c->move(delta);
}

// ---- bounds and alignment ----

void Z_Ui_Item::update_bounds() {
  // Starting from the empty rectangle lets the first min and max take over whatever comes first.
  // Children contribute the bounds they hold now, without being recomputed, and hidden ones
  // contribute nothing.
  bounds_ = Z_Bounds{};
  for (const Draw_Entry& entry : draw_list_) {
    const Z_Flat_Texture* texture = texture_of(entry);
    if (!texture || !texture->bitmap_) continue;
    const Z_Point size = texture_size(texture);
    const Z_Point p = entry_point(entry);
    bounds_.left = std::min(bounds_.left, p.x);
    bounds_.top = std::min(bounds_.top, p.y);
    bounds_.right = std::max(bounds_.right, p.x + size.x);
    bounds_.bottom = std::max(bounds_.bottom, p.y + size.y);
  }
  for (const auto& c : children_) {
    if (c->bounds_.empty()) continue;
    bounds_.left = std::min(bounds_.left, c->bounds_.left);
    bounds_.top = std::min(bounds_.top, c->bounds_.top);
    bounds_.right = std::max(bounds_.right, c->bounds_.right);
    bounds_.bottom = std::max(bounds_.bottom, c->bounds_.bottom);
  }
  // This hook sees the new bounds still placed with the previous alignment offset; aligned()
  // follows once the content has been shifted, and is not called for empty bounds.
  bounds_changed();
  apply_alignment();
}

void Z_Ui_Item::set_alignment(int h_align, int v_align) {
  h_align_ = h_align;
  v_align_ = v_align;
  update_bounds();
}

void Z_Ui_Item::apply_alignment() {
  if (bounds_.empty()) return;
  // The wanted offset depends only on the size, so a centred item stays centred on its origin
  // however often its bounds are recomputed.
  Z_Point wanted;
  if (h_align_ == align_right) {
    wanted.x = bounds_.left - bounds_.right;
  } else if (h_align_ == align_centre) {
    wanted.x = -((bounds_.right - bounds_.left) / 2);
  }
  if (v_align_ == align_bottom) {
    wanted.y = bounds_.top - bounds_.bottom;
  } else if (v_align_ == align_centre) {
    wanted.y = -((bounds_.bottom - bounds_.top) / 2);
  }
  // Only the difference from the offset already applied is shifted. A centred item 100 wide gets
  // -50; a repeated call shifts by 0; grown to 120 wide it wants -60 and shifts by another -10.
  shift_content(wanted - align_offset_);
  align_offset_ = wanted;
  aligned();
}

// ---- drawing ----

void Z_Ui_Item::draw() {
  for (const Draw_Entry& entry : draw_list_) {
    const Z_Flat_Texture* texture = texture_of(entry);
    if (!texture || !texture->bitmap_) continue;
    const Z_Point p = entry_point(entry);
    al_draw_bitmap(texture->bitmap_, static_cast<float>(p.x), static_cast<float>(p.y), 0);
  }
  // Children come after the item's own textures and from the lowest layer up, so higher layers
  // cover lower ones. The index loop rereads the size each round and holds no iterator that a
  // change to the list could invalidate.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->draw();
}

void Z_Ui_Item::draw_clipped(int top, int bottom) {
  for (const Draw_Entry& entry : draw_list_) {
    const Z_Flat_Texture* texture = texture_of(entry);
    if (!texture || !texture->bitmap_) continue;
    texture->draw_clipped(entry_point(entry), top, bottom);
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->draw_clipped(top, bottom);
}

// ---- input ----

void Z_Ui_Item::drag(Z_Mouse_Record& rec) { move({rec.third, rec.fourth}); }

bool Z_Ui_Item::offer_to_children(bool (Z_Ui_Item::*op)(Z_Mouse_Record&), Z_Mouse_Record& rec) {
  const std::vector<Z_Ui_Item*> children = snapshot(children_);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    Z_Ui_Item* child = *it;
    // The membership test must come first, since contains() reads the child. A child hidden by an
    // earlier handler fails it as well.
    if (!has_child(child) || !child->contains(rec.x, rec.y)) continue;
    if ((child->*op)(rec)) return true;
  }
  return false;
}

bool Z_Ui_Item::mouse_leave(Z_Hover_Record&) { return false; }
bool Z_Ui_Item::mouse_enter(Z_Hover_Record&) { return false; }
// The member pointer calls the child's override. A child without one lands here again and offers
// the record to its own children, which is how a record descends the tree.
bool Z_Ui_Item::mouse_move(Z_Mouse_Record& rec) { return offer_to_children(&Z_Ui_Item::mouse_move, rec); }
bool Z_Ui_Item::mouse_wheel(Z_Mouse_Record& rec) { return offer_to_children(&Z_Ui_Item::mouse_wheel, rec); }
bool Z_Ui_Item::mouse_double_click(Z_Mouse_Record& rec) {
  return offer_to_children(&Z_Ui_Item::mouse_double_click, rec);
}
bool Z_Ui_Item::mouse_held(Z_Mouse_Record& rec) { return offer_to_children(&Z_Ui_Item::mouse_held, rec); }
bool Z_Ui_Item::mouse_up(Z_Mouse_Record& rec) { return offer_to_children(&Z_Ui_Item::mouse_up, rec); }
bool Z_Ui_Item::mouse_down(Z_Mouse_Record& rec) { return offer_to_children(&Z_Ui_Item::mouse_down, rec); }
bool Z_Ui_Item::key_held(Z_Key_Record&) { return false; }
bool Z_Ui_Item::key_up(Z_Key_Record&) { return false; }
bool Z_Ui_Item::key_down(Z_Key_Record&) { return false; }
bool Z_Ui_Item::key_char(Z_Text_Record&) { return false; }

// Without an override this ends in false at every leaf, so only a derived item can block a drag,
// and it does so for all its ancestors under the point.
bool Z_Ui_Item::blocks_drag_at(Z_Point p) {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if ((*it)->contains(p.x, p.y) && (*it)->blocks_drag_at(p)) return true;
  }
  return false;
}

// ---- searches ----

Z_Ui_Item* Z_Ui_Item::find_draggable_at(Z_Ui_Item* item, Z_Point p) {
  // Children are searched before the item itself, so the innermost draggable wins. They are
  // searched even when the point lies outside this item's bounds.
  for (auto it = item->children_.rbegin(); it != item->children_.rend(); ++it) {
    if (Z_Ui_Item* found = find_draggable_at(it->get(), p)) return found;
  }
  if (item->draggable_ && !item->blocks_drag_at(p) && item->contains(p.x, p.y)) return item;
  return nullptr;
}

// The starting item's own bounds are not tested, so the caller must know that the point is inside.
// A topmost child that yields nothing lets the siblings below it try, and the item itself is the
// last choice.
Z_Ui_Item* Z_Ui_Item::find_tooltip_item_at(Z_Ui_Item* item, Z_Point p) {
  for (auto it = item->children_.rbegin(); it != item->children_.rend(); ++it) {
    if (!(*it)->contains(p.x, p.y)) continue;
    if (Z_Ui_Item* found = find_tooltip_item_at(it->get(), p)) return found;
  }
  return item->tooltip_type_ != 0 ? item : nullptr;
}

bool Z_Ui_Item::dispatch_mouse_enter(Z_Ui_Item* item, Z_Hover_Record& rec, bool forced) {
  const bool inside = item->contains(rec.x, rec.y);
  const bool was_inside = item->contains(rec.prev_x, rec.prev_y);
  // Forced means that an ancestor has just been entered, so a child under the pointer is entered
  // too, even if its own rectangle already held the previous point.
  if (inside && (!was_inside || forced) && item->mouse_enter(rec)) return true;
  if (!inside) return false;
  // The item is read again after its handler ran. If that handler removed it, only an open
  // Z_Dispatch_Scope keeps it alive here.
  const std::vector<Z_Ui_Item*> children = snapshot(item->children_);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (!item->has_child(*it)) continue;
    if (dispatch_mouse_enter(*it, rec, forced || !was_inside)) return true;
  }
  return false;
}

bool Z_Ui_Item::dispatch_mouse_leave(Z_Ui_Item* item, Z_Hover_Record& rec, bool forced) {
  const bool inside = item->contains(rec.x, rec.y);
  const bool was_inside = item->contains(rec.prev_x, rec.prev_y);
  // Forced means that the pointer left an ancestor, so a child that held the previous point is
  // left even if its rectangle still holds the new one.
  if ((!inside || forced) && was_inside && item->mouse_leave(rec)) return true;
  // Unlike entering, the walk goes on whether or not the pointer is inside, because it may have
  // left a child while staying within this item.
  const std::vector<Z_Ui_Item*> children = snapshot(item->children_);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (!item->has_child(*it)) continue;
    if (dispatch_mouse_leave(*it, rec, forced || !inside)) return true;
  }
  return false;
}
