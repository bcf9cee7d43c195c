// The save list board shared by the load and save screens, and the two screens' own parts.
#include "menus/menu_ls_scene.h"

#include <allegro5/allegro_font.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_signals.h"
#include "core/z_text_utils.h"
#include "core/z_var.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"
#include "defs/a_mission.h"
#include "game/tile_scene.h"
#include "media/z_font.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_item_input.h"
#include "media/z_texture.h"
#include "menus/menu_back.h"
#include "menus/menu_board.h"
#include "menus/menu_content.h"
#include "platform/platform_manager.h"
#include "sets/game_data.h"
#include "shell/z_whale.h"

namespace {
// Runs the list of saves that the load and save screens share. init builds the board and calls
// fill_saves, which reads the devices, filters and sorts the saves and makes one row button for
// each; saves_, rows_ and selected_position_ use the same index and are renewed together. A
// selected row and a typed name exclude each other, and both drive the action buttons between key
// 3 (usable) and key 4 (inactive). Deleting and overwriting go through a confirmation box whose
// value tells on_confirm what to do, after which the list is filled again.
constexpr int right_button_code = 229;

int sc(float c) { return scaled_length(c, v_ui_scale.float_value()); }

bool has_storage() {
  // The manager is asked only once it is known to exist. fill_saves lists cloud saves, and init
  // shows the cloud box, only when this holds.
  return whale_instance && whale_instance->platform_manager_ && whale_instance->platform_device_ &&
         whale_instance->platform_manager_->storage_supported();
}

// A one-line text bitmap in the style's first colour; null without a style or font.
std::unique_ptr<Z_Flat_Texture> text_picture(const std::string& text, const Z_Font_Style* style) {
  // Empty text counts as no picture too, so callers simply add nothing.
  if (!style || !style->font_ || text.empty()) return nullptr;
  auto picture = std::make_unique<Z_Flat_Texture>();
  if (!picture->create_text(text, style->font_, style->colors_[0])) return nullptr;
  return picture;
}

// A button look: the image with the text centred on it.
std::unique_ptr<Z_Ui_Item> labelled_look(const Z_Flat_Texture* image, const std::string& text,
                                         const Z_Font_Style* style, Z_Point nudge = {0, 0}) {
  auto item = make_texture_item({0, 0}, image);
  if (auto label = text_picture(text, style)) {
    // The label's size is read before the label is moved away. A text of 80x20 on an image of
    // 200x40 goes to (60, 10), or (61, 11) with a nudge of one pixel.
    const Z_Point box = texture_size(image), size = label->size();
    item->add_texture(std::move(label), Z_Point{(box.x - size.x) / 2, (box.y - size.y) / 2} + nudge);
  }
  return item;
}

void centre(Z_Ui_Item& item) {
  item.h_align_ = align_centre;
  item.v_align_ = align_centre;
  item.update_bounds();
}

// A check box of the board: key 1 unticked, key 0 ticked, key 1 added first.
std::unique_ptr<Z_Button> make_check_box(Z_Point at, bool ticked) {
  auto box = std::make_unique<Z_Button>(at);
  const A_Ui_Texture* images = menu_images();
  add_image_state(*box, 1, images ? images->ls_checkbox_inactive : -1, images ? images->ls_checkbox_inactive_h : -1,
                  images ? images->ls_checkbox_inactive_p : -1);
  add_image_state(*box, 0, images ? images->ls_checkbox_active : -1, images ? images->ls_checkbox_active_h : -1,
                  images ? images->ls_checkbox_active_p : -1);
  // Key 0 means ticked, the reverse of the usual 0 and 1; chosen_device and toggle_quick_auto test
  // for 0 accordingly.
  box->set_state(ticked ? 0 : 1);
  return box;
}

bool hidden_ring_save(const std::string& name) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // "autosave_3" is hidden, "my autosave_3" is not.
  return name.rfind("autosave_", 0) == 0 || name.rfind("quicksave_", 0) == 0;
}

// The save time as the locale's 100-nanosecond ticks since 1970.
int64_t save_ticks(const Save_Info& save) {
  // Cut to whole seconds before the multiplication: 90.7 seconds become 900,000,000 ticks.
  return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(save.time.time_since_epoch()).count()) *
         10'000'000;
}
}  // namespace

Menu_Ls_Scene::Menu_Ls_Scene(Z_Point size) : Z_Scene(size) {
  if (const A_Ui_Texture* images = menu_images()) cursor_ = menu_flat_image(images->cursor_base);
}

// Calls virtual functions such as title_text and bottom_board_image, so it must run on the
// complete object and not from the base constructor.
void Menu_Ls_Scene::init() {
  const A_Ui_Texture* images = menu_images();
  const A_Font* styles = menu_styles();
  const int w = size_.x, h = size_.y;

  add_menu_background(*this);

  std::unique_ptr<Z_Flat_Texture> top = images ? load_scaled_picture(images->ls_board_top) : nullptr;
  std::unique_ptr<Z_Flat_Texture> bottom = load_scaled_picture(bottom_board_image());
  std::unique_ptr<Z_Flat_Texture> middle = images ? load_scaled_picture(images->ls_board_middle) : nullptr;
  const int top_height = texture_size(top.get()).y;
  bottom_height_ = texture_size(bottom.get()).y;
  // At least 900 units wide, so the layout holds when the top picture is missing. At scale 1 on a
  // display 1920 wide, an 880 wide top picture still gives a panel at 960 - 450 = 510.
  const int board_width = std::max(texture_size(top.get()).x, sc(900.0f));
  const int hb = bottom_height_;

  auto panel = std::make_unique<Z_Ui_Item>(Z_Point{w / 2 - board_width / 2, 0});
  if (top) panel->add_texture(std::move(top), {0, 0});
  if (bottom) panel->add_texture(std::move(bottom), {0, h - hb});
  if (middle) {
    auto stretch = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, top_height});
    // The middle piece is stretched over the gap between top and bottom: with a height of 1080, a
    // top of 300, a bottom of 280 and a middle 10 high, the factor is 50. Its size must be read
    // before the texture is moved into the item.
    stretch->scale_y_ = static_cast<float>(h - hb - top_height) / static_cast<float>(texture_size(middle.get()).y);
    stretch->add_texture(std::move(middle), {0, 0});
    panel->add_child(std::move(stretch));
  }
  panel_ = add_ui_item(std::move(panel));

  auto close = std::make_unique<Z_Button>(Z_Point{sc(763.0f), sc(70.0f)});
  add_image_state(*close, 2, images ? images->popup_close : -1, images ? images->popup_close_h : -1,
                  images ? images->popup_close_p : -1);
  close->click_listener_ = this;
  close->click_handler_ = action_handler<Menu_Ls_Scene, &Menu_Ls_Scene::back>();
  panel_->add_child(std::move(close));

  if (styles) {
    panel_->add_child(centre_item(make_text_item({sc(434.0f), sc(87.0f)}, title_text(), styles->menu_ls_title)));
    panel_->add_child(centre_item(
        make_text_item({sc(337.0f), sc(195.0f)}, menu_text(&A_Locale::menu_ls_name_header), styles->menu_ls_header)));
    panel_->add_child(centre_item(
        make_text_item({sc(622.0f), sc(195.0f)}, menu_text(&A_Locale::menu_ls_time_header), styles->menu_ls_header)));
  }

  // The action buttons keep their look on clicks: the handlers decide it.
  auto action_button = [&](int y, const std::string& text, Z_Action_Handler handler) {
    // y counts upwards from the display's lower edge: 196 on a display 1080 high at scale 1 gives
    // 884.
    auto button = std::make_unique<Z_Button>(Z_Point{sc(450.0f), h - sc(static_cast<float>(y))});
    const Z_Flat_Texture* n = images ? menu_flat_image(images->ls_lions_button) : nullptr;
    const Z_Flat_Texture* hv = images ? menu_flat_image(images->ls_lions_button_h) : nullptr;
    const Z_Flat_Texture* p = images ? menu_flat_image(images->ls_lions_button_p) : nullptr;
    const Z_Flat_Texture* i = images ? menu_flat_image(images->ls_lions_button_i) : nullptr;
    const Z_Font_Style* on = styles ? &styles->menu_ls_button : nullptr;
    const Z_Font_Style* off = styles ? &styles->menu_ls_button_inactive : nullptr;
    const int nudge = sc(1.0f);
    button->add_state_full(3, labelled_look(n, text, on), labelled_look(hv, text, on),
                           labelled_look(p, text, on, {nudge, nudge}));
    // The inactive key has a single look, without hover or pressed pictures. The button starts
    // with it because nothing is selected yet.
    button->add_state(4, labelled_look(i, text, off));
    button->set_state(4);
    button->set_flag(Z_Button::flag_keep_state, true);
    button->click_listener_ = this;
    button->click_handler_ = std::move(handler);
    centre(*button);
    return panel_->add_child_as(std::move(button));
  };
  // The listener arrives as its base type; one that is not a save list scene is ignored.
  main_button_ = action_button(196, button_text(), [](Z_Action_Listener& l, Z_Button_Action& a) {
    if (auto* scene = dynamic_cast<Menu_Ls_Scene*>(&l)) scene->on_main_action(a);
  });
  delete_button_ = action_button(146, menu_text(&A_Locale::menu_ls_delete_button),
                                 action_handler<Menu_Ls_Scene, &Menu_Ls_Scene::ask_delete>());

  // Needs panel_, bottom_height_ and both action buttons, which are all set above.
  fill_saves();

  if (is_save()) {
    if (styles && styles->menu_ls_name_input.font_) {
      const Z_Font_Style* style = &styles->menu_ls_name_input;
      const int line = al_get_font_line_height(style->font_);
      const int width = sc(445.0f);
      // The field is centred on its point by hand: at scale 1 it is 445 wide and starts at 450 -
      // 222 = 228, and half a line is taken off its height position.
      auto input = std::make_unique<Z_Ui_Input_Text>(style, 16, menu_text(&A_Locale::menu_ls_name_input_default),
                                                     Z_Point{sc(450.0f) - width / 2, h - sc(266.0f) - line / 2});
      // A fully transparent picture of the field's whole width and one line's height, so the item
      // has a picture even while no name is typed.
      if (auto room = make_filled_texture({width, line}, al_map_rgba(0, 0, 0, 0)))
        input->add_texture(std::move(room), {0, 0});
      // The callbacks keep a plain pointer to this scene; the field belongs to the scene's own
      // panel.
      input->on_focus_ = [this] { on_name_focus(); };
      input->on_change_ = [this] { on_name_edit(); };
      input->on_refused_ = [this] { on_name_refused(); };
      const std::string rule = menu_text(&A_Locale::menu_ls_name_rule);
      input->set_tooltip(rule);
      name_input_ = panel_->add_child_as(std::move(input));
      // Between the box and the save button; hidden until a character is refused.
      if (styles->menu_ls_invalid.font_) {
        name_rule_ =
            panel_->add_child(centre_item(make_text_item({sc(450.0f), h - sc(238.0f)}, rule, styles->menu_ls_invalid)));
        panel_->hide_child(name_rule_, false);
      }
    }
    const std::string cloud_tip = menu_text(&A_Locale::tooltip_ls_cloud);
    auto cloud = make_check_box({sc(750.0f), h - sc(277.0f)}, false);
    cloud->set_tooltip(cloud_tip);
    cloud_box_ = panel_->add_child_as(std::move(cloud));
    auto mark =
        make_texture_item({sc(695.0f), h - sc(277.0f)}, images ? menu_flat_image(images->ls_cloud_check) : nullptr);
    mark->set_tooltip(cloud_tip);
    panel_->add_child(std::move(mark));
    // A hidden box stays unticked, so chosen_device then answers with the local device.
    if (!has_storage()) panel_->hide_child(cloud_box_, false);
  }

  const std::string sqa_tip = menu_text(&A_Locale::tooltip_ls_sqa);
  auto icon = make_texture_item({sc(124.0f), sc(185.0f)}, images ? menu_flat_image(images->ls_aq_icon) : nullptr);
  icon->set_tooltip(sqa_tip);
  panel_->add_child(std::move(icon));
  auto quick_auto = make_check_box({sc(152.0f), sc(185.0f)}, v_show_quick_auto.int_value_ != 0);
  quick_auto->set_tooltip(sqa_tip);
  quick_auto->click_listener_ = this;
  quick_auto->click_handler_ = action_handler<Menu_Ls_Scene, &Menu_Ls_Scene::toggle_quick_auto>();
  quick_auto_box_ = panel_->add_child_as(std::move(quick_auto));
}

void Menu_Ls_Scene::fill_saves() {
  const A_Ui_Texture* images = menu_images();
  const A_Font* styles = menu_styles();
  const int h = size_.y;
  // Remembered here because the index is reset below, while the buttons are set only at the end.
  const bool had_selection = selected_position_ >= 0;

  if (list_) {
    // On a refill the old items leave the panel before new ones are made. rows_ holds plain
    // pointers to buttons the list owns, so it has to be emptied along with the list.
    panel_->remove_child(scrollbar_);
    panel_->remove_child(list_);
    panel_->remove_child(gradient_);
    list_ = nullptr;
    scrollbar_ = nullptr;
    gradient_ = nullptr;
    rows_.clear();
  }
  saves_.clear();
  selected_position_ = -1;

  if (whale_instance) {
    // Local saves go in before the cloud ones; the stable sort keeps that order for entries that
    // compare equal.
    if (Z_File_Device* local = whale_instance->get_device(device_local)) saves_ = local->list_save_games();
    if (has_storage()) {
      std::vector<Save_Info> cloud = whale_instance->get_device(device_platform)->list_save_games();
      saves_.insert(saves_.end(), cloud.begin(), cloud.end());
    }
  }
  // Filtered before the rows are made, so that a row's number is its index in the filtered list.
  if (v_show_quick_auto.int_value_ == 0)
    saves_.erase(
        std::remove_if(saves_.begin(), saves_.end(), [](const Save_Info& s) { return hidden_ring_save(s.file_name); }),
        saves_.end());
  // Compatible first, newest first; equal entries by name, so that the list is the same each time
  // (the local one of two equal names stays above the cloud one).
  std::stable_sort(saves_.begin(), saves_.end(), [](const Save_Info& a, const Save_Info& b) {
    // Compatibility outranks time: a compatible save from last week stands above an incompatible
    // one from today.
    if (a.compatible != b.compatible) return a.compatible;
    if (a.time != b.time) return a.time > b.time;
    return a.file_name < b.file_name;
  });

  // The visible height is what remains between the list's top and the bottom picture: 1080 - 280 -
  // 228 = 572 at scale 1 with a bottom 280 high.
  const int view = h - bottom_height_ - sc(228.0f);
  // A wheel notch moves the list by one save's row.
  auto list = std::make_unique<Z_Ui_Scroll_Item>(Z_Point{sc(73.0f), sc(222.0f)}, view, sc(84.0f));
  list_ = list.get();
  Game_Data* data = whale_instance ? whale_instance->game_data_.get() : nullptr;
  for (size_t n = 0; n < saves_.size(); ++n) {
    const Save_Info& save = saves_[n];
    A_Mission* mission = nullptr;
    Z_Atom* atom = data ? data->atom_system_.find_atom(save.mission_name) : nullptr;
    // The name is looked up among records of every type, so the type is checked before the cast.
    if (atom && atom->atom_inherits(AT_mission)) {
      mission = static_cast<A_Mission*>(atom);
    } else {
      z_error() << "[Menu_Ls_Scene::fill_saves] Cannot find mission atom [" << save.mission_name
                << "] for save position [" << save.file_name << "].";
    }
    A_Campaign* campaign = mission ? mission->campaign() : nullptr;
    // A save that fails either test still gets a row, in the invalid styles, so it can be selected
    // and deleted.
    const bool valid = save.compatible && mission;

    // The scale is applied to the whole sum, so truncation does not pile up down the list: at
    // scale 0.8 row 3 stands at 268 * 0.8 = 214, while adding a truncated 67 three times to 12
    // would give 213.
    auto row = std::make_unique<Z_Button>(Z_Point{sc(53.0f), sc(16.0f + 84.0f * static_cast<float>(n))});
    // Each call builds a separate item, since every look of the button is handed its own.
    auto look = [&](Z_Font_Style A_Font::*member) {
      auto item = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
      add_save_row(item.get(), styles ? &(styles->*member) : nullptr, save, mission, campaign);
      return item;
    };
    if (valid) {
      row->add_state_hover(1, look(&A_Font::menu_ls_position), look(&A_Font::menu_ls_position_hover));
      // Key 0 is the selected look and key 1 the ordinary one; clear_selection and select_row
      // switch between them.
      row->add_state(0, look(&A_Font::menu_ls_position_selected));
    } else {
      row->add_state_hover(1, look(&A_Font::menu_ls_invalid), look(&A_Font::menu_ls_invalid_hover));
      row->add_state(0, look(&A_Font::menu_ls_invalid_selected));
    }
    // select_row uses this number to index both rows_ and saves_.
    row->action_.id = static_cast<int>(n);
    row->click_listener_ = this;
    row->click_handler_ = action_handler<Menu_Ls_Scene, &Menu_Ls_Scene::select_row>();
    // On the load screen a double click on an invalid row does nothing; on the save screen such a
    // row may still be overwritten.
    if (valid || !is_load()) {
      row->double_click_listener_ = this;
      row->double_click_handler_ = [](Z_Action_Listener& l, Z_Button_Action& a) {
        if (auto* scene = dynamic_cast<Menu_Ls_Scene*>(&l)) scene->on_main_action(a);
      };
    }
    // An incompatible save shows its game version even when its mission is missing as well.
    if (!save.compatible) {
      row->tooltip_type_ = 6;
      row->tooltip_text_ = save.game_version;
    } else if (!mission) {
      row->tooltip_type_ = 3;
      row->tooltip_text_ = menu_text(&A_Locale::tooltip_ls_no_mission_save);
    }
    // The plain pointer is taken before the move hands the button to the list.
    rows_.push_back(row.get());
    list_->add_child(std::move(row));
  }

  panel_->add_child(std::move(list));
  auto bar = std::make_unique<Z_Ui_Scrollbar_Item>(Z_Point{sc(757.0f), sc(222.0f)});
  bar->draggable_ = true;
  scrollbar_ = panel_->add_child_as(std::move(bar));
  // The list already holds all its rows here. list_ stays valid after the move into the panel, as
  // only the ownership changes.
  setup_scrollbar(*scrollbar_, view, list_);

  auto gradient = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{sc(40.0f), sc(222.0f)});
  if (images) {
    const Z_Flat_Texture* up = menu_flat_image(images->ls_gradient_up);
    const Z_Flat_Texture* down = menu_flat_image(images->ls_gradient_bottom);
    const int down_width = texture_size(down).x;
    // Stretches the gradients to 704 units: a picture 88 wide at scale 1 gets factor 8. Without
    // the picture the factor is 1, which avoids a division by zero.
    gradient->scale_x_ = down_width > 0 ? 704.0f * v_ui_scale.float_value() / static_cast<float>(down_width) : 1.0f;
    if (up) gradient->add_texture_ref(up, {0, 0});
    // Relative to the item's own top at 222, so at scale 1 the lower gradient begins 15 above the
    // list's lower edge.
    if (down) gradient->add_texture_ref(down, {0, h - bottom_height_ - sc(243.0f)});
  }
  gradient_ = panel_->add_child_as(std::move(gradient));

  // A refill never leaves a selection behind: the old index would name another save.
  if (had_selection) set_buttons(4);
}

void Menu_Ls_Scene::add_save_row(Z_Ui_Item* item, const Z_Font_Style* style, const Save_Info& save, A_Mission* mission,
                                 A_Campaign* campaign) {
  const A_Ui_Texture* images = menu_images();
  // Without a font the row has no text but still gets its cloud mark and separator below.
  if (style && style->font_) {
    // A name wider than the row, up to the time column, is cut there; the name itself carries the
    // whole of it in its tooltip, in lines of that width (a name has no spaces to break at).
    const int name_width = sc(535.0f) - sc(20.0f);
    const std::string shown = ellipsize_text(save.file_name, *style, name_width);
    // An unchanged text means the name fitted, and it then needs neither an item of its own nor a
    // tooltip.
    if (shown == save.file_name) {
      item->add_text({sc(20.0f), 0}, save.file_name, *style);
    } else {
      auto name = make_text_item({sc(20.0f), 0}, shown, *style);
      if (!name->textures_.empty() && name->textures_.front()) name->textures_.front()->whole_text_ = save.file_name;
      const Z_Font_Style* tip = ui_assets.tooltip && ui_assets.tooltip->font_ ? ui_assets.tooltip : style;
      // Measured in the tooltip's font, where the lines will be shown, and not in the row's.
      const auto width = [tip](const std::string& text) { return al_get_text_width(tip->font_, text.c_str()); };
      std::string lines;
      for (const std::string& piece : split_to_width(save.file_name, name_width, width))
        lines += (lines.empty() ? "" : "\n") + piece;
      name->tooltip_type_ = 3;
      name->tooltip_text_ = lines;
      item->add_child(std::move(name));
    }
    std::string mission_line = menu_text(&A_Locale::menu_ls_mission_label);
    // A mission without a description leaves the bare label; only a missing mission adds the text
    // that says so.
    if (mission && mission->description_)
      mission_line += mission->description_->title_;
    else if (!mission)
      mission_line += menu_text(&A_Locale::menu_ls_no_mission);
    item->add_text({sc(40.0f), sc(25.0f)}, mission_line, *style);
    // A missing mission has no campaign either, so such a save also gets the scenario label.
    const std::string campaign_line = campaign ? menu_text(&A_Locale::menu_ls_campaign_label) + campaign->title_
                                               : menu_text(&A_Locale::menu_ls_scenario_label);
    item->add_text({sc(40.0f), sc(50.0f)}, campaign_line, *style);
    if (const A_Locale* texts = menu_texts()) {
      const int64_t ticks = save_ticks(save);
      const int right = sc(535.0f);
      if (auto time = text_picture(texts->format_time(ticks), style)) {
        // Aligned to the right edge: at scale 1 a time 120 wide starts at 535 - 120 = 415. The
        // width is read before the move, which empties the pointer.
        const int width = time->size().x;
        item->add_texture(std::move(time), {right - width, sc(25.0f)});
      }
      if (auto date = text_picture(texts->format_date(ticks), style)) {
        const int width = date->size().x;
        item->add_texture(std::move(date), {right - width, sc(50.0f)});
      }
    }
  }
  if (images && save.device_type == device_platform)
    item->add_texture_ref(menu_flat_image(images->ls_cloud_check), {sc(570.0f), sc(35.0f)});
  if (images) item->add_texture_ref(menu_flat_image(images->ls_line_separator), {0, sc(82.0f)});
}

// Points into saves_, so the result is void after the next fill_saves.
const Save_Info* Menu_Ls_Scene::selected_save() const {
  if (selected_position_ < 0 || static_cast<size_t>(selected_position_) >= saves_.size()) return nullptr;
  return &saves_[static_cast<size_t>(selected_position_)];
}

// Leaves the action buttons alone; callers set them to suit what comes next.
void Menu_Ls_Scene::clear_selection() {
  for (Z_Button* row : rows_) row->set_state(1);
  selected_position_ = -1;
}

void Menu_Ls_Scene::set_buttons(int key) {
  if (main_button_) main_button_->set_state(key);
  if (delete_button_) delete_button_->set_state(key);
}

std::string Menu_Ls_Scene::typed_name() const { return name_input_ ? name_input_->text_ : std::string(); }

int32_t Menu_Ls_Scene::chosen_device() const {
  // Without a cloud box, as on the load screen, the answer is the local device.
  return cloud_box_ && cloud_box_->current_key() == 0 ? device_platform : device_local;
}

void Menu_Ls_Scene::select_row(Z_Button_Action& action) {
  if (action.id < 0 || static_cast<size_t>(action.id) >= rows_.size()) return;
  // Comes first, because it puts every row, including the new one, back to the unselected look.
  clear_selection();
  selected_position_ = action.id;
  rows_[static_cast<size_t>(action.id)]->set_state(0);
  // A name left in the field would win over the row in on_confirm, which looks at the typed name
  // first.
  if (name_input_) {
    // Emptying the field calls its edit callback, which would disable the buttons: they are set
    // after it.
    name_input_->text_.clear();
    name_input_->character_lengths_.clear();
    name_input_->refresh();
    name_input_->focus_lost();
  }
  set_buttons(3);
  // An incompatible save cannot be loaded but can be deleted, so only the main button goes back to
  // inactive.
  if (is_load() && !saves_[static_cast<size_t>(action.id)].compatible && main_button_) main_button_->set_state(4);
}

void Menu_Ls_Scene::ask_delete(Z_Button_Action&) {
  // Without a selection there is nothing to ask about, whatever look the button has.
  if (!selected_save()) return;
  open_confirmation(menu_text(&A_Locale::menu_ls_delete_confirm), ls_confirm_delete);
}

// Typing a name takes the place of a selected row. select_row empties the field, so coming from a
// row the name is empty and both buttons go inactive; a name typed earlier keeps the main button
// usable.
void Menu_Ls_Scene::on_name_focus() {
  clear_selection();
  if (typed_name().empty()) set_buttons(4);
}

void Menu_Ls_Scene::on_name_edit() {
  // Only the main button follows the name, since deleting needs a selected row. An edit that was
  // accepted also takes the rule text away.
  if (main_button_) main_button_->set_state(typed_name().empty() ? 4 : 3);
  if (name_rule_) panel_->hide_child(name_rule_, false);
}

void Menu_Ls_Scene::on_name_refused() {
  if (name_rule_) panel_->show_child(name_rule_, false);
}

void Menu_Ls_Scene::open_confirmation(const std::string& text, int value) {
  // One box at a time: confimation_ holds a single pointer, and close_confirmation resets it.
  Z_ASSERT_AS(!confimation_, "! confimation_");
  const A_Ui_Texture* images = menu_images();
  const A_Font* styles = menu_styles();
  // The rows under the box stop reacting to the mouse; close_confirmation turns this back.
  for (Z_Button* row : rows_) row->set_flag(Z_Button::flag_no_hover, true);

  auto box = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  box->layer_ = 10;
  // As large as the display and added before the answers, to keep clicks beside them from the
  // board.
  box->add_child(std::make_unique<Z_Ui_Blocker_Item>(Z_Point{0, 0}, size_));
  std::unique_ptr<Z_Flat_Texture> picture = images ? load_scaled_picture(images->ls_confirmation) : nullptr;
  // Centred across the display: a picture 700 wide on 1920 starts at 610. Without a picture its
  // width counts as 0 and the corner is the middle.
  const Z_Point corner{(size_.x - texture_size(picture.get()).x) / 2, size_.y - sc(294.0f)};
  if (picture) box->add_child(make_owning_texture_item(corner, std::move(picture)));

  auto answer = [&](int dx, std::string A_Locale::*label, Z_Action_Handler handler) {
    auto button = std::make_unique<Z_Button>(corner + Z_Point{sc(static_cast<float>(dx)), sc(90.0f)});
    add_image_state(*button, 2, images ? images->diag_button : -1, images ? images->diag_button_h : -1,
                    images ? images->diag_button_p : -1);
    if (styles) button->add_label(menu_text(label), styles->menu_ls_button, {0, 0}, {sc(1.0f), sc(1.0f)});
    // Both answers carry the value, by which on_confirm tells deleting from overwriting.
    button->action_.id = value;
    button->click_listener_ = this;
    button->click_handler_ = std::move(handler);
    box->add_child(std::move(button));
  };
  answer(300, &A_Locale::diag_yes, action_handler<Menu_Ls_Scene, &Menu_Ls_Scene::on_confirm>());
  answer(395, &A_Locale::diag_no, action_handler<Menu_Ls_Scene, &Menu_Ls_Scene::on_close_confirmation>());
  if (styles) {
    box->add_child(
        centre_item(make_text_item(corner + Z_Point{sc(383.0f), sc(75.0f)}, text, styles->menu_ls_confirmation)));
  }
  confimation_ = add_ui_item(std::move(box));
}

// Requires an open box. After a refill rows_ already holds the new buttons, so the flag is cleared
// on those.
void Menu_Ls_Scene::close_confirmation() {
  Z_ASSERT_AS(confimation_, "confimation_");
  for (Z_Button* row : rows_) row->set_flag(Z_Button::flag_no_hover, false);
  remove_ui_item(confimation_);
  confimation_ = nullptr;
}

void Menu_Ls_Scene::on_close_confirmation(Z_Button_Action&) { close_confirmation(); }

void Menu_Ls_Scene::on_confirm(Z_Button_Action& action) {
  if (action.id == ls_confirm_delete) {
    if (const Save_Info* save = selected_save()) {
      // The path is built from the save's own device, so a cloud save is removed from the cloud
      // and its local namesake stays.
      if (Z_File_Device* device = whale_instance ? whale_instance->get_device(save->device_type) : nullptr)
        device->remove_file(device->save_directory_path() + save->file_name + save_extension);
    }
    fill_saves();
    clear_selection();
    set_buttons(4);
  } else {
    // A typed name decides first; with an empty field the box was opened for the selected row,
    // which the assertion below demands.
    const std::string typed = typed_name();
    if (!typed.empty()) {
      if (whale_instance) whale_instance->save_game(typed, chosen_device());
    } else {
      Z_ASSERT_AS(selected_save(), "not_nil(selected_position_)");
      // A copy, so the name and device do not depend on the list's entry while the game is saved.
      const Save_Info save = *selected_save();
      if (whale_instance) whale_instance->save_game(save.file_name, save.device_type);
    }
    // Shows the new time and order; the selection is dropped with the old rows.
    fill_saves();
  }
  close_confirmation();
}

void Menu_Ls_Scene::back(Z_Button_Action&) { menu_back_to_bottom_or_main(); }

void Menu_Ls_Scene::toggle_quick_auto(Z_Button_Action& action) {
  // Key 0 is the ticked state, so it turns the automatic and quick saves on. The variable is set
  // first because fill_saves reads it.
  v_show_quick_auto.set(action.key == 0 ? "1" : "0");
  fill_saves();
}

bool Menu_Ls_Scene::on_signal_up(int& signal) {
  if (signal == static_cast<int>(Signal::esc)) {
    // The first press closes an open box and the next one leaves the screen. Every signal is
    // reported as handled, whether or not it did anything.
    if (confimation_) {
      close_confirmation();
    } else {
      // back ignores its argument; the empty action only fits the signature.
      Z_Button_Action none{0, 0, nullptr, 0, nullptr};
      back(none);
    }
  }
  return true;
}

bool Menu_Ls_Scene::on_mouse_up(Z_Mouse_Record& rec) {
  // A right click that no item took is back; with a box open it does nothing, whatever the
  // blocker's picture covers.
  if (!Z_Scene::on_mouse_up(rec) && rec.third == right_button_code && !confimation_) {
    Z_Button_Action none{0, 0, nullptr, 0, nullptr};
    back(none);
  }
  return true;
}

// ---- the load screen ----

Menu_Ls_Load::Menu_Ls_Load(Z_Point size) : Menu_Ls_Scene(size) {}

std::string Menu_Ls_Load::bottom_board_image() const {
  const A_Ui_Texture* images = menu_images();
  return images ? images->ls_board_bottom_load : std::string();
}
std::string Menu_Ls_Load::title_text() const { return menu_text(&A_Locale::menu_ls_load_title); }
std::string Menu_Ls_Load::button_text() const { return menu_text(&A_Locale::menu_ls_load_button); }

void Menu_Ls_Load::load_selected(Z_Button_Action&) {
  const Save_Info* save = selected_save();
  // A double click gets here as well as the button, so selection and compatibility are tested
  // again instead of trusting the button's look.
  if (!save || !save->compatible || !whale_instance) return;
  // A refused file is logged by the application; the screen stays as it is.
  whale_instance->open_save_file(save->file_name, save->device_type);
}

// ---- the save screen ----

Menu_Ls_Save::Menu_Ls_Save(Z_Point size) : Menu_Ls_Scene(size) {}

std::string Menu_Ls_Save::bottom_board_image() const {
  const A_Ui_Texture* images = menu_images();
  return images ? images->ls_board_bottom_save : std::string();
}
std::string Menu_Ls_Save::title_text() const { return menu_text(&A_Locale::menu_ls_save_title); }
std::string Menu_Ls_Save::button_text() const { return menu_text(&A_Locale::menu_ls_save_button); }

void Menu_Ls_Save::save(Z_Button_Action&) {
  // There must be a running tile scene, as it is what gets saved.
  Z_ASSERT_AS(tscene(), "Tile_Scene::instance_");
  // A selected row names an existing save, so this path leads to the overwrite question every time
  // and on_confirm does the saving.
  if (selected_save()) {
    open_confirmation(menu_text(&A_Locale::menu_ls_override_confirm), ls_confirm_overwrite);
    return;
  }
  const std::string name = typed_name();
  if (name.empty()) return;
  const int32_t device = chosen_device();
  // Name and device must both match: saving "north" to the cloud asks nothing when only a local
  // "north" is listed.
  const bool listed = std::any_of(saves_.begin(), saves_.end(),
                                  [&](const Save_Info& s) { return s.file_name == name && s.device_type == device; });
  if (listed) {
    open_confirmation(menu_text(&A_Locale::menu_ls_override_confirm), ls_confirm_overwrite);
    return;
  }
  if (whale_instance) whale_instance->save_game(name, device);
  // Reads the devices again so the new save appears in its sorted place.
  fill_saves();
}
