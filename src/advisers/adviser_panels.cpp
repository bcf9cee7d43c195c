// The list half of the objectives and tutorial pages: entry buttons with shortened titles, the
// step buttons, and keeping exactly one entry selected.
#include "advisers/adviser_panels.h"

#include <allegro5/allegro_font.h>

#include <algorithm>

#include "advisers/adviser_tab.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "media/z_font.h"
#include "media/z_item_advanced.h"

using namespace popup_parts;

namespace {
int body_height() { return adviser_body_height(tscene() ? tscene()->size().y : 0); }

// The stretch is the wanted size over the on-screen size of 8 units: at scale 1, a width of 285
// gives 285 / 8 = 35.625. The test on unit avoids a division by zero when a very small scale
// rounds 8 units down to nothing.
std::unique_ptr<Z_Ui_Scaled_Item> background(Z_Point at, float width, float height) {
  auto item = std::make_unique<Z_Ui_Scaled_Item>(at);
  if (const Z_Flat_Texture* picture = image(&A_Ui_Texture::popup_background_c)) {
    item->add_texture_ref(picture, {0, 0});
    const float unit = static_cast<float>(scaled(8.0f));
    if (unit > 0.0f) {
      item->scale_x_ = width / unit;
      item->scale_y_ = height / unit;
    }
    item->update_bounds();
  }
  return item;
}

// One look of an entry button: its picture with the title at its left, centred on its middle.
// The entry's look: its background and its title, shortened from the whole title when too long.
std::unique_ptr<Z_Ui_Item> entry_look(int32_t A_Ui_Texture::*member, const std::string& title,
                                      const std::string& whole, const Z_Font_Style* style) {
  const Z_Flat_Texture* back = image(member);
  auto item = picture({0, 0}, back);
  auto label = std::make_unique<Z_Ui_Text_Item>(Z_Point{scaled(20.0f), size_of(back).y / 2 - 2}, style);
  label->v_align_ = align_centre;
  show_text(*label, title);
  label->texture_.whole_text_ = whole;
  item->add_child(std::move(label));
  return item;
}
}  // namespace

// The buttons take their number, titles and styles from the derived class, so its entries must be
// ready before this call; entries added later get no button. Nothing is selected yet: every button
// starts in state 1, and select_entry() must follow to open a page.
void Adviser_Panels::build_list(const Z_Atom* atom) {
  const float s = scale();
  const float d = static_cast<float>(body_height());
  add_child(background({scaled(18.0f), scaled(60.0f)}, 285.0f * s, (d - 211.0f) * s));
  add_child(background({scaled(316.0f), scaled(22.0f)}, 582.0f * s, (d - 145.0f) * s));

  auto list = std::make_unique<Z_Ui_Scroll_Item>(scaled(18.0f, 60.0f), static_cast<int>((d - 211.0f) * s), 10);
  list->bottom_margin_ = scaled(12.0f);
  menu_buttons_.clear();
  // The list owns the buttons and menu_buttons_ only points at them. A button's index here is its
  // entry's index, which show_entry() and current_entry() depend on.
  for (int i = 0; i < entry_count(); ++i) menu_buttons_.push_back(list->add_child_as(add_entry_button(i, 0)));
  list->update_extent();
  menu_scroll_ = add_child_as(std::move(list));

  add_child(picture(scaled(8.0f, 60.0f), image(&A_Ui_Texture::advp_line_small_top)));
  // The list starts at 60 and is d - 211 high, so this line, placed at d - 211 + 51, covers its
  // last 9 units. For a body 600 high at scale 1 the list ends at 449 and the line starts at 440.
  add_child(picture({scaled(8.0f), static_cast<int>((d - 211.0f) * s + 51.0f * s)},
                    image(&A_Ui_Texture::advp_line_small_bottom)));

  // Both step buttons share one handler; the action value carries the direction, which
  // on_step_button() adds to the current index.
  auto step = [this](Z_Point at, int32_t A_Ui_Texture::*n, int32_t A_Ui_Texture::*h, int32_t A_Ui_Texture::*p,
                     int delta) {
    auto made = button(at, n, h, p, this, action_handler<Adviser_Panels, &Adviser_Panels::on_step_button>());
    made->action_.value = delta;
    add_child(std::move(made));
  };
  step(scaled(110.0f, 29.0f), &A_Ui_Texture::advp_arrow_up, &A_Ui_Texture::advp_arrow_up_h,
       &A_Ui_Texture::advp_arrow_up_p, -1);
  step({scaled(110.0f), static_cast<int>((d - 211.0f) * s + 59.0f * s)}, &A_Ui_Texture::advp_arrow_down,
       &A_Ui_Texture::advp_arrow_down_h, &A_Ui_Texture::advp_arrow_down_p, 1);
  // The atom is only kept here; select_entry() turns it into an index.
  selected_atom_ = atom;
}

std::unique_ptr<Z_Button> Adviser_Panels::add_entry_button(int i, int y_offset) {
  const float s = scale();
  const std::string whole = entry_title(i);
  std::string title = whole;
  const Z_Font_Style* normal = entry_style(i, 0);
  // The width is measured in the normal look's font alone, and the other three looks reuse the
  // same shortened text. Without a style or font there is nothing to measure with, and the title
  // stays whole.
  if (normal && normal->font_ && static_cast<float>(al_get_text_width(normal->font_, title.c_str())) > 250.0f * s)
    title = ellipsize_text(title, *normal, static_cast<int>(250.0f * s));

  // Entries stand 44 units apart after a margin of 20, so entry 3 sits at 152 at scale 1. The
  // offset is 0 while the list is first built and the scroll offset when show_entry() replaces a
  // button.
  auto made = std::make_unique<Z_Button>(
      Z_Point{scaled(8.0f), static_cast<int>(44.0f * s * static_cast<float>(i) + 20.0f * s) + y_offset});
  // State 1 is the unselected look and state 0 the selected one; current_entry() finds the
  // selection by looking for key 0.
  made->add_state_hover(1, entry_look(&A_Ui_Texture::advp_not_selected, title, whole, normal),
                        entry_look(&A_Ui_Texture::advp_not_selected, title, whole, entry_style(i, 1)));
  made->add_state_hover(0, entry_look(&A_Ui_Texture::advp_selected, title, whole, entry_style(i, 2)),
                        entry_look(&A_Ui_Texture::advp_selected, title, whole, entry_style(i, 3)));
  made->set_state(1);
  // A shortened title is read whole in the entry's tooltip.
  if (title != whole) made->set_tooltip(whole);
  made->action_.value = i;
  made->click_listener_ = this;
  made->click_handler_ = action_handler<Adviser_Panels, &Adviser_Panels::on_entry_button>();
  return made;
}

// The first entry goes through the same handler as a click, so its page and button are set up in
// the same way.
void Adviser_Panels::select_entry() {
  const int k = init2button(selected_atom_);
  Z_Button_Action action;
  action.value = k;
  on_entry_button(action);
}

void Adviser_Panels::show_entry(int i) {
  if (menu_buttons_.empty()) return;
  for (size_t j = 0; j < menu_buttons_.size(); ++j) menu_buttons_[j]->set_state(static_cast<int>(j) == i ? 0 : 1);
  Z_ASSERT_AS(menu_scroll_, "menu_scroll_");
  // The states are already set at this point, so an index outside the list leaves every button
  // unselected and rebuilds none.
  if (i < 0 || static_cast<size_t>(i) >= menu_buttons_.size()) return;
  // From here until the new button is stored, the slot in menu_buttons_ still holds the removed
  // button's pointer, so nothing in between may read it.
  menu_scroll_->remove_child(menu_buttons_[static_cast<size_t>(i)]);
  // The list's content has moved by its scroll offset; the new button lands among the others.
  auto rebuilt = add_entry_button(i, menu_scroll_->scroll_offset_);
  Z_Button* fresh = menu_scroll_->add_child_as(std::move(rebuilt));
  fresh->set_state(0);
  menu_buttons_[static_cast<size_t>(i)] = fresh;
  menu_scroll_->update_extent();
  // A button without pictures (a map with no catalogues) has nothing to bring into view.
  if (!fresh->bounds_.empty()) menu_scroll_->scroll_to_item(fresh, scaled(10.0f));
}

void Adviser_Panels::on_entry_button(Z_Button_Action& action) {
  // The page comes first because show_entry() asks for the title and style again when it rebuilds
  // the button.
  build_page(action.value);
  show_entry(action.value);
}

int Adviser_Panels::current_entry() const {
  for (size_t j = 0; j < menu_buttons_.size(); ++j)
    if (menu_buttons_[j]->current_key() == 0) return static_cast<int>(j);
  return 0;
}

void Adviser_Panels::on_step_button(Z_Button_Action& action) {
  const int target = current_entry() + action.value;
  // Steps stop at both ends and do not wrap: with 5 entries, going down from index 4 gives 5 and
  // is ignored.
  if (target < 0 || target >= static_cast<int>(menu_buttons_.size())) return;
  build_page(target);
  show_entry(target);
}

// The caller's scroll area must already hold its rows, since its extent is measured here, before
// it moves into the page. The page then owns it, and area stays as the pointer the scroll bar
// needs. The d given must be the one the caller sized the scroll area with.
Z_Ui_Item* Adviser_Panels::add_entry_page(std::unique_ptr<Z_Ui_Item> page, std::unique_ptr<Z_Ui_Scroll_Item> scroll,
                                          float d) {
  const float s = scale();
  const int band = static_cast<int>((d - 145.0f) * s);
  scroll->update_bounds();
  scroll->update_extent();
  Z_Ui_Scroll_Item* area = page->add_child_as(std::move(scroll));
  page->add_child(picture({scaled(-19.0f), 0}, image(&A_Ui_Texture::advp_line_big_top)));
  page->add_child(picture({scaled(-19.0f), static_cast<int>((d - 145.0f) * s - 9.0f * s)},
                          image(&A_Ui_Texture::advp_line_big_bottom)));
  add_page_scrollbar(*page, {scaled(580.0f), 0}, band, area);
  return add_child(std::move(page));
}
