// The victory panel: a screen-wide blocker, a frame with the mission's victory picture, and its
// buttons.
#include "hud/victory.h"

#include <algorithm>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_var.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"
#include "defs/a_mission.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_masque_var.h"
#include "sets/game_data.h"
#include "shell/z_whale.h"

namespace {
constexpr int frame_width = 494;
constexpr int frame_height = 386;

// The cast cuts toward zero after scaling: 9 at scale 1.5 is 13.5 and gives 13, and -5 gives -7.
int scaled(float value) { return static_cast<int>(value * v_ui_scale.float_value()); }

// A catalogue image; an empty item where the catalogue has none.
std::unique_ptr<Z_Ui_Item> image(Z_Point at, const Z_Flat_Texture* texture) {
  // Callers get an item either way, so a button keeps its three faces and centred_image() can
  // align the result without testing for null.
  return texture ? make_texture_item(at, texture) : std::make_unique<Z_Ui_Item>(at);
}

std::unique_ptr<Z_Ui_Item> centred_image(Z_Point at, const Z_Flat_Texture* texture) {
  auto item = image(at, texture);
  item->h_align_ = align_centre;
  item->v_align_ = align_centre;
  item->apply_alignment();
  return item;
}

std::unique_ptr<Z_Ui_Item> centred_text(Z_Point at, const std::string& text, const Z_Font_Style& style) {
  auto item = make_text_item(at, text, style);
  item->h_align_ = align_centre;
  item->v_align_ = align_centre;
  item->apply_alignment();
  return item;
}

// A picture read from its file; an unreadable one is logged by the loader and left out.
void add_picture(Z_Ui_Item& frame, Z_Point at, const std::string& path) {
  // The item takes over the loaded texture here, while image() only points at one that belongs to
  // the catalogue.
  if (auto texture = create_string_ui_tex(path)) frame.add_child(make_owning_texture_item(at, std::move(texture)));
}
}  // namespace

// Builds the whole panel at once. The blocker and the frame are the panel's own children;
// pictures, texts and buttons hang from the frame and are placed from its top-left corner. Each
// catalogue may be absent: without it the matching pictures or words are left out, but the buttons
// are still made and still work.
Victory::Victory(Z_Point screen_size, A_Mission* mission) : Z_Ui_Item({0, 0}), mission_(mission) {
  layer_ = layer;
  const float s = v_ui_scale.float_value();
  const Game_Data* data = Game_Data::instance_;
  const A_Ui_Texture* images = data ? data->ui_texture_atom_ : nullptr;
  const A_Font* styles = data ? data->font_atom_ : nullptr;
  const A_Locale* texts = data ? data->locale_ : nullptr;

  add_child(std::make_unique<Z_Ui_Blocker_Item>(Z_Point{0, 0}, screen_size));

  const int width = scaled(frame_width), height = scaled(frame_height);
  // At scale 1 on a 1920 by 1080 screen the frame starts at (713, 347).
  auto frame = std::make_unique<Z_Ui_Item>(Z_Point{(screen_size.x - width) / 2, (screen_size.y - height) / 2});
  // Taken before the frame is moved into the panel at the end; the move hands over ownership but
  // leaves the object where it is, so the pointer stays good.
  frame_ = frame.get();
  if (images) {
    const Z_Flat_Texture* background = lookup_flat_texture(images->popup_background_a);
    if (background) {
      auto stretched = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, 0});
      // The stretch is worked out from a picture 8 scaled pixels on a side, not from the texture's
      // measured size. At scale 1 the factors are 494 / 8 = 61.75 and 386 / 8 = 48.25, so a
      // background of another size would no longer match the frame.
      const float unit = static_cast<float>(scaled(8.0f));
      stretched->scale_x_ = static_cast<float>(width) / unit;
      stretched->scale_y_ = static_cast<float>(height) / unit;
      stretched->add_texture_ref(background, {0, 0});
      frame->add_child(std::move(stretched));
    }
    frame->add_separator_alt(scaled(-4.0f), scaled(-5.0f), scaled(499.0f));
    frame->add_separator_alt(scaled(376.0f), scaled(-5.0f), scaled(499.0f));
    add_picture(*frame, {scaled(36.0f), scaled(255.0f)}, images->vic_plate);
  }
  const A_Description_Mission* description = mission ? mission->description_ : nullptr;
  if (description && !description->victory_.empty())
    add_picture(*frame, {scaled(3.0f), scaled(4.0f)}, description->victory_);
  const int middle = scaled(frame_width * 0.5f);
  // The plate under the picture holds the subtitle; nothing else stands between them.
  if (images) frame->add_child(centred_image({middle, scaled(10.0f)}, lookup_flat_texture(images->vic_banner)));
  // A font record whose fonts were never loaded (a map without a display) gives no texts either.
  if (styles && texts && styles->vic_text.font_) {
    frame->add_child(centred_text({middle, scaled(9.0f)}, texts->vic_title, styles->vic_text));
    frame->add_child(centred_text({middle, scaled(286.0f)}, texts->vic_subtitle, styles->vic_text));
  }

  // The buttons: continue, next (campaign missions only) and main menu, 157 apart.
  A_Campaign* campaign = mission ? mission->campaign() : nullptr;
  // The label is a pointer, not a copy, so it has to refer to a string that outlives the loop
  // below: one in the locale, or the static empty one.
  struct Choice {
    const std::string* label;
    Z_Action_Handler handler;
  };
  static const std::string none;
  // Takes the member rather than the string, so the choice of label can be written the same way
  // whether or not there is a locale.
  auto text = [&](const std::string A_Locale::*member) -> const std::string* {
    return texts ? &(texts->*member) : &none;
  };
  std::vector<Choice> choices;
  choices.push_back({text(&A_Locale::vic_continue), action_handler<Victory, &Victory::on_continue>()});
  if (campaign) {
    // The empty test has to come first, as back() on an empty list is undefined. Only the label
    // depends on this: the handler is the same, and next_mission() makes the same test again when
    // clicked.
    const bool last = !campaign->missions_.empty() && campaign->missions_.back() == mission;
    choices.push_back({text(last ? &A_Locale::vic_epilogue : &A_Locale::vic_next),
                       action_handler<Victory, &Victory::next_mission>()});
  }
  choices.push_back({text(&A_Locale::vic_main), action_handler<Victory, &Victory::on_main_menu>()});
  // Three buttons start further left than two. At scale 1 they stand at 12, 169 and 326 with a
  // campaign, and at 92 and 249 without.
  const float first = campaign ? 12.0f : 92.0f;
  for (size_t k = 0; k < choices.size(); ++k) {
    const Z_Point at{static_cast<int>(157.0f * s * static_cast<float>(k) + first * s), scaled(318.0f)};
    auto button = std::make_unique<Z_Button>(at);
    const Z_Flat_Texture* normal = images ? lookup_flat_texture(images->vic_button) : nullptr;
    const Z_Flat_Texture* hover = images ? lookup_flat_texture(images->vic_button_h) : nullptr;
    const Z_Flat_Texture* pressed = images ? lookup_flat_texture(images->vic_button_p) : nullptr;
    button->add_state_full(2, image({0, 0}, normal), image({0, 0}, hover), image({0, 0}, pressed));
    if (styles && styles->vic_button.font_) button->add_label(*choices[k].label, styles->vic_button, {0, 0}, {1, 1});
    // The handlers are members of Victory, so the listener they run on has to be this panel.
    button->click_listener_ = this;
    button->click_handler_ = choices[k].handler;
    buttons_.push_back(frame->add_child_as(std::move(button)));
  }
  add_child(std::move(frame));
}

void Victory::on_continue(Z_Button_Action&) {
  // The map does the parking, so the panel only asks it to; with no map the click does nothing.
  if (Tile_Scene* map = tscene()) map->toggle_victory();
}

void Victory::next_mission(Z_Button_Action&) {
  A_Campaign* campaign = mission_ ? mission_->campaign() : nullptr;
  // The constructor makes this button only for a mission with a campaign, so a null here means
  // that the two have come apart. The test below still leaves quietly if the check lets the run go
  // on.
  Z_ASSERT_AS(campaign, "campaign");
  if (!campaign || !whale_instance) return;
  const std::vector<A_Mission*>& missions = campaign->missions_;
  // Handled before the search, because the last mission has no successor to index. In a campaign
  // of three, the mission at index 2 ends here, and the one at index 1 goes on to request index 2.
  if (!missions.empty() && missions.back() == mission_) {
    if (campaign->epilogue_)
      whale_instance->request_epilogue(campaign->epilogue_);
    else
      z_error() << "[Victory] The campaign '" << campaign->name() << "' has no epilogue.";
    return;
  }
  const auto it = std::find(missions.begin(), missions.end(), mission_);
  if (it == missions.end()) return;
  const size_t i = static_cast<size_t>(it - missions.begin());
  // Holds because the last mission has already returned above, so a match is at most the last but
  // one.
  Z_ASSERT_AS((i + 1) < missions.size(), "(i + 1) < campaign->missions_.size()");
  whale_instance->request_mission(missions[i + 1]);
}

void Victory::on_main_menu(Z_Button_Action&) {
  if (whale_instance) whale_instance->request_scene(code_main_menu);
}
