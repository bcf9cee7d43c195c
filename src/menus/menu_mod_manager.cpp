// The mod manager screen: its board, the cards of every mod, the active list and the handlers
// that edit the mod manager's pending list.
#include "menus/menu_mod_manager.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_var.h"
#include "defs/a_mod.h"
#include "hud/hud_dialog.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_texture.h"
#include "menus/menu_board.h"
#include "menus/menu_content.h"
#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "shell/z_whale.h"

namespace {
// Shows all mods as cards on the left and the pending ones as rows on the right, and lets the
// player move mods between the two and reorder the rows. The lists themselves live in the mod
// manager: init draws them once, and each handler then changes the pending list there, refreshes
// the affected cards through build_mod_controls and builds the right side anew with
// rebuild_pending. Cards and rows are selected by their button state, 0 for selected and 1 for
// not. The constructor keeps a copy of the active mods setting, which cancel puts back. The
// handlers count on init having run, as they use the scroll window it creates.
float ui_s() { return v_ui_scale.float_value(); }
// c units.
int u(float c) { return scaled_length(c, ui_s()); }
// The screen height in units less c, truncated, then in pixels.
int from_bottom(float h_units, float c) { return u(std::trunc(h_units - c)); }

// A width or height of 0 leaves that direction unstretched. A picture 100 pixels wide asked to be
// 715 wide gets a scale of 7.15. Without an image the item is empty but can still be added.
std::unique_ptr<Z_Ui_Scaled_Item> stretched(Z_Point at, const Z_Flat_Texture* image, float width, float height) {
  auto item = std::make_unique<Z_Ui_Scaled_Item>(at);
  const Z_Point size = texture_size(image);
  if (width > 0 && size.x > 0) item->scale_x_ = width / static_cast<float>(size.x);
  if (height > 0 && size.y > 0) item->scale_y_ = height / static_cast<float>(size.y);
  if (image) item->add_texture_ref(image, {0, 0});
  return item;
}

// A mod's title wrapped to 200 units, its left edge at x and its middle at y.
void add_title(Z_Ui_Item& item, const std::string& title, const Z_Font_Style* style, Z_Point left_mid) {
  // Without a style, a font or a title the item is left as it is, so a card simply shows no text.
  if (!style || !style->font_ || title.empty()) return;
  auto text = std::make_unique<Z_Flat_Texture>();
  if (!text->create_styled_text(title, *style, u(200.0f))) return;
  const int height = text->size().y;
  // Half the text's height is taken off, so titles of one or several lines share the same middle:
  // 60 pixels of text about y 230 start at 200.
  item.add_texture(std::move(text), {left_mid.x, left_mid.y - height / 2});
}

// The alignment alone does not move anything that is already worked out, so the bounds are updated
// after it is set.
void centre_item_in_place(Z_Ui_Item& item) {
  item.h_align_ = align_centre;
  item.v_align_ = align_centre;
  item.update_bounds();
}

std::unique_ptr<Z_Button> arrow_button(Z_Point at, int32_t n, int32_t h, int32_t p, int32_t i, const std::string& tip) {
  auto button = std::make_unique<Z_Button>(at);
  add_image_state(*button, 3, n, h, p);
  button->add_state(4, make_texture_item({0, 0}, menu_flat_image(i)));
  // An arrow is a plain command. Unlike a card or a check box, whose state is read as an answer,
  // it should stay in the state it has.
  button->set_flag(Z_Button::flag_keep_state, true);
  button->set_tooltip(tip);
  centre_item_in_place(*button);
  return button;
}
}  // namespace

Menu_Mod_Manager::Menu_Mod_Manager(Z_Point size) : Z_Scene(size) {
  if (const A_Ui_Texture* images = menu_images()) cursor_ = menu_flat_image(images->cursor_base);
  // The copy is made before the player can change anything, since cancel restores the setting from
  // it.
  mods().saved_active_mods_ = v_active_mods.value_;
}

// The textures go before the items that borrow them; nothing draws in between.
Menu_Mod_Manager::~Menu_Mod_Manager() = default;

// The manager belongs to the application and must exist for as long as the screen does, and even
// the constructor asks for it.
Mod_Manager& Menu_Mod_Manager::mods() const {
  Z_ASSERT(whale_instance && whale_instance->mod_manager_);
  return *whale_instance->mod_manager_;
}

// Builds the screen from back to front, mostly in units of the interface scale, with the lower
// parts measured up from the bottom of the screen so that the lists take up the height in between.
void Menu_Mod_Manager::init() {
  const A_Ui_Texture* images = menu_images();
  const A_Font* styles = menu_styles();
  const float s = ui_s();
  const int w = size_.x, h = size_.y;
  const float hu = static_cast<float>(h) / s;
  // Both lists start at 193 units and end 162 above the bottom, 355 in all. At scale 1 on a screen
  // 768 high they are 413 pixels high. rebuild_pending works out the same height and must be kept
  // in step.
  const int list_height = from_bottom(hu, 355.0f);

  add_menu_background(*this);

  std::unique_ptr<Z_Flat_Texture> top = images ? create_string_ui_tex(images->mbo_board_top) : nullptr;
  std::unique_ptr<Z_Flat_Texture> bottom = images ? create_string_ui_tex(images->mbo_board_bottom) : nullptr;
  std::unique_ptr<Z_Flat_Texture> middle = images ? create_string_ui_tex(images->mbo_board_middle) : nullptr;
  // The heights are read here because the textures are moved into the board below, after which
  // these pointers are null.
  const int top_height = texture_size(top.get()).y, bottom_height = texture_size(bottom.get()).y;
  // The board's middle is 630 units from its left edge: at scale 1 on a screen 1920 wide it starts
  // at 960 - 630 = 330.
  auto board = std::make_unique<Z_Ui_Item>(Z_Point{static_cast<int>(static_cast<float>(w / 2) - 630.0f * s), 0});
  if (top) board->add_texture(std::move(top), {0, 0});
  if (bottom) board->add_texture(std::move(bottom), {0, h - bottom_height});
  if (middle) {
    auto stretch = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, top_height});
    // The middle piece fills what the top and bottom leave: on a screen 1080 high with pieces of
    // 200 and 180, a picture 100 high is stretched 7 times. Its size has to be read before the
    // texture is moved.
    stretch->scale_y_ =
        static_cast<float>(h - top_height - bottom_height) / static_cast<float>(texture_size(middle.get()).y);
    stretch->add_texture(std::move(middle), {0, 0});
    board->add_child(std::move(stretch));
  }
  board_ = add_ui_item(std::move(board));

  auto close = std::make_unique<Z_Button>(Z_Point{u(1198.0f), u(64.0f)});
  add_image_state(*close, 2, images ? images->popup_close : -1, images ? images->popup_close_h : -1,
                  images ? images->popup_close_p : -1);
  close->click_listener_ = this;
  close->click_handler_ = action_handler<Menu_Mod_Manager, &Menu_Mod_Manager::leave>();
  board_->add_child(std::move(close));
  if (styles) {
    board_->add_child(centre_item(
        make_text_item({u(622.0f), u(83.0f)}, menu_text(&A_Locale::menu_main_mod_manager), styles->menu_mbo_title)));
  }

  if (images) {
    // These pictures are loaded once and lent to every card and row, so the scene keeps them for
    // as long as those items exist. They must be loaded before build_all_mods and rebuild_pending,
    // which put their pointers into the items.
    card_ = create_string_ui_tex(images->mod_card);
    card_selected_ = create_string_ui_tex(images->mod_card_selected);
    card_stripe_black_ = create_string_ui_tex(images->mod_card_stripe_black);
    card_stripe_green_ = create_string_ui_tex(images->mod_card_stripe_green);
    stripe_ = create_string_ui_tex(images->mod_stripe);
    stripe_selected_ = create_string_ui_tex(images->mod_stripe_selected);
  }

  // The panel image counts as 8 units square, whatever its file size.
  const Z_Flat_Texture* panel_image = images ? menu_flat_image(images->popup_background_d) : nullptr;
  const float unit = static_cast<float>(u(8.0f));
  for (float x : {56.0f, 860.0f}) {
    auto panel = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{u(x), u(193.0f)});
    if (unit > 0) {
      // The x tells the panels apart: the one at 56 is 715 units wide for the cards, the one at
      // 860 is 355 wide for the rows.
      panel->scale_x_ = (x < 100.0f ? 715.0f : 355.0f) * s / unit;
      panel->scale_y_ = static_cast<float>(list_height) / unit;
    }
    if (panel_image) panel->add_texture_ref(panel_image, {0, 0});
    board_->add_child(std::move(panel));
  }

  auto all = std::make_unique<Z_Ui_Scroll_Item>(Z_Point{u(56.0f), u(193.0f)}, list_height, 10);
  all->bottom_margin_ = u(20.0f);
  all_scroll_ = board_->add_child_as(std::move(all));
  build_all_mods();

  const Z_Flat_Texture* line_a = images ? menu_flat_image(images->mod_line_a) : nullptr;
  const Z_Flat_Texture* line_b = images ? menu_flat_image(images->mod_line_b) : nullptr;
  // The lower line ends where the panels end: at scale 1, with a list 413 high and a picture 6
  // high, its y is 413 + 193 - 6 = 600.
  const int line_b_y =
      static_cast<int>(static_cast<float>(list_height) + 193.0f * s - static_cast<float>(texture_size(line_b).y));
  board_->add_child(stretched({u(56.0f), u(193.0f)}, line_a, 715.0f * s, 0));
  board_->add_child(stretched({u(56.0f), line_b_y}, line_b, 715.0f * s, 0));
  for (auto [y, image] : {std::pair{u(193.0f), line_a}, std::pair{line_b_y, line_b}}) {
    auto line = stretched({u(860.0f), y}, image, 355.0f * s, 0);
    // rebuild_pending adds its list to the board again after every change, so the order of adding
    // cannot keep these lines above it. The layers do: 1 for the list, 2 for the lines, 3 for its
    // scroll bar.
    line->layer_ = 2;
    board_->add_child(std::move(line));
  }

  auto all_bar = std::make_unique<Z_Ui_Scrollbar_Item>(Z_Point{u(770.0f), u(194.0f)});
  all_bar->draggable_ = true;
  setup_scrollbar(*board_->add_child_as(std::move(all_bar)), list_height, all_scroll_);

  if (images) {
    // Only the horizontal alignment is set, so x 407 is the middle of the separator.
    auto separator = make_texture_item({u(407.0f), from_bottom(hu, 127.0f)}, menu_flat_image(images->mod_line_c));
    separator->h_align_ = align_centre;
    separator->update_bounds();
    board_->add_child(std::move(separator));
  }
  if (styles) {
    board_->add_child(centre_item(
        make_text_item({u(416.0f), u(170.0f)}, menu_text(&A_Locale::menu_mod_all_mods), styles->menu_mod_active)));
    Z_Ui_Item* heading = board_->add_child(centre_item(
        make_text_item({u(1038.0f), u(170.0f)}, menu_text(&A_Locale::menu_mod_active_mods), styles->menu_mod_active)));
    const Game_Data* data = whale_instance ? whale_instance->game_data_.get() : nullptr;
    // The mark appears beside the heading only if the game data reports skipped mods.
    if (images && data && data->mods_skipped_) {
      const int heading_width = heading->bounds_.empty() ? 0 : heading->bounds_.width() + 1;
      // The heading is centred on 1038, so half its width plus 10 units leads just past its right
      // end: at scale 1 a heading 200 wide puts the mark at 1148.
      auto mark = make_texture_item({static_cast<int>(static_cast<float>(heading_width / 2) + 1038.0f * s + 10.0f * s),
                                     static_cast<int>(170.0f * s - 38.0f * s)},
                                    menu_flat_image(images->merr_mark));
      mark->set_tooltip(menu_text(&A_Locale::tooltip_mmpo_mod_manager));
      board_->add_child(std::move(mark));
    }
  }

  // Makes a text button centred on x, 102 units above the bottom of the screen, and hooks it to
  // the given handler.
  auto text_button = [&](float x, std::string A_Locale::*label, Z_Action_Handler handler) {
    auto button = std::make_unique<Z_Button>(Z_Point{u(x), from_bottom(hu, 102.0f)});
    add_image_state(*button, 2, images ? images->mod_button : -1, images ? images->mod_button_h : -1,
                    images ? images->mod_button_p : -1);
    // One unit cut to whole pixels: 1 at scale 1.5, and 0 below scale 1, where the label then does
    // not shift.
    const int nudge = static_cast<int>(s);
    if (styles) button->add_label(menu_text(label), styles->menu_mod_name, {0, 0}, {nudge, nudge});
    button->h_align_ = align_centre;
    button->v_align_ = align_centre;
    button->update_bounds();
    button->click_listener_ = this;
    button->click_handler_ = std::move(handler);
    board_->add_child(std::move(button));
  };
  text_button(320.0f, &A_Locale::menu_mod_cancel, action_handler<Menu_Mod_Manager, &Menu_Mod_Manager::cancel>());
  text_button(496.0f, &A_Locale::menu_mod_save, action_handler<Menu_Mod_Manager, &Menu_Mod_Manager::on_save_mods>());

  if (images) {
    auto vertical =
        stretched({u(819.0f), u(std::trunc(hu * 0.5f))}, menu_flat_image(images->mod_gradient_vertical), 0, 329.0f * s);
    centre_item_in_place(*vertical);
    board_->add_child(std::move(vertical));
    auto horizontal = stretched({u(1033.0f), from_bottom(hu, 134.0f)}, menu_flat_image(images->mod_gradient_horizontal),
                                329.0f * s, 0);
    centre_item_in_place(*horizontal);
    board_->add_child(std::move(horizontal));

    // One row of the table for each arrow: its centre, its pictures, its tooltip and its handler,
    // so that the loop below can treat all four alike.
    struct Arrow {
      Z_Point at;
      int32_t n, h, p, i;
      std::string A_Locale::*tip;
      Z_Action_Handler handler;
    };
    const Arrow arrows[] = {
        {{u(820.0f), u(std::trunc(hu * 0.5f - 47.0f))},
         images->mod_arrow_right,
         images->mod_arrow_right_h,
         images->mod_arrow_right_p,
         images->mod_arrow_right_i,
         &A_Locale::tooltip_mod_right,
         action_handler<Menu_Mod_Manager, &Menu_Mod_Manager::on_move_right>()},
        {{u(820.0f), u(std::trunc(hu * 0.5f + 47.0f))},
         images->mod_arrow_left,
         images->mod_arrow_left_h,
         images->mod_arrow_left_p,
         images->mod_arrow_left_i,
         &A_Locale::tooltip_mod_left,
         action_handler<Menu_Mod_Manager, &Menu_Mod_Manager::on_move_left>()},
        {{u(980.0f), from_bottom(hu, 135.0f)},
         images->mod_arrow_up,
         images->mod_arrow_up_h,
         images->mod_arrow_up_p,
         images->mod_arrow_up_i,
         &A_Locale::tooltip_mod_up,
         action_handler<Menu_Mod_Manager, &Menu_Mod_Manager::on_move_up>()},
        {{u(1080.0f), from_bottom(hu, 135.0f)},
         images->mod_arrow_down,
         images->mod_arrow_down_h,
         images->mod_arrow_down_p,
         images->mod_arrow_down_i,
         &A_Locale::tooltip_mod_down,
         action_handler<Menu_Mod_Manager, &Menu_Mod_Manager::on_move_down>()},
    };
    for (const Arrow& a : arrows) {
      auto button = arrow_button(a.at, a.n, a.h, a.p, a.i, menu_text(a.tip));
      button->click_listener_ = this;
      button->click_handler_ = a.handler;
      board_->add_child(std::move(button));
    }
  }

  if (styles) {
    auto notice = make_ui_text_item({u(407.0f), from_bottom(hu, 144.0f)}, styles->menu_mod_name);
    notice->set_colour(1);
    // Without styles this stays null and show_notice does nothing, so the handlers can call it
    // freely.
    notice_ = board_->add_child_as(std::move(notice));
    board_->add_child(centre_item(make_text_item({u(1033.0f), from_bottom(hu, 96.0f)},
                                                 menu_text(&A_Locale::menu_mod_prority), styles->menu_mod_name)));
  }

  // Comes last, since the rows need the board, the stripe pictures and the thumbnails that
  // build_all_mods made.
  rebuild_pending();
}

void Menu_Mod_Manager::show_notice(const std::string& text) {
  if (!notice_) return;
  notice_->set_text(text);
  // The line stays centred on its point whatever its length.
  const float hu = static_cast<float>(size_.y) / ui_s();
  const Z_Point size = notice_->text_size_;
  board_->set_child_position(notice_, Z_Point{u(407.0f) - size.x / 2, from_bottom(hu, 144.0f) - size.y / 2});
}

// Returns a new square with the whole picture in its middle and black around it, or null if the
// side is not positive or the bitmap cannot be made.
std::unique_ptr<Z_Flat_Texture> Menu_Mod_Manager::fitted_square(const Z_Flat_Texture& picture, int side) {
  auto square = std::make_unique<Z_Flat_Texture>();
  if (side <= 0 || !square->create({side, side})) return nullptr;
  const Z_Point size = picture.size();
  // The 1 in the maximum means that pictures are shrunk but not enlarged. For a side of 200, a
  // picture of 400 by 200 gives k = 2 and is drawn 200 by 100 at (0, 50), while one of 100 by 50
  // keeps its size and lands at (50, 75).
  const float k = std::max({static_cast<float>(size.x) / static_cast<float>(side),
                            static_cast<float>(size.y) / static_cast<float>(side), 1.0f});
  const int width = static_cast<int>(static_cast<float>(size.x) / k);
  const int height = static_cast<int>(static_cast<float>(size.y) / k);
  // Allegro draws to one current target, so the earlier one is remembered and set again below.
  // Otherwise later drawing would land in this square.
  ALLEGRO_BITMAP* old = al_get_target_bitmap();
  square->set_as_target();
  al_clear_to_color(al_map_rgb(0, 0, 0));
  al_draw_scaled_bitmap(picture.bitmap_, 0, 0, static_cast<float>(size.x), static_cast<float>(size.y),
                        static_cast<float>((side - width) / 2), static_cast<float>((side - height) / 2),
                        static_cast<float>(size.x) / k, static_cast<float>(size.y) / k, 0);
  if (old) al_set_target_bitmap(old);
  return square;
}

// Fills several lists side by side, and position i means the same mod in each of them and in
// all_mods_. So every turn of the loop must add exactly one entry to each list, null where there
// is nothing.
void Menu_Mod_Manager::build_all_mods() {
  const A_Font* styles = menu_styles();
  const float s = ui_s();
  const std::vector<Mod_Entry>& all = mods().all_mods_;
  for (size_t i = 0; i < all.size(); ++i) {
    const Mod_Entry& mod = all[i];
    const std::string path = mod.folder + "preview.png";
    std::unique_ptr<Z_Flat_Texture> preview, thumbnail;
    // A missing file and an unreadable one are logged differently, but neither keeps the mod off
    // the screen: its preview and thumbnail are just null.
    if (al_filename_exists(path.c_str())) {
      // The full picture is needed only for the two reduced copies and is released at the end of
      // this block.
      Z_Flat_Texture picture;
      if (picture.load(path)) {
        preview = fitted_square(picture, u(200.0f));
        thumbnail = fitted_square(picture, u(60.0f));
      } else {
        z_error() << "Cannot load mod preview image [" << path << "].";
      }
    } else {
      z_error() << "Preview image file [" << path << "] does not exist.";
    }
    previews_.push_back(std::move(preview));
    thumbnails_.push_back(std::move(thumbnail));

    // Three cards to a row: mod 4 is in column 1 of row 1, at scale 1 at x 231 + 19 = 250 and y
    // 264 + 9 = 273.
    const int column = static_cast<int>(i % 3), row = static_cast<int>(i / 3);
    const Z_Point at{static_cast<int>(231.0f * s * static_cast<float>(column) + 19.0f * s),
                     static_cast<int>(264.0f * s * static_cast<float>(row) + 9.0f * s)};
    const std::string title = mod.atom ? mod.atom->title_ : mod.name;
    // Each call makes a new item with its own title texture but a borrowed background, as every
    // look of the card needs an item of its own.
    auto look = [&](const Z_Flat_Texture* background, Z_Font_Style A_Font::*style) {
      auto item = make_texture_item({0, 0}, background);
      add_title(*item, title, styles ? &(styles->*style) : nullptr, {u(9.0f), u(230.0f)});
      return item;
    };
    auto card = std::make_unique<Z_Button>(at);
    card->add_state_hover(1, look(card_.get(), &A_Font::menu_mod_name),
                          look(card_.get(), &A_Font::menu_mod_name_hover));
    card->add_state_hover(0, look(card_selected_.get(), &A_Font::menu_mod_name),
                          look(card_selected_.get(), &A_Font::menu_mod_name_hover));
    // The id names the list a card belongs to, 0 here and 1 for the pending rows, and
    // on_clear_selection reads it.
    card->action_.id = 0;
    card->click_listener_ = this;
    card->click_handler_ = action_handler<Menu_Mod_Manager, &Menu_Mod_Manager::on_clear_selection>();
    all_cards_.push_back(all_scroll_->add_child_as(std::move(card)));

    auto overlay = std::make_unique<Z_Ui_Item>(at);
    // The plain pointer is taken before the overlay is moved into the scroll item. The empty slots
    // for stripe and box must also be there before build_mod_controls, which looks them up by
    // index.
    card_overlays_.push_back(overlay.get());
    card_stripes_.push_back(nullptr);
    card_boxes_.push_back(nullptr);
    build_mod_controls(i);
    all_scroll_->add_child(std::move(overlay));
  }
}

// The first call for a mod builds its preview, stripe, check box and type mark. Later calls find
// the box already there and only bring the stripe and the box in line with the pending list, so
// call it after that list has changed, not before.
void Menu_Mod_Manager::build_mod_controls(size_t all_idx) {
  const A_Ui_Texture* images = menu_images();
  const Mod_Entry& mod = mods().all_mods_[all_idx];
  const std::vector<Mod_Entry>& pending = mods().pending_mods_;
  const bool active =
      std::any_of(pending.begin(), pending.end(), [&](const Mod_Entry& p) { return p.index == mod.index; });
  const Z_Flat_Texture* stripe_image = active ? card_stripe_green_.get() : card_stripe_black_.get();
  Z_Ui_Item* overlay = card_overlays_[all_idx];

  if (Z_Button* box = card_boxes_[all_idx]) {
    Z_Ui_Item* stripe = card_stripes_[all_idx];
    // The old stripe is taken off first, or the green and black ones would pile up with each
    // change.
    stripe->clear_textures();
    if (stripe_image) stripe->add_texture_ref(stripe_image, {0, 0});
    box->set_state(active ? 0 : 1);
    return;
  }

  if (const Z_Flat_Texture* preview = previews_[all_idx].get()) overlay->add_texture_ref(preview, {u(8.0f), u(9.0f)});
  auto stripe = std::make_unique<Z_Ui_Item>(Z_Point{u(8.0f), u(9.0f)});
  if (stripe_image) stripe->add_texture_ref(stripe_image, {0, 0});
  card_stripes_[all_idx] = overlay->add_child(std::move(stripe));

  auto box = std::make_unique<Z_Button>(Z_Point{u(14.0f), u(14.0f)});
  add_image_state(*box, 1, images ? images->mod_check_inactive : -1, images ? images->mod_check_inactive_h : -1,
                  images ? images->mod_check_inactive_p : -1);
  add_image_state(*box, 0, images ? images->mod_check_active : -1, images ? images->mod_check_active_h : -1,
                  images ? images->mod_check_active_p : -1);
  box->set_tooltip(menu_text(&A_Locale::tooltip_mod_activate));
  box->set_state(active ? 0 : 1);
  // on_toggle_active uses this id as a position in all_mods_ and also to find the mod in the
  // pending list, so a mod's index must equal its place in all_mods_.
  box->action_.id = mod.index;
  box->click_listener_ = this;
  box->click_handler_ = action_handler<Menu_Mod_Manager, &Menu_Mod_Manager::on_toggle_active>();
  card_boxes_[all_idx] = overlay->add_child_as(std::move(box));

  // A type outside this range gets no mark. Within it, whatever is neither local nor developer is
  // shown as Steam.
  if (images && mod.type >= mod_type_local && mod.type <= mod_type_steam) {
    const int32_t image = mod.type == mod_type_local       ? images->mod_local
                          : mod.type == mod_type_developer ? images->mod_developer
                                                           : images->mod_steam;
    std::string A_Locale::*tip = mod.type == mod_type_local       ? &A_Locale::tooltip_mod_type_local
                                 : mod.type == mod_type_developer ? &A_Locale::tooltip_mod_type_developer
                                                                  : &A_Locale::tooltip_mod_type_steam;
    auto mark = make_texture_item(Z_Point{u(205.0f), u(24.0f)}, menu_flat_image(image));
    mark->h_align_ = align_right;
    mark->v_align_ = align_centre;
    mark->update_bounds();
    mark->set_tooltip(menu_text(tip));
    overlay->add_child(std::move(mark));
  }
}

// Replaces the whole right-hand list with one made from the manager's pending mods. Selection and
// scroll position are lost, so callers that want them kept must save and restore them. It is
// reached from init, the check boxes and the arrows, and not from a row's own click, which would
// remove the row being clicked.
void Menu_Mod_Manager::rebuild_pending() {
  const A_Font* styles = menu_styles();
  const float s = ui_s();
  const float hu = static_cast<float>(size_.y) / s;
  const int list_height = from_bottom(hu, 355.0f);
  // These pointers lead to rows inside the window that is about to be removed, so they are dropped
  // first.
  pending_cards_.clear();
  if (pending_scroll_) board_->remove_child(pending_scroll_);
  if (pending_scrollbar_) board_->remove_child(pending_scrollbar_);

  auto window = std::make_unique<Z_Ui_Scroll_Item>(Z_Point{u(860.0f), u(193.0f)}, list_height, 10);
  window->bottom_margin_ = u(20.0f);
  window->layer_ = 1;
  pending_scroll_ = board_->add_child_as(std::move(window));

  const std::vector<Mod_Entry>& pending = mods().pending_mods_;
  for (size_t j = 0; j < pending.size(); ++j) {
    const Mod_Entry& mod = pending[j];
    const std::string title = mod.atom ? mod.atom->title_ : mod.name;
    const size_t index = static_cast<size_t>(mod.index);
    // A negative index becomes a huge number in the cast above, so this one comparison catches
    // both ends, and the row is then shown without a thumbnail.
    const Z_Flat_Texture* thumbnail = index < thumbnails_.size() ? thumbnails_[index].get() : nullptr;
    auto look = [&](const Z_Flat_Texture* background, Z_Font_Style A_Font::*style) {
      auto item = make_texture_item({0, 0}, background);
      if (thumbnail) item->add_texture_ref(thumbnail, {u(4.0f), u(4.0f)});
      add_title(*item, title, styles ? &(styles->*style) : nullptr, {u(92.0f), u(35.0f)});
      return item;
    };
    auto row =
        std::make_unique<Z_Button>(Z_Point{u(12.0f), static_cast<int>(74.0f * s * static_cast<float>(j) + 9.0f * s)});
    row->add_state_hover(1, look(stripe_.get(), &A_Font::menu_mod_name),
                         look(stripe_.get(), &A_Font::menu_mod_name_hover));
    row->add_state_hover(0, look(stripe_selected_.get(), &A_Font::menu_mod_name),
                         look(stripe_selected_.get(), &A_Font::menu_mod_name_hover));
    row->action_.id = 1;
    row->click_listener_ = this;
    row->click_handler_ = action_handler<Menu_Mod_Manager, &Menu_Mod_Manager::on_clear_selection>();
    pending_cards_.push_back(pending_scroll_->add_child_as(std::move(row)));
  }

  auto bar = std::make_unique<Z_Ui_Scrollbar_Item>(Z_Point{u(1215.0f), u(194.0f)});
  bar->draggable_ = true;
  bar->layer_ = 3;
  pending_scrollbar_ = board_->add_child_as(std::move(bar));
  // The bar is tied to the window it scrolls, which is why both are replaced together.
  setup_scrollbar(*pending_scrollbar_, list_height, pending_scroll_);
}

// Returns false when the manager refuses the mod, and then nothing on the screen has changed. With
// rebuild false the caller can add several mods and must call rebuild_pending once itself.
bool Menu_Mod_Manager::enable_mod(size_t all_idx, bool rebuild) {
  if (!mods().add_pending(all_idx)) return false;
  build_mod_controls(all_idx);
  if (rebuild) rebuild_pending();
  return true;
}

void Menu_Mod_Manager::disable_mod(size_t pending_idx, bool rebuild) {
  Z_ASSERT_AS(pending_idx < mods().pending_mods_.size(), "pending_idx < pending_mods_.size()");
  // The card's index and the scroll offset are read now, because the removal takes the entry away
  // and the rebuild replaces the window.
  const size_t all_idx = static_cast<size_t>(mods().pending_mods_[pending_idx].index);
  const int offset = pending_scroll_ ? pending_scroll_->scroll_offset_ : 0;
  mods().remove_pending(pending_idx);
  // Has to follow the removal, as the card's stripe and box are worked out from the pending list.
  build_mod_controls(all_idx);
  if (rebuild) {
    rebuild_pending();
    // The new window starts at the top, so scrolling by the old offset brings the player back to
    // the same place.
    pending_scroll_->scroll_by(offset);
  }
}

// Returns positions in rising order, which on_move_left depends on when it walks them backwards.
std::vector<int32_t> Menu_Mod_Manager::selected(const std::vector<Z_Button*>& buttons) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i]->current_key() == 0) out.push_back(static_cast<int32_t>(i));
  return out;
}

void Menu_Mod_Manager::on_clear_selection(Z_Button_Action& action) {
  // Selecting in one list clears the other, so the arrows have a selection on one side at a time.
  // Several items in the same list can stay selected together.
  for (Z_Button* other : action.id == 0 ? pending_cards_ : all_cards_) other->set_state(1);
}

void Menu_Mod_Manager::on_toggle_active(Z_Button_Action& action) {
  const size_t all_idx = static_cast<size_t>(action.id);
  // The key is the state the box has after the click, so 0 means the player has just ticked it.
  if (action.key == 0) {
    if (!enable_mod(all_idx, true)) {
      // The box has already switched to ticked, so a refusal must set it back to agree with the
      // pending list.
      if (action.button) action.button->set_state(1);
      show_notice(menu_text(&A_Locale::menu_mod_same_name));
      return;
    }
  } else {
    const std::vector<Mod_Entry>& pending = mods().pending_mods_;
    const auto at =
        std::find_if(pending.begin(), pending.end(), [&](const Mod_Entry& p) { return p.index == action.id; });
    // A mod that is not pending needs no removal, so neither the notice nor changed_ is touched.
    if (at == pending.end()) return;
    disable_mod(static_cast<size_t>(at - pending.begin()), true);
  }
  show_notice(menu_text(&A_Locale::menu_mod_restart));
  changed_ = true;
}

void Menu_Mod_Manager::on_move_left(Z_Button_Action&) {
  const int offset = pending_scroll_->scroll_offset_;
  const std::vector<int32_t> rows = selected(pending_cards_);
  if (rows.empty()) return;
  // Rows are removed from the last to the first, so those still to go keep their positions. With
  // rows 1 and 3 selected, removing 1 first would move the other to 2. The list is rebuilt once,
  // after the loop.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) disable_mod(static_cast<size_t>(*it), false);
  rebuild_pending();
  pending_scroll_->scroll_by(offset);
  show_notice(menu_text(&A_Locale::menu_mod_restart));
  changed_ = true;
}

void Menu_Mod_Manager::on_move_right(Z_Button_Action&) {
  // The selection is read before the next line clears it.
  const std::vector<int32_t> cards = selected(all_cards_);
  for (Z_Button* card : all_cards_) card->set_state(1);
  bool accepted = false, refused = false;
  for (int32_t i : cards) {
    if (enable_mod(static_cast<size_t>(i), false))
      accepted = true;
    else
      refused = true;
  }
  if (accepted) {
    rebuild_pending();
    show_notice(menu_text(&A_Locale::menu_mod_restart));
    changed_ = true;
  }
  // This comes after the restart notice and replaces it, so when some mods are accepted and others
  // refused, the player sees the refusal. The accepted ones still count as a change.
  if (refused) show_notice(menu_text(&A_Locale::menu_mod_same_name));
}

// Moves the selected rows one way and returns whether anything changed. With no selection, or when
// the manager reports no move, the list, the notice and changed_ stay as they were.
bool Menu_Mod_Manager::move_rows(bool up) {
  const int offset = pending_scroll_->scroll_offset_;
  const std::vector<int32_t> rows = selected(pending_cards_);
  if (rows.empty()) return false;
  std::vector<int32_t> moved;
  if (!mods().move_pending(moved, rows, up)) return false;
  // The setting follows the new order at once, so that Save keeps it as it keeps any change.
  mods().mod_label();
  rebuild_pending();
  pending_scroll_->scroll_by(offset);
  // The rebuilt rows all start unselected. Selecting the moved ones at their new positions lets
  // the player press the same arrow again to carry them further.
  for (int32_t row : moved) pending_cards_[static_cast<size_t>(row)]->set_state(0);
  show_notice(menu_text(&A_Locale::menu_mod_restart));
  changed_ = true;
  return true;
}

void Menu_Mod_Manager::on_move_up(Z_Button_Action&) { move_rows(true); }

void Menu_Mod_Manager::on_move_down(Z_Button_Action&) { move_rows(false); }

// The close button and Escape both come here. With nothing changed the screen closes at once,
// otherwise a dialog offers saving or cancelling. While that dialog is open further calls do
// nothing, so a second one cannot be stacked on it.
void Menu_Mod_Manager::leave(Z_Button_Action&) {
  if (dialog_) return;
  if (!changed_) {
    if (whale_instance) whale_instance->request_scene(code_main_menu);
    return;
  }
  // Either answer ends the scene, so the question is never closed.
  dialog_ = add_ui_item_as(
      std::make_unique<HUD_Dialog_Ui>(menu_text(&A_Locale::menu_set_close_dialog), this,
                                      action_handler<Menu_Mod_Manager, &Menu_Mod_Manager::on_save_mods>(),
                                      action_handler<Menu_Mod_Manager, &Menu_Mod_Manager::cancel>(), size_));
}

// Only leaves the screen: edits go to the manager as they are made, so there is nothing to collect
// here.
void Menu_Mod_Manager::on_save_mods(Z_Button_Action&) {
  if (whale_instance) whale_instance->request_scene(code_main_menu);
}

void Menu_Mod_Manager::cancel(Z_Button_Action&) {
  // The saved setting is put back first, then activate_mods is run with the pending list, and only
  // after both does the scene ask for the main menu.
  v_active_mods.set(mods().saved_active_mods_);
  mods().activate_mods(mods().pending_mods_);
  if (whale_instance) whale_instance->request_scene(code_main_menu);
}

bool Menu_Mod_Manager::on_key_up(Z_Key_Record& rec) {
  // The base scene gets the key first, and Escape leaves only if it was not used there. The result
  // is true in every case, so no key released here is reported as unhandled.
  if (!Z_Scene::on_key_up(rec) && rec.code == ALLEGRO_KEY_ESCAPE) {
    Z_Button_Action none{0, 0, nullptr, 0, nullptr};
    leave(none);
  }
  return true;
}
