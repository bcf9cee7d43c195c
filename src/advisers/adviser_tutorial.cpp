// The tutorial page of the adviser and the tutorial rows of the map screen.
#include "advisers/adviser_tutorial.h"

#include <allegro5/allegro_font.h>

#include <algorithm>

#include "advisers/adviser.h"
#include "catalogues/a_font.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "data/z_atom.h"
#include "defs/a_tutorial.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "media/z_item_button.h"
#include "media/z_item_factory.h"
#include "media/z_texture.h"

using namespace popup_parts;

namespace {
// Shows tutorials as a page of the adviser and as rows on the map that lead to it. Both work on
// the game's two lists, shown_tutorials_ for unread entries and read_tutorials_ for read ones. The
// page merges the lists into entries_ when constructed; build_page moves an entry from unread to
// read once it is on screen, then updates the map's rows to match. A click on a row takes the
// other direction, opening the adviser at that row's tutorial.
bool listed(const std::vector<A_Tutorial*>& list, const A_Tutorial* t) {
  return std::find(list.begin(), list.end(), t) != list.end();
}

// Allegro needs a real font here, so a missing style or font counts as height 0.
int line_height(const Z_Font_Style* s) { return s && s->font_ ? al_get_font_line_height(s->font_) : 0; }

// A text wrapped to the width, "^" switching between the style's first and second colour; none
// without a font.
std::unique_ptr<Z_Flat_Texture> wrapped(const std::string& text, const Z_Font_Style* s, int width) {
  // Callers test for null before reading a size, so text that cannot be made takes no room of its
  // own.
  if (!s || !s->font_) return nullptr;
  auto texture = std::make_unique<Z_Flat_Texture>();
  if (!texture->create_multiline_text(text, *s, width)) return nullptr;
  return texture;
}
}  // namespace

// ---- The page ----

Adviser_Tutorial::Adviser_Tutorial(int tab) : Adviser_Panels(tab) {
  if (const Tile_Scene* map = tscene()) {
    // A copy, so moving an entry between the game's lists later does not shift the indices used
    // here.
    entries_ = map->game_.shown_tutorials_;
    entries_.insert(entries_.end(), map->game_.read_tutorials_.begin(), map->game_.read_tutorials_.end());
  }
  // Read and unread entries are mixed by load order; the sort is stable, so on a tie the unread
  // one stays first.
  std::stable_sort(entries_.begin(), entries_.end(), Z_Atom_Load_Order{});
}

std::string Adviser_Tutorial::entry_title(int i) const { return entries_[static_cast<size_t>(i)]->title_; }

// Look 1 is hovered and 2 or more is selected; otherwise the style depends on the game's unread
// list at the time of the call, so it changes once the entry has been read.
const Z_Font_Style* Adviser_Tutorial::entry_style(int i, int look) const {
  if (look == 1) return style(&A_Font::tut_menu_hover);
  if (look >= 2) return style(&A_Font::tut_menu_selected);
  const Tile_Scene* map = tscene();
  const bool unread = map && listed(map->game_.shown_tutorials_, entries_[static_cast<size_t>(i)]);
  return style(unread ? &A_Font::tut_menu_unread : &A_Font::tut_menu);
}

// No atom means the first entry. The atom must otherwise be among entries_, which the assertion
// checks.
int Adviser_Tutorial::init2button(const Z_Atom* atom) const {
  if (!atom) return 0;
  const auto it = std::find(entries_.begin(), entries_.end(), atom);
  Z_ASSERT_AS(it != entries_.end(), "[Adviser_Tutorial::init2button] Cannot find index with the given atom.");
  return static_cast<int>(it - entries_.begin());
}

void Adviser_Tutorial::on_open() {
  Tile_Scene* map = tscene();
  // Moves the guide on only if it is waiting at this very step, so opening the page at other times
  // leaves it alone.
  if (map && map->guide_manager_.is_step("open_tutorial")) map->guide_manager_.next_step(true);
}

// Replaces the shown page, marks the tutorial as read and stacks its elements down a scroll area,
// with g as the running y position. The old page goes before the checks, so an index out of range
// leaves the panel empty with page_ and shown_ null.
void Adviser_Tutorial::build_page(int i) {
  if (page_) {
    remove_child(page_);
    page_ = nullptr;
  }
  shown_ = nullptr;
  Tile_Scene* map = tscene();
  // An empty list (no tutorial came up yet) has no entry to show.
  if (!map || map->is_editor() || i < 0 || static_cast<size_t>(i) >= entries_.size()) return;
  A_Tutorial* t = entries_[static_cast<size_t>(i)];
  shown_ = t;

  // Only a page the player sees counts as read.
  const Z_Ui_Item* window = map->adviser_;
  // A page built while the window is parked, or before it is part of the window, leaves the
  // tutorial unread.
  if (window && !Tile_Scene::parked(window) && window->has_child(this)) {
    auto& unread = map->game_.shown_tutorials_;
    // An entry already read is not found here, so it is not added to the read list twice.
    if (const auto it = std::find(unread.begin(), unread.end(), t); it != unread.end()) {
      unread.erase(it);
      map->game_.read_tutorials_.push_back(t);
    }
    // Every row is deselected first, so at most the rows of this tutorial end up selected. The
    // casts require that tutorial_rows_ holds nothing but Tutorial items.
    for (Z_Ui_Item* item : map->tutorial_rows_) static_cast<Tutorial*>(item)->set_button(false);
    for (Z_Ui_Item* item : map->tutorial_rows_) {
      auto* row = static_cast<Tutorial*>(item);
      if (row->atom_ != t) continue;
      row->remove_alert();
      row->set_button(true);
    }
  }

  const float s = scale();
  const float d = static_cast<float>(adviser_body_height(map->size().y));
  const int band = static_cast<int>((d - 145.0f) * s);
  auto page = std::make_unique<Z_Ui_Item>(scaled(316.0f, 22.0f));
  auto scroll = std::make_unique<Z_Ui_Scroll_Item>(Z_Point{0, 0}, band, 20);
  scroll->bottom_margin_ = scaled(16.0f);

  const Z_Font_Style* title_style = style(&A_Font::tut_title);
  auto title = std::make_unique<Z_Ui_Text_Item>(
      Z_Point{static_cast<int>(582.0f * s * 0.5f), scaled(20.0f) + line_height(title_style) / 2}, title_style);
  title->h_align_ = align_centre;
  title->v_align_ = align_centre;
  show_text(*title, t->title_);
  // Read before the title is moved into the scroll area, after which the pointer is empty.
  const int title_height = title->text_size_.y > 0 ? title->text_size_.y : 0;
  scroll->add_child(std::move(title));
  // At scale 1 a title 30 high starts the elements at 60.
  int g = static_cast<int>(static_cast<float>(title_height + scaled(20.0f)) + 10.0f * s);

  for (const auto& [tag, text] : t->elements_) {
    int advance = 0;
    // Tags of another length are skipped; an unknown tag of two characters adds no height.
    if (tag.size() != 2) continue;
    if (tag == "h1") {
      // A heading gets 42 above and 10 below: from g 60 it starts at 102, and with a text 24 high
      // the next element starts from 136.
      g = static_cast<int>(static_cast<float>(g) + 42.0f * s);
      const Z_Font_Style* h1 = style(&A_Font::tut_h1);
      auto heading =
          std::make_unique<Z_Ui_Text_Item>(Z_Point{static_cast<int>(294.0f * s), g + line_height(h1) / 2}, h1);
      heading->h_align_ = align_centre;
      heading->v_align_ = align_centre;
      show_text(*heading, text);
      advance = static_cast<int>(static_cast<float>(std::max(heading->text_size_.y, 0)) + 10.0f * s);
      scroll->add_child(std::move(heading));
    } else if (tag == "h2") {
      g = static_cast<int>(static_cast<float>(g) + 5.0f * s);
      // The bullet between two carets takes the style's second colour.
      if (auto texture = wrapped("^\xE2\x80\xA2^ " + text, style(&A_Font::tut_h2), static_cast<int>(516.0f * s))) {
        // The height must be taken before the texture is moved away.
        advance = texture->size().y;
        scroll->add_texture(std::move(texture), {scaled(40.0f), g});
      }
    } else if (tag == "h3") {
      if (auto texture = wrapped(text, style(&A_Font::tut_h3), static_cast<int>(476.0f * s))) {
        advance = texture->size().y;
        scroll->add_texture(std::move(texture), {scaled(60.0f), g});
      }
    } else if (tag == "im") {
      // A picture that cannot be loaded was logged by the loader and takes no room.
      if (auto picture = create_string_ui_tex(text)) {
        const Z_Point size = picture->size();
        advance = size.y;
        // Centred in the page's width of 582: at scale 1 a picture 400 wide starts at x 91.
        scroll->add_texture(std::move(picture),
                            {static_cast<int>((582.0f * s - static_cast<float>(size.x)) * 0.5f), g});
      }
    }
    g += advance;
  }
  // The returned pointer is kept so that the next call can remove this page.
  page_ = add_entry_page(std::move(page), std::move(scroll), d);
}

// ---- The rows ----

Tutorial::Tutorial(int index, int width, A_Tutorial* tutorial)
    : Z_Ui_Item({0, static_cast<int>(static_cast<float>(row_pitch * index + 380) * scale())}), atom_(tutorial) {
  const float s = scale();
  auto stripe = std::make_unique<Z_Ui_Scaled_Item>(scaled(10.0f, 10.0f));
  if (const Z_Flat_Texture* picture = image(&A_Ui_Texture::tut_stripe)) {
    stripe->add_texture_ref(picture, {0, 0});
    const int w = size_of(picture).x;
    // The width is added as it stands, already in screen pixels, while the extra 80 is scaled.
    if (w > 0) stripe->scale_x_ = (80.0f * s + static_cast<float>(width)) / static_cast<float>(w);
    stripe->update_bounds();
  }
  add_child(std::move(stripe));
  set_button(false);
  add_child(picture({0, 0}, image(&A_Ui_Texture::tut_inactive)));
  auto alert = std::make_unique<Z_Ui_Masque_Item>(scaled(5.0f, 7.0f));
  if (const Ui_Masque* animation = masque(&A_Ui_Texture::tut_alert)) alert->set_masque(animation);
  alert_ = add_child(std::move(alert));
}

// Rebuilds the button instead of changing it, since a selected row has one fixed label and an
// unselected one also has a hover label.
void Tutorial::set_button(bool selected) {
  if (button_) {
    remove_child(button_);
    button_ = nullptr;
  }
  // Without an atom this binds to a temporary, which lives until the function ends, long enough
  // for the label lambda that refers to it.
  const std::string& title = atom_ ? atom_->title_ : std::string();
  auto label = [&title](Z_Font_Style A_Font::*member) {
    auto item = std::make_unique<Z_Ui_Text_Item>(Z_Point{0, 0}, style(member));
    show_text(*item, title);
    return item;
  };
  auto made = std::make_unique<Z_Button>(scaled(51.0f, 26.0f));
  if (selected)
    made->add_state(2, label(&A_Font::tut_alert_selected));
  else
    made->add_state_hover(2, label(&A_Font::tut_alert), label(&A_Font::tut_alert_selected));
  made->v_align_ = align_centre;
  made->update_bounds();
  selected_ = selected;
  button_ = add_child_as(std::move(made));
}

void Tutorial::remove_alert() {
  // Makes a repeated call harmless, as build_page may show the same tutorial again.
  if (!alert_) return;
  remove_child(alert_);
  alert_ = nullptr;
}

bool Tutorial::mouse_enter(Z_Hover_Record& rec) {
  // Passed on by hand so the label reacts to the pointer anywhere on the row; mouse_leave undoes
  // it the same way.
  if (button_) button_->mouse_enter(rec);
  return true;
}

bool Tutorial::mouse_leave(Z_Hover_Record& rec) {
  if (button_) button_->mouse_leave(rec);
  return true;
}

bool Tutorial::mouse_up(Z_Mouse_Record& rec) {
  if (rec.third != left_button_code) return true;
  Tile_Scene* map = tscene();
  if (!map) return true;
  // The adviser has to be opened before a tab can be selected, and the pointer is tested
  // afterwards in case no window came up.
  map->open_adviser();
  if (map->adviser_) map->adviser_->select_tab(Adviser::tab_tutorial, {atom_, Adviser::view_none});
  return true;
}
