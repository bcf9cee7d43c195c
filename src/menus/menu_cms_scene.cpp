// The entry-card board, and what the campaign and mission lists put on it.
#include "menus/menu_cms_scene.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_signals.h"
#include "core/z_var.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"
#include "defs/a_mission.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_texture.h"
#include "menus/menu_board.h"
#include "menus/menu_content.h"
#include "sets/game_data.h"
#include "shell/z_whale.h"

namespace {
// In interface units, scaled where they are used. The list ends at 60 + 470 = 530, which is where
// init puts the scroll bar, so the two change together.
constexpr int list_left = 60;
constexpr int list_width = 470;
// The cards and the view keep this much room above and below a card brought into view.
constexpr int view_margin = 16;

}  // namespace

// Nothing is built here: the layout asks the derived list for its title, entries and pictures, and
// a virtual call made while the base is being constructed would not reach the derived class. That
// work waits for init.
Menu_Cms_Scene::Menu_Cms_Scene(Z_Point size) : Z_Scene(size) {}

// Builds the board, the list with its cards, the shading, the scroll bar, the select button and
// the picture frame, in that order. It is meant to run once, because add_card appends to
// entry_buttons_ and a second run would leave the positions there out of step with the entry ids.
void Menu_Cms_Scene::init(int32_t first_entry) {
  const float s = v_ui_scale.float_value();
  Z_Ui_Item* board = build_menu_board(*this, title(), this, action_handler<Menu_Cms_Scene, &Menu_Cms_Scene::on_back>());
  const A_Ui_Texture* images = menu_images();
  const A_Font* styles = menu_styles();

  // The list ends at 621 either way, less the board's lift; a subtitle takes its top 50.
  const int lift = board_lift(size_);
  const std::string sub = subtitle();
  int top = scaled_length(171.0f, s);
  int height = scaled_length(450.0f, s) - lift;
  if (!sub.empty()) {
    top = scaled_length(221.0f, s);
    height = scaled_length(400.0f, s) - lift;
    if (images) {
      if (const Z_Flat_Texture* band = menu_flat_image(images->cms_subtitle))
        board->add_texture_ref(band, {scaled_length(146.0f, s), scaled_length(174.0f, s)});
    }
    if (styles) {
      board->add_child(centre_item(
          make_text_item({scaled_length(299.0f, s), scaled_length(190.0f, s)}, sub, styles->menu_cms_subtitle)));
    }
  }
  const int left = scaled_length(static_cast<float>(list_left), s);
  const int unit = scaled_length(8.0f, s);

  if (images && unit > 0) {
    auto background = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{left, top});
    // The picture is taken to be 8 units square, so the stretch is the wanted size over that: at
    // scale 1 the width needs 470 / 8 = 58.75. The test on unit above keeps both divisions away
    // from zero.
    background->scale_x_ = static_cast<float>(list_width) * s / static_cast<float>(unit);
    background->scale_y_ = static_cast<float>(height) / static_cast<float>(unit);
    if (const Z_Flat_Texture* image = menu_flat_image(images->popup_background_b))
      background->add_texture_ref(image, {0, 0});
    board->add_child(std::move(background));
  }

  auto scroll = std::make_unique<Z_Ui_Scroll_Item>(Z_Point{left, top}, height, 20);
  scroll->bottom_margin_ = scaled_length(20.0f, s);
  // Kept before the scroll item moves to the board, which then owns it; add_card puts the cards
  // into it, and select_entry later scrolls it.
  scroll_item_ = scroll.get();
  // The top of the next card within the list; add_card moves it on by reference.
  int y = scaled_length(12.0f, s);
  for (int32_t i = 0; i < entry_count(); ++i) add_card(i, y);
  board->add_child(std::move(scroll));

  if (images) {
    const Z_Flat_Texture* up = menu_flat_image(images->cmm_gradient_up);
    const Z_Flat_Texture* down = menu_flat_image(images->cmm_gradient_bottom);
    auto shade = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{left, top});
    const int down_width = texture_size(down).x;
    // Both gradients sit in this one item, so the width of the lower one sets the stretch for the
    // two of them; the upper is expected to be equally wide. The height is not stretched, which
    // lets the lower one be placed by its own height against the list's bottom.
    shade->scale_x_ = down_width > 0 ? static_cast<float>(list_width) * s / static_cast<float>(down_width) : 1.0f;
    if (up) shade->add_texture_ref(up, {0, 0});
    if (down) shade->add_texture_ref(down, {0, height - texture_size(down).y});
    board->add_child(std::move(shade));

    auto bar = std::make_unique<Z_Ui_Scrollbar_Item>(Z_Point{scaled_length(530.0f, s), top});
    // The pointer is taken first because the move into the board empties the owner, and setup
    // still has to give the bar the list's height and the list it works on.
    Z_Ui_Scrollbar_Item* raw_bar = bar.get();
    board->add_child(std::move(bar));
    raw_bar->setup(height, scroll_item_);

    board->add_child(make_texture_item({scaled_length(64.0f, s), scaled_length(620.0f, s) - lift},
                                       menu_flat_image(images->cms_line_bottom)));
  }

  auto select = make_board_button({scaled_length(296.0f, s), scaled_length(662.0f, s) - lift},
                                  images ? images->cms_button : -1, images ? images->cms_button_h : -1,
                                  images ? images->cms_button_p : -1, menu_text(&A_Locale::menu_cms_select_button));
  // The position given above is the button's centre. The textures and the label went in before the
  // alignment changed, so the bounds have to be worked out again.
  select->h_align_ = align_centre;
  select->v_align_ = align_centre;
  select->update_bounds();
  select->click_listener_ = this;
  select->click_handler_ = action_handler<Menu_Cms_Scene, &Menu_Cms_Scene::open_selected>();
  board->add_child(std::move(select));

  // The frame starts without a picture; select_entry below fills it.
  picture_item_ = add_framed_picture(board, lift, nullptr);
  // Has to come last: it marks a card, scrolls the list and shows a picture, so it needs the
  // cards, scroll_item_ and picture_item_ in place.
  select_entry(first_entry);
}

void Menu_Cms_Scene::add_card(int32_t entry_id, int& y) {
  const float s = v_ui_scale.float_value();
  const A_Font* styles = menu_styles();
  const std::string title_text = entry_title(entry_id);
  const std::string description = entry_description(entry_id);
  // Normal, hover and selected looks, each with its own rendering of the texts.
  auto look = [&](const Z_Font_Style* title_style, const Z_Font_Style* text_style) {
    auto item = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
    // Without styles the style pointers passed in are null, so this return comes before their
    // first use and leaves the look empty.
    if (!styles) return item;
    auto title = std::make_unique<Z_Flat_Texture>();
    // The texture joins the look only if the text could be rendered; otherwise the card goes
    // without that text.
    if (title->create_text(title_text, title_style->font_, title_style->colors_[0]))
      item->add_texture(std::move(title), {scaled_length(10.0f, s), scaled_length(6.0f, s)});
    if (!description.empty()) {
      auto text = std::make_unique<Z_Flat_Texture>();
      if (text->create_styled_text_justified(description, *text_style, scaled_length(374.0f, s)))
        item->add_texture(std::move(text), {scaled_length(36.0f, s), scaled_length(40.0f, s)});
    }
    return item;
  };
  auto card = std::make_unique<Z_Button>(Z_Point{scaled_length(8.0f, s), y});
  // State 1 is a card that is not selected, with a normal and a hover look; state 0 is the
  // selected card and has a single look. select_entry relies on these two numbers.
  card->add_state_hover(
      1, look(styles ? &styles->menu_cms_textt : nullptr, styles ? &styles->menu_cms_text : nullptr),
      look(styles ? &styles->menu_cms_textt_hover : nullptr, styles ? &styles->menu_cms_text_hover : nullptr));
  card->add_state(
      0, look(styles ? &styles->menu_cms_textt_selected : nullptr, styles ? &styles->menu_cms_text_selected : nullptr));
  card->set_state(1);
  if (const A_Ui_Texture* images = menu_images()) {
    card->add_texture_all(menu_flat_image(images->cms_line_title_top), {0, 0}, {0, 0});
    const Z_Point under{0, scaled_length(36.0f, s)};
    card->add_texture_all(menu_flat_image(images->cms_line_title_bottom), under, under);
  }
  // The id carries the entry's index to on_select, the one handler the cards share for a click.
  card->action_.id = entry_id;
  card->click_listener_ = this;
  card->click_handler_ = action_handler<Menu_Cms_Scene, &Menu_Cms_Scene::on_select>();
  // open_selected takes the entry from selected_entry_ and not from the action, so a double-click
  // opens this card once a click on it has run on_select.
  card->double_click_listener_ = this;
  card->double_click_handler_ = action_handler<Menu_Cms_Scene, &Menu_Cms_Scene::open_selected>();
  const int card_height = card->bounds_.empty() ? 0 : card->bounds_.height();
  // Entry i has to be at position i, since select_entry uses the entry id as the index. The
  // pointers are not owned; the cards belong to the scroll item from the next line on.
  entry_buttons_.push_back(card.get());
  scroll_item_->add_child(std::move(card));
  // The next card starts 10 units below this one: at scale 1, a first card at 12 with a height of
  // 90 puts the second at 112. A card with empty bounds counts as 0 high.
  y = static_cast<int>(static_cast<float>(y) + static_cast<float>(card_height) + 10.0f * s);
}

void Menu_Cms_Scene::select_entry(int32_t entry_id) {
  const int32_t count = entry_count();
  if (count == 0) return;
  // An index outside the list, such as one left from a longer list, selects the first entry. An
  // empty list has returned already, so entry 0 exists here.
  if (entry_id < 0 || entry_id >= count) entry_id = 0;
  selected_entry_ = entry_id;
  // Every card is set, not just the old and the new one, so exactly one ends up in the selected
  // state whatever was selected before.
  for (size_t j = 0; j < entry_buttons_.size(); ++j)
    entry_buttons_[j]->set_state(static_cast<int32_t>(j) == entry_id ? 0 : 1);
  if (scroll_item_ && static_cast<size_t>(entry_id) < entry_buttons_.size() &&
      !entry_buttons_[static_cast<size_t>(entry_id)]->bounds_.empty()) {
    scroll_item_->scroll_to_item(entry_buttons_[static_cast<size_t>(entry_id)],
                                 scaled_length(static_cast<float>(view_margin), v_ui_scale.float_value()));
  }
  // The picture is fetched anew on each selection and replaces the one shown; a null result leaves
  // the frame empty.
  if (picture_item_) picture_item_->show(entry_picture(entry_id));
}

bool Menu_Cms_Scene::on_signal_up(int& signal) {
  // The handlers take an action by reference, so the keys pass this blank one; the overrides of
  // on_back and open_selected here do not read it.
  Z_Button_Action none{0, 0, nullptr, 0, nullptr};
  switch (static_cast<Signal>(signal)) {
    case Signal::move_up:
      // The selection stops at both ends instead of wrapping round. Moving returns false even when
      // the selection changed, whereas Escape and Enter return true.
      if (selected_entry_ > 0) select_entry(selected_entry_ - 1);
      return false;
    case Signal::move_down:
      if (selected_entry_ + 1 < entry_count()) select_entry(selected_entry_ + 1);
      return false;
    case Signal::esc:
      on_back(none);
      return true;
    case Signal::enter:
      open_selected(none);
      return true;
    default:
      return false;
  }
}

// Does nothing by itself; the campaign and mission lists override it with their own way back, as
// they do open_selected.
void Menu_Cms_Scene::on_back(Z_Button_Action&) {}

void Menu_Cms_Scene::on_select(Z_Button_Action& action) { select_entry(action.id); }

void Menu_Cms_Scene::open_selected(Z_Button_Action&) {}

// ---- the campaign list ----

Menu_Cms_Campaigns::Menu_Cms_Campaigns(Z_Point size, std::vector<A_Campaign*> campaigns)
    : Menu_Cms_Scene(size), campaigns_(std::move(campaigns)) {}

void Menu_Cms_Campaigns::on_back(Z_Button_Action&) {
  if (whale_instance) whale_instance->request_scene(code_main_menu);
}

void Menu_Cms_Campaigns::open_selected(Z_Button_Action&) {
  // An empty list has no entry for selected_entry_ to point at, so this test has to come before
  // the indexing.
  if (campaigns_.empty() || !whale_instance) return;
  whale_instance->request_missions(campaigns_[static_cast<size_t>(selected_entry_)], 0);
}

std::string Menu_Cms_Campaigns::title() const { return menu_text(&A_Locale::menu_cms_campaigns_title); }

// The id is used as an index directly, so it must lie within campaigns_; init and select_entry
// pass only ids from 0 up to entry_count().
std::string Menu_Cms_Campaigns::entry_title(int32_t entry_id) const {
  return campaigns_[static_cast<size_t>(entry_id)]->title_;
}

std::string Menu_Cms_Campaigns::entry_description(int32_t entry_id) const {
  return campaigns_[static_cast<size_t>(entry_id)]->description_;
}

std::unique_ptr<Z_Flat_Texture> Menu_Cms_Campaigns::entry_picture(int32_t entry_id) const {
  Z_ASSERT_AS(entry_id >= 0 && static_cast<size_t>(entry_id) < campaigns_.size(), "entry_id < campaigns_.size()");
  return load_record_picture(campaigns_[static_cast<size_t>(entry_id)]->title_map_);
}

// ---- the mission list ----

Menu_Cms_Missions::Menu_Cms_Missions(Z_Point size, A_Campaign* campaign) : Menu_Cms_Scene(size), campaign_(campaign) {
  if (campaign_) {
    // Every mission up to the latest finished one and the one after it; the epilogue once the
    // last is finished. Earlier missions stay listed whether or not they were finished.
    const std::vector<A_Mission*>& all = campaign_->missions_;
    const int n = static_cast<int>(all.size());
    int last_finished = -1;
    if (whale_instance) {
      // Searching from the end finds the latest finished mission at once, so gaps before it do not
      // matter.
      for (int j = n - 1; j >= 0; --j) {
        if (whale_instance->finished_missions_.count(all[static_cast<size_t>(j)]->name())) {
          last_finished = j;
          break;
        }
      }
    }
    // With five missions and none finished, 1 is shown; with the third finished (index 2), 4 are;
    // with the fifth finished, min(5, 6) = 5. A campaign without missions gives 0.
    const int shown = last_finished < 0 ? std::min(n, 1) : std::min(n, last_finished + 2);
    missions_.assign(all.begin(), all.begin() + shown);
    // descs_ runs parallel to missions_, and the epilogue can follow as one extra entry.
    // open_selected and entry_title recognise it by its index lying past the end of missions_.
    for (A_Mission* mission : missions_) descs_.push_back(mission->description_);
    // The test on n matters for a campaign without missions: last_finished is -1 there and equals
    // n - 1, which would list the epilogue at once.
    if (n > 0 && last_finished == n - 1 && campaign_->epilogue_) descs_.push_back(campaign_->epilogue_);
  } else {
    // Without a campaign the list holds the loaded missions that belong to none; finished missions
    // play no part, and there is no epilogue.
    for (Z_Atom* atom : loaded_atoms_of(AT_mission)) {
      auto* mission = static_cast<A_Mission*>(atom);
      if (!mission->campaign()) missions_.push_back(mission);
    }
    for (A_Mission* mission : missions_) descs_.push_back(mission->description_);
  }
}

void Menu_Cms_Missions::on_back(Z_Button_Action&) {
  if (!whale_instance) return;
  if (!campaign_) {
    whale_instance->request_scene(code_main_menu);
    return;
  }
  const std::vector<Z_Atom*> campaigns = loaded_atoms_of(AT_campaign);
  // The position among the loaded campaigns is passed on so that the campaign list can select this
  // one again. If it is not found, the result is the list's size, one past the last index, which
  // select_entry treats as out of range.
  const auto at = std::find(campaigns.begin(), campaigns.end(), static_cast<Z_Atom*>(campaign_));
  whale_instance->request_campaigns(static_cast<int32_t>(at - campaigns.begin()));
}

void Menu_Cms_Missions::open_selected(Z_Button_Action&) {
  if (descs_.empty() || !whale_instance) return;
  const size_t selected = static_cast<size_t>(selected_entry_);
  // An index past the missions can only be the epilogue's, whose description stands at that same
  // index in descs_.
  if (selected < missions_.size())
    whale_instance->request_mission(missions_[selected]);
  else
    whale_instance->request_epilogue(descs_[selected]);
}

std::string Menu_Cms_Missions::title() const {
  return menu_text(campaign_ ? &A_Locale::menu_cms_missions_title : &A_Locale::menu_cms_scenarios_title);
}

// The empty string for single missions makes init leave out the subtitle band and give the list
// its greater height.
std::string Menu_Cms_Missions::subtitle() const { return campaign_ ? campaign_->title_ : std::string(); }

std::string Menu_Cms_Missions::entry_title(int32_t entry_id) const {
  Z_ASSERT_AS(entry_id >= 0 && static_cast<size_t>(entry_id) < descs_.size(), "entry_id < descs_.size()");
  const A_Description_Epilogue* d = descs_[static_cast<size_t>(entry_id)];
  // The campaign's epilogue follows its missions under its own label, not numbered as one of them.
  const bool epilogue = campaign_ && static_cast<size_t>(entry_id) >= missions_.size();
  const std::string label = epilogue ? menu_text(&A_Locale::menu_ms_epilogue) : std::string();
  // Entry 0 starts with "1) ". The epilogue starts with its label and a colon, or with nothing
  // when the label is empty, so that no lone colon appears.
  std::string text = (epilogue ? (label.empty() ? std::string() : label + ": ") : std::to_string(entry_id + 1) + ") ") +
                     (d ? d->title_ : std::string());
  if (!d || !d->period_in_title_) return text;
  const int32_t a = d->period_.x, b = d->period_.y;
  // Two years before the era carry the era's text once, after the second.
  const int32_t first = (a < 0 && b < 0 && a != b) ? std::abs(a) : a;
  const A_Locale* texts = menu_texts();
  auto year = [&](int32_t y) { return texts ? texts->format_year(y) : std::to_string(y); };
  text += " (" + year(first);
  // A period from -264 to -241 gives 264 first and then -241, so the second year alone carries the
  // era. A period from -5 to -5 keeps its sign and is written once. A first year stripped of its
  // sign cannot equal the second, which is still negative.
  if (first != b) text += " - " + year(b);
  return text + ")";
}

std::string Menu_Cms_Missions::entry_description(int32_t entry_id) const {
  Z_ASSERT_AS(entry_id >= 0 && static_cast<size_t>(entry_id) < descs_.size(), "entry_id < descs_.size()");
  const A_Description_Epilogue* d = descs_[static_cast<size_t>(entry_id)];
  return d ? d->short_description_ : std::string();
}

std::unique_ptr<Z_Flat_Texture> Menu_Cms_Missions::entry_picture(int32_t entry_id) const {
  Z_ASSERT_AS(entry_id >= 0 && static_cast<size_t>(entry_id) < descs_.size(), "entry_id < descs_.size()");
  const A_Description_Epilogue* d = descs_[static_cast<size_t>(entry_id)];
  // A null description gives a null picture, which the frame shows as empty.
  return d ? load_record_picture(d->map_) : nullptr;
}
