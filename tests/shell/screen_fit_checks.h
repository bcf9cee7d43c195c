// The two checks of a built screen's layout, for any scene: every visible item lies inside the
// display, and no text is cut (shortened, or wider than the picture it stands on) without a
// tooltip that carries its whole text where the pointer rests on it. Each gives one line per
// fault, naming the item by its place in the tree.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/z_point.h"
#include "media/z_item.h"
#include "media/z_item_advanced.h"
#include "media/z_scene.h"
#include "media/z_texture.h"

namespace screen_fit {

inline bool reaches_outside(const Z_Bounds& b, Z_Point screen) {
  return !b.empty() && (b.left < 0 || b.top < 0 || b.right > screen.x || b.bottom > screen.y);
}

// The items whose bounds reach outside the screen, named by their place in the tree.
inline void collect_outside(const Z_Ui_Item& item, const std::string& path, Z_Point screen,
                            std::vector<std::string>& out) {
  const Z_Bounds& b = item.bounds_;
  if (reaches_outside(b, screen)) {
    // A parent that reaches out only through its children is named by them.
    bool child_outside = false;
    for (const auto& child : item.children_)
      if (reaches_outside(child->bounds_, screen)) child_outside = true;
    // A scrolled list shows only its band: its rows are not looked into.
    if (!child_outside || dynamic_cast<const Z_Ui_Scroll_Item*>(&item)) {
      std::ostringstream line;
      line << path << " (" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
      out.push_back(line.str());
    }
  }
  if (dynamic_cast<const Z_Ui_Scroll_Item*>(&item)) return;
  for (size_t i = 0; i < item.children_.size(); ++i)
    collect_outside(*item.children_[i], path + "/" + std::to_string(i), screen, out);
}

// What of the scene's visible items lies outside the screen.
inline std::vector<std::string> items_outside(const Z_Scene& scene, Z_Point screen) {
  std::vector<std::string> out;
  for (size_t i = 0; i < scene.ui_items().size(); ++i)
    collect_outside(*scene.ui_items()[i], std::to_string(i), screen, out);
  return out;
}

// One drawn texture of the tree: its screen rectangle, the item drawing it and that item's
// ancestors (the item last), and its place in the drawing order.
struct Drawn_Piece {
  Z_Bounds rect;
  const Z_Ui_Item* item = nullptr;
  std::vector<const Z_Ui_Item*> chain;
  const Z_Flat_Texture* texture = nullptr;
  std::string path;
  size_t order = 0;
  // Whether it lies in the part of the tree that is checked.
  bool checked = true;
};

inline void collect_pieces(const Z_Ui_Item& item, const std::string& path, const Z_Ui_Item* within, bool checked,
                           std::vector<const Z_Ui_Item*>& chain, std::vector<Drawn_Piece>& out) {
  checked = checked || &item == within;
  chain.push_back(&item);
  float sx = 1.0f, sy = 1.0f;
  if (const auto* scaled = dynamic_cast<const Z_Ui_Scaled_Item*>(&item)) {
    sx = scaled->scale_x_;
    sy = scaled->scale_y_;
  }
  for (const Z_Ui_Item::Draw_Entry& entry : item.draw_list_) {
    const Z_Flat_Texture* texture = item.texture_of(entry);
    const Z_Point size = texture_size(texture);
    if (size.x <= 0 || size.y <= 0) continue;
    const Z_Point at = item.position_ + item.align_offset_ + entry.offset;
    Drawn_Piece piece;
    piece.rect = {at.x, at.y, at.x + static_cast<int>(static_cast<float>(size.x) * sx),
                  at.y + static_cast<int>(static_cast<float>(size.y) * sy)};
    piece.item = &item;
    piece.chain = chain;
    piece.texture = texture;
    piece.path = path;
    piece.order = out.size();
    piece.checked = checked;
    out.push_back(piece);
  }
  for (size_t i = 0; i < item.children_.size(); ++i)
    collect_pieces(*item.children_[i], path + "/" + std::to_string(i), within, checked, chain, out);
  chain.pop_back();
}

// The item whose tooltip shows for the pointer at the point: the scene's own search.
inline const Z_Ui_Item* tooltip_item_at(const Z_Scene& scene, Z_Point p) {
  for (auto it = scene.ui_items().rbegin(); it != scene.ui_items().rend(); ++it) {
    Z_Ui_Item* item = it->get();
    if (!item->contains(p.x, p.y)) continue;
    for (auto c = item->children_.rbegin(); c != item->children_.rend(); ++c)
      if ((*c)->contains(p.x, p.y))
        if (const Z_Ui_Item* found = Z_Ui_Item::find_tooltip_item_at(c->get(), p)) return found;
    if (item->tooltip_type_ != 0) return item;
  }
  return nullptr;
}

// The text without colour markers and white space (a tooltip breaks a long text into lines).
inline std::string bare(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '^' || c == ' ' || c == '\n'; }),
             text.end());
  return text;
}

// Whether the item's tooltip carries the text: a text tooltip holding it, or one the game builds
// from what the item shows.
inline bool tooltip_carries(const Z_Ui_Item* item, const std::string& text) {
  if (!item || item->tooltip_type_ == 0) return false;
  const int type = item->tooltip_type_;
  if (type == 7 || (type >= 11 && type <= 16)) return true;
  return bare(item->tooltip_text_).find(bare(text)) != std::string::npos;
}

// Whether the picture is one a text of the chain stands on: a picture of the text's own item or of
// one of its ancestors, or a stretched backdrop beside one of them (how panels and lists draw their
// background). Decorations beside the text (a heading's gradient, a rule) are not its place.
inline bool backdrop_of(const Drawn_Piece& picture, const std::vector<const Z_Ui_Item*>& chain) {
  if (std::find(chain.begin(), chain.end(), picture.item) != chain.end()) return true;
  if (!dynamic_cast<const Z_Ui_Scaled_Item*>(picture.item) || picture.chain.size() < 2) return false;
  return std::find(chain.begin(), chain.end(), picture.chain[picture.chain.size() - 2]) != chain.end();
}

// Every text that is shortened, or wider than the picture it stands on (the smallest backdrop
// drawn before it that holds its whole height and its middle), and whose tooltip, where the
// pointer rests on its shown part, does not carry its whole text. The screen is the place of a
// text that stands on no picture. With `within`, only the texts of that item and its children are
// looked at (on the pictures of the whole scene).
inline std::vector<std::string> cut_texts(const Z_Scene& scene, Z_Point screen, const Z_Ui_Item* within = nullptr) {
  std::vector<Drawn_Piece> pieces;
  std::vector<const Z_Ui_Item*> chain;
  for (size_t i = 0; i < scene.ui_items().size(); ++i)
    collect_pieces(*scene.ui_items()[i], std::to_string(i), within, within == nullptr, chain, pieces);
  std::vector<std::string> out;
  for (const Drawn_Piece& text : pieces) {
    const Z_Flat_Texture& t = *text.texture;
    if (t.text_.empty() || !text.checked) continue;
    const int left = text.rect.left + t.text_left_;
    const Z_Bounds r{left, text.rect.top, left + t.text_width_, text.rect.bottom};
    Z_Bounds place{0, 0, screen.x, screen.y};
    long best = -1;
    for (const Drawn_Piece& under : pieces) {
      if (under.order >= text.order || !under.texture->text_.empty() || !backdrop_of(under, text.chain)) continue;
      const Z_Bounds& u = under.rect;
      const int centre = (r.left + r.right) / 2;
      if (u.left > centre || u.right <= centre || u.top > r.top || u.bottom < r.bottom) continue;
      const long area = static_cast<long>(u.width()) * u.height();
      if (best < 0 || area < best) {
        best = area;
        place = u;
      }
    }
    const bool shortened = !t.whole_text_.empty() && t.whole_text_ != t.text_;
    const bool too_wide = r.left < place.left || r.right > place.right;
    if (!shortened && !too_wide) continue;
    const std::string& whole = shortened ? t.whole_text_ : t.text_;
    const int shown_left = std::max(r.left, place.left), shown_right = std::min(r.right, place.right);
    const Z_Point middle{(shown_left + shown_right) / 2, (r.top + r.bottom) / 2};
    if (tooltip_carries(tooltip_item_at(scene, middle), whole)) continue;
    std::ostringstream line;
    line << text.path << " \"" << whole << "\" " << (shortened ? "shortened to \"" + t.text_ + "\"" : "wider than")
         << " (" << r.left << "-" << r.right << " on " << place.left << "-" << place.right << ")";
    out.push_back(line.str());
  }
  return out;
}

// The texts outside a scrolled list that its band reaches over: rows scrolled up would be drawn
// under a column head or title standing there.
inline void collect_bands(const Z_Ui_Item& item, std::vector<const Z_Ui_Scroll_Item*>& out) {
  if (const auto* scroll = dynamic_cast<const Z_Ui_Scroll_Item*>(&item)) out.push_back(scroll);
  for (const auto& child : item.children_) collect_bands(*child, out);
}

inline std::vector<std::string> texts_under_bands(const Z_Scene& scene) {
  std::vector<Drawn_Piece> pieces;
  std::vector<const Z_Ui_Item*> chain;
  std::vector<const Z_Ui_Scroll_Item*> bands;
  for (size_t i = 0; i < scene.ui_items().size(); ++i) {
    collect_pieces(*scene.ui_items()[i], std::to_string(i), nullptr, true, chain, pieces);
    collect_bands(*scene.ui_items()[i], bands);
  }
  std::vector<std::string> out;
  for (const Z_Ui_Scroll_Item* band : bands) {
    if (band->bounds_.empty()) continue;
    const int top = band->bounds_.top, bottom = band->bounds_.top + band->view_height_;
    for (const Drawn_Piece& text : pieces) {
      if (text.texture->text_.empty()) continue;
      if (std::find(text.chain.begin(), text.chain.end(), band) != text.chain.end()) continue;
      const Z_Bounds& r = text.rect;
      if (r.right <= band->bounds_.left || r.left >= band->bounds_.right || r.bottom <= top || r.top >= bottom)
        continue;
      std::ostringstream line;
      line << text.path << " \"" << text.texture->text_ << "\" (" << r.top << "-" << r.bottom << ") under the band "
           << top << "-" << bottom;
      out.push_back(line.str());
    }
  }
  return out;
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "  " + line + "\n";
  return out;
}

}  // namespace screen_fit
