// The shrine's window and its job pages: the frame, the storage row, the bottom bar with the
// shield, and per slot the job card, the empty card and the two pickers of a hire.
#include "hud/shrine_popup.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "buildings/agro.h"
#include "buildings/building.h"
#include "buildings/hero_caravan.h"
#include "buildings/hero_farmer.h"
#include "buildings/hero_service.h"
#include "buildings/hero_shepherd.h"
#include "buildings/hero_transport.h"
#include "buildings/transport_man.h"
#include "buildings/warehouse.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "catalogues/locale_fallback.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"
#include "core/z_text_utils.h"
#include "data/z_atom_types.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_resident.h"
#include "game/game.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "media/z_item_scene.h"
#include "sets/game_data.h"

using namespace popup_parts;

namespace {
using Image = int32_t A_Ui_Texture::*;
using Text = std::string A_Locale::*;

// The legends of the route marks, shown over the route flag of a service and of a caravan card.
constexpr int service_route_flag_tooltip = 8;
// The distance between the two lines of a job's status, in card pixels.
constexpr int status_line_step = 14;
constexpr int caravan_route_flag_tooltip = 9;
// A card's progress bars start right of the goods icon at the card's left edge and take this part
// of their picture's length, so that they end inside the card.
constexpr float progress_x = 42.0f;
// The full length of a bar, used both for its background in fill_hero and for the bar itself in
// set_fraction, so that a finished bar covers its background exactly.
constexpr float progress_length = 0.72f;
// The field or pasture count stands right of the flag and its ground mark.
constexpr float agro_count_x = 94.0f;

// What the kind picker and the card show of each job kind.
struct Kind_Look {
  // The job kind's atom type, by which kind_look finds the row.
  int32_t type;
  Image normal, hover, pressed;
  Text tooltip;
};
// A job kind the pages are to show needs a row here: fill_hero and build_kind_picker both assert
// that they find one. A new kind also needs its case in the switches of fill_hero, refresh_values
// and on_add_hero.
constexpr Kind_Look kind_looks[] = {
    {AT_hero_transport, &A_Ui_Texture::card_slot_transport, &A_Ui_Texture::card_slot_transport_h,
     &A_Ui_Texture::card_slot_transport_p, &A_Locale::tooltip_shrine_type_transport},
    {AT_hero_production, &A_Ui_Texture::card_slot_production, &A_Ui_Texture::card_slot_production_h,
     &A_Ui_Texture::card_slot_production_p, &A_Locale::tooltip_shrine_type_production},
    {AT_hero_service, &A_Ui_Texture::card_slot_service, &A_Ui_Texture::card_slot_service_h,
     &A_Ui_Texture::card_slot_service_p, &A_Locale::tooltip_shrine_type_service},
    {AT_hero_farmer, &A_Ui_Texture::card_slot_farmer, &A_Ui_Texture::card_slot_farmer_h,
     &A_Ui_Texture::card_slot_farmer_p, &A_Locale::tooltip_shrine_type_farmer},
    {AT_hero_shepherd, &A_Ui_Texture::card_slot_shepherd, &A_Ui_Texture::card_slot_shepherd_h,
     &A_Ui_Texture::card_slot_shepherd_p, &A_Locale::tooltip_shrine_type_shepherd},
    {AT_hero_caravan, &A_Ui_Texture::card_slot_caravan, &A_Ui_Texture::card_slot_caravan_h,
     &A_Ui_Texture::card_slot_caravan_p, &A_Locale::tooltip_shrine_type_caravan},
};

// Returns null for a type without a row; the callers assert on it.
const Kind_Look* kind_look(int32_t type) {
  for (const Kind_Look& look : kind_looks)
    if (look.type == type) return &look;
  return nullptr;
}

const ALLEGRO_COLOR untinted{1.0f, 1.0f, 1.0f, 1.0f};

int32_t goods_count() { return Game_Data::instance_ ? Game_Data::instance_->goods_only_count_ : 0; }

// Null stands for no goods: for -1, for a number past the list and while no game data is loaded.
// Callers test the result before they take a picture from it.
const A_Goods_All* goods_at(int32_t g) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || g < 0 || static_cast<size_t>(g) >= data->all_goods_.size()) return nullptr;
  return data->all_goods_[static_cast<size_t>(g)];
}

// A list shorter than the goods count reads as 0 past its end, so callers need not compare the
// lengths.
int32_t entry(const std::vector<int32_t>& values, int32_t g) {
  return g >= 0 && static_cast<size_t>(g) < values.size() ? values[static_cast<size_t>(g)] : 0;
}

// As entry(), but as a yes or no: a goods past the end of the list counts as not set.
bool flag(const std::vector<uint8_t>& values, int32_t g) {
  return g >= 0 && static_cast<size_t>(g) < values.size() && values[static_cast<size_t>(g)] != 0;
}

// "/" and the number, as a maximum follows a count.
std::string slashed(int32_t n) {
  std::string out(1, '/');
  out += std::to_string(n);
  return out;
}

// A point of the page or window at the interface scale.
Z_Point sp(float x, float y) { return scaled(x, y); }

// Passes the item through, so that a picture can be made, given its tooltip and added in one
// expression. An empty tip leaves the item without one.
std::unique_ptr<Z_Ui_Item> tipped(std::unique_ptr<Z_Ui_Item> item, const std::string& tip) {
  if (!tip.empty()) item->set_tooltip(tip);
  return item;
}

// A state item: the picture, and over it a second one at an offset.
std::unique_ptr<Z_Ui_Item> layered(const Z_Flat_Texture* base, Z_Point base_at, const Z_Flat_Texture* over,
                                   Z_Point over_at) {
  // Either picture may be null and is then left out. The item itself is still made, because a
  // button state needs one.
  auto item = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  if (base) item->add_texture_ref(base, base_at);
  if (over) item->add_texture_ref(over, over_at);
  return item;
}

}  // namespace

// ---- The page ----

Shrine_Popup_Slot::Shrine_Popup_Slot(Z_Point position, Shrine_Popup* popup, Shrine* shrine, int32_t index)
    : Z_Ui_Item(position), popup_(popup), shrine_(shrine), index_(index) {
  // The resting layer. raise_slot uses the same 5 and lifts a page to 6, so the numbers must
  // agree.
  layer_ = 5;
  hero_ = shrine_->get_hero(index_);
}

// Takes the page back to nothing; the methods that build a page's content begin with it. The raw
// pointers reset here lead to children that remove_all_children has just dropped, so a new pointer
// member has to be reset here as well. The add methods assert on null and refresh_values skips
// what is null.
void Shrine_Popup_Slot::clear() {
  // The kind picker draws its card as the page's own texture, which removing the children would
  // leave behind.
  clear_textures();
  update_bounds();
  remove_all_children();
  update_bounds();
  employees_text_ = status_text_ = status_text_2_ = nullptr;
  // The next status label is made at its unraised place, so the memory of the shift has to go with
  // the old one.
  status_raised_ = false;
  progress_bar_ = progress_bar_2_ = nullptr;
  progress_back_2_ = goods_icon_ = goods_icon_2_ = clock_icon_ = nullptr;
  count_text_ = count_max_text_ = nullptr;
  flag_button_ = plus_button_ = minus_button_ = nullptr;
  missing_mark_ = changed_mark_ = action_overlay_ = hatch_overlay_ = nullptr;
  background_ = nullptr;
  // The goods picker lifts its page above its neighbours; clearing the page sets it back among
  // them. During the window's construction the page is on layer 5 already and the call does
  // nothing.
  if (popup_) popup_->raise_slot(this, false);
}

void Shrine_Popup_Slot::refill() {
  // hero_ alone decides which card is built, so hire_hero and remove_hero change it before their
  // callers come here.
  if (hero_)
    fill_hero();
  else
    fill_empty();
}

Z_Ui_Item* Shrine_Popup_Slot::add_hatch_overlay(Z_Ui_Item& parent) {
  // An empty holder, which refresh_values fills with the hatching while the shrine is stopped.
  // Because refresh_values returns at once without it, a page must have one to be updated.
  return parent.add_child(std::make_unique<Z_Ui_Item>(sp(-6.0f, -5.0f)));
}

// The pickers carry this button too. There is no job to fire there, so on_fire_button merely
// refills the page, which brings back the empty card and so cancels the hire.
void Shrine_Popup_Slot::add_fire_button() {
  auto fire = button(sp(108.0f, -10.0f), &A_Ui_Texture::card_fire_hero, &A_Ui_Texture::card_fire_hero_hover,
                     &A_Ui_Texture::card_fire_hero_press, this,
                     action_handler<Shrine_Popup_Slot, &Shrine_Popup_Slot::on_fire_button>());
  fire->set_tooltip(text(&A_Locale::tooltip_shrine_remove_hero));
  add_child(std::move(fire));
}

void Shrine_Popup_Slot::fill_empty() {
  Z_ASSERT_AS(!hero_, "! hero_");
  clear();
  // The whole empty card, with the plus it shows, hires as the small icon above it does.
  auto card = button({0, 0}, &A_Ui_Texture::card_empty, &A_Ui_Texture::card_empty, &A_Ui_Texture::card_empty, this,
                     action_handler<Shrine_Popup_Slot, &Shrine_Popup_Slot::on_hire_button>());
  card->set_tooltip(text(&A_Locale::tooltip_shrine_add_hero));
  add_child(std::move(card));
  hatch_overlay_ = add_hatch_overlay(*this);
  auto hire = button(sp(108.0f, -10.0f), &A_Ui_Texture::card_hire_hero, &A_Ui_Texture::card_hire_hero_hover,
                     &A_Ui_Texture::card_hire_hero_press, this,
                     action_handler<Shrine_Popup_Slot, &Shrine_Popup_Slot::on_hire_button>());
  hire->set_tooltip(text(&A_Locale::tooltip_shrine_add_hero));
  add_child(std::move(hire));
}

// Builds what stays fixed for the job: first the parts common to the kinds, then in the switch
// those of its own kind. The changing parts are made as empty holders or labels, and
// refresh_values fills them at the next update.
void Shrine_Popup_Slot::fill_hero() {
  clear();
  Z_ASSERT_AS(hero_, "hero_");
  A_Hero_All* kind = hero_->get_atom();
  const Kind_Look* look = kind_look(kind->atom_type());
  Z_ASSERT_AS(look, "Wrong hero type.");

  // An item of its own, since refresh_values exchanges its picture when the job gains or loses its
  // workers.
  background_ = add_child(picture({0, 0}, image(&A_Ui_Texture::card_background)));
  auto body_made = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  if (const Z_Flat_Texture* portrait = content_image(kind->portrait_)) body_made->add_texture_ref(portrait, sp(6, 5));
  Z_Ui_Item* body = add_child(std::move(body_made));
  hatch_overlay_ = add_hatch_overlay(*body);
  add_child(tipped(picture(sp(-4, -14), image(look->normal)), text(look->tooltip)));
  body->add_child(picture(sp(6, 85), image(&A_Ui_Texture::card_emp_back)));
  // This label is aligned left and the current count right, both at x 62, so that they meet there
  // and read as one figure such as 5/8 whatever the number of digits.
  auto most = label(sp(62, 105), &A_Font::card_employees_max, align_left);
  show_text(*most, slashed(hero_workers(kind)));
  most->set_tooltip(text(&A_Locale::tooltip_slot_employees));
  add_child(std::move(most));
  auto now = label(sp(62, 105), &A_Font::card_employees_current, align_right);
  now->set_tooltip(text(&A_Locale::tooltip_slot_employees));
  employees_text_ = add_child_as(std::move(now));
  const A_Resident* resident = kind->resident_;
  // A kind without a resident still gets the item, with neither picture nor tooltip.
  add_child(tipped(picture(sp(11, 90), resident ? content_image(resident->icon_) : nullptr),
                   resident ? resident->display_name() : std::string()));
  auto status = label(sp(60, 122), &A_Font::card_activity, align_centre);
  status_text_ = add_child_as(std::move(status));
  // Placed half a line step below the first label: 122 + 14 / 2 = 129. show_status moves the first
  // label up by the same 7 units when this one has text.
  status_text_2_ = add_child_as(label(sp(60, 122 + status_line_step / 2), &A_Font::card_activity, align_centre));
  status_raised_ = false;
  add_fire_button();
  auto overlay = std::make_unique<Z_Ui_Item>(sp(19, 70));
  // On layer 1, above the parts of the card that keep the default layer.
  overlay->layer_ = 1;
  action_overlay_ = add_child(std::move(overlay));

  // For pictures that stay as long as the card does: they go into the body's own texture list and
  // are not touched by refresh_values.
  const auto body_image = [&](float x, float y, const Z_Flat_Texture* texture) {
    if (texture) body->add_texture_ref(texture, sp(x, y));
  };
  // For pictures that come and go: an empty item at its place, which show_only can clear and fill
  // without disturbing the rest of the card.
  const auto holder = [&](float x, float y, int layer) {
    auto item = std::make_unique<Z_Ui_Item>(sp(x, y));
    item->layer_ = layer;
    return add_child(std::move(item));
  };
  // A progress bar right of the goods icon at the card's left edge, shortened to the card's width.
  const auto progress = [&](float y, Text tip) {
    // The background is added directly before its bar. The shepherd's case counts on that order to
    // find the second background, so nothing may be added between the two.
    auto back = std::make_unique<Z_Ui_Scaled_Item>(sp(progress_x, y));
    back->scale_x_ = progress_length;
    back->scale_y_ = 1.0f;
    if (const Z_Flat_Texture* b = image(&A_Ui_Texture::card_progress_back)) back->add_texture_ref(b, {0, 0});
    add_child(tipped(std::move(back), tip ? text(tip) : std::string()));
    auto bar = std::make_unique<Z_Ui_Scaled_Item>(sp(progress_x, y));
    // The bar's scale is left alone here; set_fraction gives it its length from the job's
    // progress.
    if (const Z_Flat_Texture* fore = image(&A_Ui_Texture::card_progress_fore)) bar->add_texture_ref(fore, {0, 0});
    return add_child_as(std::move(bar));
  };
  // Makes the pair of count labels and stores them in the members that refresh_values writes. The
  // maximum begins 2 units right of where the current count ends.
  const auto counts = [&](float x, float y, Z_Font_Style A_Font::*now_style, Z_Font_Style A_Font::*max_style,
                          Text tip) {
    auto current = label(sp(x, y), now_style, align_right);
    current->v_align_ = align_top;
    current->set_tooltip(text(tip));
    count_text_ = add_child_as(std::move(current));
    auto most_count = label(sp(x + 2.0f, y), max_style, align_left);
    most_count->v_align_ = align_top;
    most_count->set_tooltip(text(tip));
    count_max_text_ = add_child_as(std::move(most_count));
  };
  const auto shadow_of = [](const A_Goods_All* goods) { return goods ? content_image(goods->icon_shadow_) : nullptr; };

  switch (kind->atom_type()) {
    case AT_hero_transport:
      // A transport job has no goods of its own. The icon follows what its walker carries, so it
      // is a holder and not a fixed picture.
      goods_icon_ = holder(46, 134, 0);
      body_image(8, 142, image(&A_Ui_Texture::card_stripe));
      add_flag_button(sp(52, 195));
      // add_flag_button makes the window the listener but sets no handler. Each case must
      // therefore set one, and it must be a method of Shrine_Popup.
      flag_button_->click_handler_ = action_handler<Shrine_Popup, &Shrine_Popup::on_area_flag>();
      flag_button_->set_tooltip(text(&A_Locale::tooltip_transport_range));
      body_image(39, 217, image(&A_Ui_Texture::card_flag_ground));
      break;
    case AT_hero_production: {
      const auto* production = atom_cast<A_Hero_Production>(kind);
      progress_bar_ = progress(142, &A_Locale::tooltip_production_progress);
      add_child(picture(sp(6, 134), shadow_of(production->product_)));
      // A job that consumes nothing has neither arrow nor row.
      if (!production->consumption_.empty()) {
        body_image(52, 165, image(&A_Ui_Texture::card_cons_arrow));
        body_image(8, 210, image(&A_Ui_Texture::card_stripe));
        const A_Goods_All* first = goods_at(0);
        // The width of the first goods' icon serves as the step between the icons. With a width of
        // 30 they stand at 0, 30 and 60.
        const int w = first ? size_of(content_image(first->icon_)).x : 0;
        auto row = std::make_unique<Z_Ui_Item>(sp(61, 216));
        for (size_t i = 0; i < production->consumption_.size(); ++i)
          if (const Z_Flat_Texture* icon = shadow_of(production->consumption_[i]))
            row->add_texture_ref(icon, {static_cast<int>(i) * w, 0});
        // The point (61, 216) is meant as the middle of the row. Its extent is known only once the
        // icons are in, so the alignment is applied last.
        row->h_align_ = align_centre;
        row->v_align_ = align_centre;
        row->set_tooltip(text(&A_Locale::tooltip_production_consumption));
        Z_Ui_Item* placed = add_child(std::move(row));
        placed->apply_alignment();
      }
      break;
    }
    case AT_hero_service: {
      const auto* service = atom_cast<A_Hero_Service>(kind);
      body_image(8, 142, image(&A_Ui_Texture::card_stripe));
      body_image(46, 134, shadow_of(service->provide_));
      add_flag_button(sp(52, 195));
      flag_button_->click_handler_ = action_handler<Shrine_Popup, &Shrine_Popup::on_route_flag>();
      flag_button_->tooltip_type_ = service_route_flag_tooltip;
      body_image(14, 220, image(&A_Ui_Texture::card_flag_foot));
      add_plus_button(sp(6, 204));
      plus_button_->set_tooltip(text(&A_Locale::tooltip_service_plus));
      add_minus_button(sp(81, 204));
      minus_button_->set_tooltip(text(&A_Locale::tooltip_service_minus));
      // The consumed goods gets its own stripe and icon only if it differs from the provided goods
      // already shown above.
      if (service->consumption_ && service->consumption_ != service->provide_) {
        body_image(8, 182, image(&A_Ui_Texture::card_stripe_short));
        body_image(52, 167, image(&A_Ui_Texture::card_cons_arrow_short));
        body_image(14, 170, shadow_of(service->consumption_));
      }
      changed_mark_ = holder(46, 210, 1);
      missing_mark_ = holder(60, 210, 1);
      // Taken when the card is built. refresh_values shows the mark from this stored answer and
      // does not ask the job again.
      route_outdated_ = !hero_->route_up_to_date();
      break;
    }
    case AT_hero_farmer: {
      progress_bar_ = progress(142, &A_Locale::tooltip_farmer_progress);
      progress_bar_->set_tooltip(text(&A_Locale::tooltip_farmer_progress));
      goods_icon_ = holder(6, 134, 0);
      // The clock stands where the crop's icon stands while there is none.
      auto clock = std::make_unique<Z_Ui_Item>(sp(22, 150));
      clock->h_align_ = align_centre;
      clock->v_align_ = align_centre;
      clock->set_tooltip(text(&A_Locale::tooltip_farmer_clock));
      // The clock and the crop's icon have separate holders, and refresh_values fills one and
      // empties the other.
      clock_icon_ = add_child(std::move(clock));
      add_flag_button(sp(52, 195));
      flag_button_->click_handler_ = action_handler<Shrine_Popup, &Shrine_Popup::on_area_flag>();
      flag_button_->set_tooltip(text(&A_Locale::tooltip_farmer_range));
      body_image(39, 217, image(&A_Ui_Texture::card_flag_ground));
      counts(agro_count_x, 214, &A_Font::card_agro_count_current, &A_Font::card_agro_count_max,
             &A_Locale::tooltip_farmer_count);
      break;
    }
    case AT_hero_shepherd:
      progress_bar_ = progress(142, &A_Locale::tooltip_shepherd_progress);
      goods_icon_ = holder(6, 134, 0);
      // The second product has its own bar, background and icon. refresh_values empties all three
      // while there is no second product.
      progress_bar_2_ = progress(174, &A_Locale::tooltip_shepherd_progress);
      // The second bar's background is the item added just before it.
      for (size_t i = 1; i < children_.size(); ++i)
        if (children_[i].get() == progress_bar_2_) progress_back_2_ = children_[i - 1].get();
      goods_icon_2_ = holder(6, 164, 0);
      add_flag_button(sp(52, 195));
      flag_button_->click_handler_ = action_handler<Shrine_Popup, &Shrine_Popup::on_area_flag>();
      flag_button_->set_tooltip(text(&A_Locale::tooltip_shepherd_range));
      body_image(39, 217, image(&A_Ui_Texture::card_flag_ground));
      counts(agro_count_x, 214, &A_Font::card_agro_count_current, &A_Font::card_agro_count_max,
             &A_Locale::tooltip_shepherd_count);
      break;
    case AT_hero_caravan: {
      auto* caravan = static_cast<Hero_Caravan*>(hero_);
      body_image(8, 142, image(&A_Ui_Texture::card_stripe));
      // A caravan may not have its goods yet; the stripe then stays empty.
      if (not_nil(caravan->goods_atom_)) body_image(46, 134, shadow_of(goods_at(caravan->goods_atom())));
      add_flag_button(sp(52, 195));
      flag_button_->click_handler_ = action_handler<Shrine_Popup, &Shrine_Popup::on_route_flag>();
      flag_button_->tooltip_type_ = caravan_route_flag_tooltip;
      body_image(14, 220, image(&A_Ui_Texture::card_flag_foot));
      add_plus_button(sp(6, 204));
      plus_button_->set_tooltip(text(&A_Locale::tooltip_caravan_plus));
      add_minus_button(sp(81, 204));
      minus_button_->set_tooltip(text(&A_Locale::tooltip_caravan_minus));
      counts(54, 170, &A_Font::card_goods_count_current, &A_Font::card_goods_count_max,
             &A_Locale::tooltip_caravan_in_hand);
      changed_mark_ = holder(46, 210, 1);
      missing_mark_ = holder(60, 210, 1);
      route_outdated_ = !hero_->route_up_to_date();
      break;
    }
    default:
      Z_ASSERT_MSG("Wrong hero type");
  }
}

// Shows one button per job kind the shrine allows, in the order of its list. Two production jobs
// and one transport job give two buttons; which production job is meant is asked by
// build_goods_picker.
void Shrine_Popup_Slot::build_kind_picker() {
  clear();
  if (const Z_Flat_Texture* card = image(&A_Ui_Texture::card_empty)) add_texture_ref(card, {0, 0});
  hatch_overlay_ = add_hatch_overlay(*this);
  add_fire_button();
  std::vector<int32_t> kinds;
  for (const A_Hero_All* allowed : shrine_->shrine_atom()->allowed_heroes_) {
    // Empty entries in the list are passed over, here and in the other loops over it.
    if (!allowed) continue;
    const int32_t type = allowed->atom_type();
    if (std::find(kinds.begin(), kinds.end(), type) == kinds.end()) kinds.push_back(type);
  }
  const float s = scale();
  for (size_t c = 0; c < kinds.size(); ++c) {
    const Kind_Look* look = kind_look(kinds[c]);
    Z_ASSERT_AS(look, "Wrong hero type.");
    auto choice =
        button({scaled(40.0f), static_cast<int>((46.0f * static_cast<float>(c) + 16.0f) * s)}, look->normal,
               look->hover, look->pressed, this, action_handler<Shrine_Popup_Slot, &Shrine_Popup_Slot::on_add_hero>());
    choice->set_tooltip(text(look->tooltip));
    // on_add_hero reads the chosen job kind from here.
    choice->action_.id = kinds[c];
    add_child(std::move(choice));
  }
}

// The second step of a hire, for kinds that come with a goods. It gathers pairs of goods and job
// kind: one per allowed production or service job, and one per carried goods of an allowed caravan
// job. The result goes to on_goods_chosen.
void Shrine_Popup_Slot::build_goods_picker(int32_t kind) {
  clear();
  hatch_overlay_ = add_hatch_overlay(*this);
  add_fire_button();
  struct Choice {
    int32_t goods;
    A_Hero_All* hero;
  };
  std::vector<Choice> goods;
  for (A_Hero_All* allowed : shrine_->shrine_atom()->allowed_heroes_) {
    if (!allowed || allowed->atom_type() != kind) continue;
    switch (kind) {
      case AT_hero_production:
        if (const A_Goods* product = atom_cast<A_Hero_Production>(allowed)->product_)
          goods.push_back({product->id(), allowed});
        break;
      case AT_hero_service:
        if (const A_Goods_All* provided = atom_cast<A_Hero_Service>(allowed)->provide_)
          goods.push_back({provided->id(), allowed});
        break;
      case AT_hero_caravan:
        for (const A_Goods* carried : atom_cast<A_Hero_Caravan>(allowed)->goods_)
          if (carried) goods.push_back({carried->id(), allowed});
        break;
      default:
        Z_ASSERT_MSG("Wrong hero type.");
    }
  }
  // The check in the switch is reached only if an allowed job has this kind. This one also catches
  // a wrong kind that no allowed job has.
  if (kind != AT_hero_production && kind != AT_hero_service && kind != AT_hero_caravan)
    Z_ASSERT_MSG("Wrong hero type.");
  Z_ASSERT_AS(goods.size() > 0, "goods.size() > 0");
  // With a single choice there is nothing to ask. A click is made up for it and handled at once;
  // on_goods_chosen then rebuilds the page, so nothing more may be added to it here.
  if (goods.size() == 1) {
    Z_Button_Action only;
    only.id = goods[0].goods;
    only.data = static_cast<Z_Atom*>(goods[0].hero);
    on_goods_chosen(only);
    return;
  }

  const float s = scale();
  // Three goods to a row, rounded up: seven goods take three rows.
  const auto rows = static_cast<int32_t>(std::ceil(static_cast<float>(goods.size()) / 3.0f));
  const int top = size_of(image(&A_Ui_Texture::card_goods_selection_top)).y;
  const int middle = size_of(image(&A_Ui_Texture::card_goods_selection_middle)).y;
  auto panel = std::make_unique<Z_Ui_Item>(sp(-24, -5));
  // The top piece covers the first row, and each further row adds a middle piece below it. For
  // three rows the middle pieces stand at top and top + middle, and the bottom piece at top + 2 *
  // middle.
  for (int32_t r = 1; r < rows; ++r)
    if (const Z_Flat_Texture* m = image(&A_Ui_Texture::card_goods_selection_middle))
      panel->add_texture_ref(m, {0, top + (r - 1) * middle});
  if (const Z_Flat_Texture* t = image(&A_Ui_Texture::card_goods_selection_top)) panel->add_texture_ref(t, {0, 0});
  if (const Z_Flat_Texture* b = image(&A_Ui_Texture::card_goods_selection_bottom))
    panel->add_texture_ref(b, {0, top + (rows - 1) * middle});
  for (size_t i = 0; i < goods.size(); ++i) {
    // The choices fill the panel row by row: choice 4 lands in column 1 of row 1, counted from 0.
    const auto column = static_cast<int32_t>(i % 3);
    const auto row = static_cast<int32_t>(i / 3);
    const A_Goods_All* shown = goods_at(goods[i].goods);
    const Z_Flat_Texture* icon = shown ? content_image(shown->icon_) : nullptr;
    auto entry_button = std::make_unique<Z_Button>(
        Z_Point{static_cast<int>((41.0f * static_cast<float>(column) + 24.0f) * s), row * middle + scaled(29.0f)});
    // The button has this one state. The hover and press looks lay a frame under the icon, and the
    // pressed icon moves by one unit each way.
    entry_button->add_state_full(2, layered(nullptr, {}, icon, sp(5, 2)),
                                 layered(image(&A_Ui_Texture::card_goods_selection_h), {0, 0}, icon, sp(5, 2)),
                                 layered(image(&A_Ui_Texture::card_goods_selection_p), {0, 0}, icon, sp(6, 3)));
    entry_button->action_.id = goods[i].goods;
    // Stored as a pointer to Z_Atom because on_goods_chosen casts it back through that type.
    entry_button->action_.data = static_cast<Z_Atom*>(goods[i].hero);
    entry_button->click_listener_ = this;
    entry_button->click_handler_ = action_handler<Shrine_Popup_Slot, &Shrine_Popup_Slot::on_goods_chosen>();
    panel->add_child(std::move(entry_button));
  }
  add_child(std::move(panel));
  // The panel starts 24 units left of the page while pages stand 12 apart, so it reaches over its
  // neighbour and has to lie above it.
  popup_->raise_slot(this, true);
}

// Puts a new job into the page's slot, which must be empty both in the shrine and here. The page
// itself is not rebuilt; the callers do that with refill() afterwards.
void Shrine_Popup_Slot::hire_hero(A_Hero_All* kind, int32_t goods) {
  Z_ASSERT_AS(!shrine_->get_hero(index_), "! shrine_->get_hero(index_)");
  Z_ASSERT_AS(!hero_, "! hero_");
  Hero* made = shrine_->make_hero(kind);
  shrine_->set_hero(index_, made);
  // Read back from the shrine, so that page and shrine are sure to mean the same job.
  hero_ = shrine_->get_hero(index_);
  Z_ASSERT_AS(hero_, "hero_");
  if (kind->atom_inherits(AT_hero_caravan)) {
    // A caravan needs the goods it is to carry, while the other kinds are hired with -1.
    Z_ASSERT_AS(not_nil(goods), "not_nil(goods)");
    static_cast<Hero_Caravan*>(hero_)->set_goods(goods);
  }
  // The storage row lists what the shrine produces and consumes, so it is laid out anew after a
  // change of jobs. remove_hero does the same.
  popup_->fill_storage();
}

void Shrine_Popup_Slot::remove_hero() {
  // Firing the job whose checkpoints the map tool edits puts the tool down first.
  const bool editing = plus_button_ && plus_button_->current_key() == 0;
  // Key 0 of the plus button is its active look, which means the tool is in use for this job. The
  // tool goes while the job still exists.
  if (editing && tscene()) tscene()->set_tool(0, nullptr);
  Z_ASSERT_AS(hero_, "hero_");
  Z_ASSERT_AS(shrine_->get_hero(index_), "shrine_->get_hero(index_)");
  shrine_->set_hero(index_, nullptr);
  // Dropped together with the shrine's entry, so that the next refill builds the empty card and
  // does not reach for the fired job.
  hero_ = nullptr;
  // Marks on the map that belong to this slot would otherwise outlive the job they show. Those of
  // another slot are left alone.
  if (popup_->highlight_slot_ == index_) popup_->clear_highlights();
  popup_->fill_storage();
}

// Key 1 is the resting look and key 0 the active one. The button carries the slot's index and
// reports to the window, but its handler is left to the caller because it depends on the job kind.
// clear() must have run first.
void Shrine_Popup_Slot::add_flag_button(Z_Point at) {
  Z_ASSERT_AS(!flag_button_, "! flag_button_");
  auto made = std::make_unique<Z_Button>(at);
  add_states(*made, 1, &A_Ui_Texture::card_flag_inactive, &A_Ui_Texture::card_flag_inactive_h,
             &A_Ui_Texture::card_flag_inactive_p);
  add_states(*made, 0, &A_Ui_Texture::card_flag_active, &A_Ui_Texture::card_flag_active_h,
             &A_Ui_Texture::card_flag_active_p);
  made->action_.id = index_;
  made->click_listener_ = popup_;
  flag_button_ = add_child_as(std::move(made));
}

// Uses the same keys as the flag button. remove_hero reads key 0 on it as a sign that the route is
// being edited.
void Shrine_Popup_Slot::add_plus_button(Z_Point at) {
  Z_ASSERT_AS(!plus_button_, "! plus_button_");
  auto made = std::make_unique<Z_Button>(at);
  add_states(*made, 1, &A_Ui_Texture::card_plus_inactive, &A_Ui_Texture::card_plus_inactive_h,
             &A_Ui_Texture::card_plus_inactive_p);
  add_states(*made, 0, &A_Ui_Texture::card_plus_active, &A_Ui_Texture::card_plus_active_h,
             &A_Ui_Texture::card_plus_active_p);
  made->action_.id = index_;
  made->click_listener_ = popup_;
  made->click_handler_ = action_handler<Shrine_Popup, &Shrine_Popup::on_plus_button>();
  plus_button_ = add_child_as(std::move(made));
}

void Shrine_Popup_Slot::add_minus_button(Z_Point at) {
  Z_ASSERT_AS(!minus_button_, "! minus_button_");
  auto made = std::make_unique<Z_Button>(at);
  // Key 4 shows one picture for normal, hover and press and so does not answer the mouse. Key 3
  // has a look for each. reset_flag_button returns the button to key 4.
  add_states(*made, 4, &A_Ui_Texture::card_minus_i, &A_Ui_Texture::card_minus_i, &A_Ui_Texture::card_minus_i);
  add_states(*made, 3, &A_Ui_Texture::card_minus, &A_Ui_Texture::card_minus_h, &A_Ui_Texture::card_minus_p);
  made->set_flag(Z_Button::flag_keep_state, true);
  made->action_.id = index_;
  made->click_listener_ = popup_;
  made->click_handler_ = action_handler<Shrine_Popup, &Shrine_Popup::on_minus_button>();
  minus_button_ = add_child_as(std::move(made));
}

// Turns the flag button into a copy mark if this page's job is of the same kind as the other one;
// otherwise the page stays as it is. The mark is a state with key 2, by which reset_flag_button
// later recognises it.
void Shrine_Popup_Slot::add_copy_mark(const Hero* other) {
  if (!hero_ || !other || hero_->get_atom()->atom_type() != other->get_atom()->atom_type()) return;
  Z_ASSERT_AS(flag_button_, "flag_button_");
  flag_button_->remove_all_children();
  // The old states are dropped entirely, so the index of the current one goes back to 0 before the
  // mark becomes the sole state.
  flag_button_->states_.clear();
  flag_button_->state_ = 0;
  auto mark = std::make_unique<Z_Ui_Masque_Item>(Z_Point{0, 0});
  mark->set_masque(masque(&A_Ui_Texture::card_flag_copy));
  flag_button_->add_state(2, std::move(mark));
  flag_button_->show_state_item();
}

// Returns the flag, plus and minus buttons to rest. Cards lack some of them and an empty page has
// none, so each is tested.
void Shrine_Popup_Slot::reset_flag_button() {
  if (flag_button_) {
    // Key 2 is the copy mark, which replaced the usual states. They have to be added again before
    // key 1 can be chosen.
    if (flag_button_->current_key() == 2) {
      flag_button_->remove_all_children();
      flag_button_->states_.clear();
      flag_button_->state_ = 0;
      add_states(*flag_button_, 1, &A_Ui_Texture::card_flag_inactive, &A_Ui_Texture::card_flag_inactive_h,
                 &A_Ui_Texture::card_flag_inactive_p);
      add_states(*flag_button_, 0, &A_Ui_Texture::card_flag_active, &A_Ui_Texture::card_flag_active_h,
                 &A_Ui_Texture::card_flag_active_p);
    }
    flag_button_->set_state(1);
  }
  if (plus_button_) plus_button_->set_state(1);
  if (minus_button_) minus_button_->set_state(4);
}

// True if at least one AT_build_warehouse on the route has a caravan_ entry of 0 for the carried
// goods. refresh_values then shows the question mark. For other job kinds the answer is false.
bool Shrine_Popup_Slot::caravan_status() const {
  if (!hero_ || hero_->get_atom()->atom_type() != AT_hero_caravan) return false;
  const auto* caravan = static_cast<const Hero_Caravan*>(hero_);
  Tile_Scene* map = tscene();
  for (Z_Point checkpoint : hero_->checkpoints_) {
    Tile* tile = map ? map->tile_at(checkpoint) : nullptr;
    Building* store = tile ? tile->building_ : nullptr;
    const int32_t type = store ? store->get_atom()->atom_type() : -1;
    // A checkpoint is expected to lie on a building of one of these two types. The second has no
    // such entry to look up and is passed over.
    Z_ASSERT_AS(type == AT_build_warehouse || type == AT_build_mn_warehouse, "tile && tile->has_like_caravan()");
    if (type != AT_build_warehouse) continue;
    const auto* warehouse = static_cast<const Warehouse*>(store);
    if (entry(warehouse->caravan_, caravan->goods_atom()) == 0) return true;
  }
  return false;
}

namespace {
// Takes the holder's pictures off and, when given one, shows it.
void show_only(Z_Ui_Item* holder, const Z_Flat_Texture* texture) {
  // The job kinds fill different holders, so a null one is normal here and skipped.
  if (!holder) return;
  holder->clear_textures();
  if (texture) holder->add_texture_ref(texture, {0, 0});
  // The picture may have come, gone or changed its size, so the bounds are worked out again.
  holder->update_bounds();
}

const Z_Flat_Texture* shadow_icon(int32_t g) {
  const A_Goods_All* goods = goods_at(g);
  return goods ? content_image(goods->icon_shadow_) : nullptr;
}

void set_fraction(Z_Ui_Scaled_Item* bar, float fraction) {
  if (!bar) return;
  // The fraction is a share of the shortened bar: 0.5 gives a scale of 0.36, and values of 1 and
  // above give 0.72, the length of the background.
  bar->scale_x_ = std::clamp(fraction, 0.0f, 1.0f) * progress_length;
  bar->scale_y_ = 1.0f;
}
}  // namespace

// Called for each page at every update of the window. It works on whatever the page shows at the
// moment: a job card gets all its values, an empty card or a picker just the hatching.
void Shrine_Popup_Slot::refresh_values() {
  if (!hatch_overlay_) return;
  const bool stopped = shrine_->stopped_;
  show_only(hatch_overlay_, stopped ? image(&A_Ui_Texture::shr_hatch) : nullptr);
  // Empty cards and pickers end here, since what follows belongs to a job.
  if (!hero_) return;
  const bool working = hero_->working_;
  const A_Hero_All* kind = hero_->get_atom();
  const bool staffed = !stopped && working;
  // The other background is shown solely for a job that lacks workers in a running shrine. In a
  // stopped shrine the hatching tells the state.
  show_only(background_,
            image(stopped || working ? &A_Ui_Texture::card_background : &A_Ui_Texture::card_background_nw));
  // A job is either fully staffed or not at all: the count is the kind's full number or 0, and a
  // stopped shrine shows 0.
  if (employees_text_) employees_text_->set_int(staffed ? hero_workers(kind) : 0);
  if (status_text_) {
    // status_line returns by value. Binding the result to a const reference keeps it alive to the
    // end of this block.
    const catalogue::Status_Label& line = status_line();
    show_status(line.full);
  }
  show_only(action_overlay_, !stopped && !working ? image(&A_Ui_Texture::card_overlay_action) : nullptr);

  // Shared by the service and the caravan card. What counts as missing differs between them and is
  // passed in; the other mark follows route_outdated_.
  const auto route_marks = [&](bool missing) {
    show_only(missing_mark_, missing ? image(&A_Ui_Texture::card_overlay_question) : nullptr);
    show_only(changed_mark_, route_outdated_ ? image(&A_Ui_Texture::card_overlay_action) : nullptr);
  };
  switch (kind->atom_type()) {
    case AT_hero_transport: {
      const Transport_Man* walker = static_cast<const Hero_Transport*>(hero_)->transport_man_;
      // Stays -1 unless the walker's status_key sets it, and -1 shows no icon.
      int32_t goods = -1;
      // A walker between tasks names no goods.
      if (walker && walker->task_type_ != TTT_none) walker->status_key(goods);
      show_only(goods_icon_, not_nil(goods) ? shadow_icon(goods) : nullptr);
      break;
    }
    case AT_hero_production:
      set_fraction(progress_bar_, static_cast<const Hero_Production*>(hero_)->progress_);
      break;
    case AT_hero_service:
      // A service without checkpoints has no route to walk, which the question mark shows.
      route_marks(hero_->checkpoints_.empty());
      break;
    case AT_hero_farmer: {
      const auto* farmer = static_cast<const Hero_Farmer*>(hero_);
      int32_t crop = -1;
      const Field* field = farmer->field_;
      // A field has a crop to show only while it is watered or ripe. In its other states, as with
      // no field at all, crop stays -1.
      if (field && (field->state_ == Field::watered || field->state_ == Field::ripe) && field->field_atom()->crop_)
        crop = field->field_atom()->crop_->id();
      // The clock, the icon and the bar all follow from crop alone, so they cannot contradict each
      // other: with a crop there is the icon and its progress, without one the clock and an empty
      // bar.
      show_only(clock_icon_, not_nil(crop) ? nullptr : image(&A_Ui_Texture::card_farmer_clock));
      show_only(goods_icon_, not_nil(crop) ? shadow_icon(crop) : nullptr);
      set_fraction(progress_bar_, not_nil(crop) ? farmer->field_progress() : 0.0f);
      if (count_text_) count_text_->set_int(shrine_->farmer_field_count(hero_));
      if (count_max_text_) count_max_text_->set_slash_number(AGRO_COUNT);
      break;
    }
    case AT_hero_shepherd: {
      // The two entries are independent, so each is tested for itself. An entry without goods
      // leaves its icon empty and its bar at length 0.
      const auto& production = static_cast<const Hero_Shepherd*>(hero_)->production_;
      const bool first = not_nil(production[0].goods_);
      const bool second = not_nil(production[1].goods_);
      show_only(goods_icon_, first ? shadow_icon(production[0].goods_) : nullptr);
      set_fraction(progress_bar_, first ? production[0].progress_ : 0.0f);
      show_only(goods_icon_2_, second ? shadow_icon(production[1].goods_) : nullptr);
      // The second background goes along with its product, so that a shepherd with one product
      // shows one bar. The first background stays.
      show_only(progress_back_2_, second ? image(&A_Ui_Texture::card_progress_back) : nullptr);
      set_fraction(progress_bar_2_, second ? production[1].progress_ : 0.0f);
      if (count_text_) count_text_->set_int(shrine_->shepherd_pasture_count(hero_));
      if (count_max_text_) count_max_text_->set_slash_number(AGRO_COUNT);
      break;
    }
    case AT_hero_caravan:
      if (count_text_) count_text_->set_int(static_cast<const Hero_Caravan*>(hero_)->goods_in_hand_);
      if (count_max_text_) count_max_text_->set_slash_number(CARAVAN_CAPACITY);
      // For a caravan the question mark means either no route at all or a warehouse on it that
      // caravan_status reports.
      route_marks(hero_->checkpoints_.empty() || caravan_status());
      break;
    default:
      Z_ASSERT_MSG("Wrong hero type");
  }
}

// The order of the tests is the order of importance: a stopped shrine hides a lack of workers, and
// that in turn hides what the job itself would report.
catalogue::Locale_Text Shrine_Popup_Slot::status_key() const {
  if (shrine_->stopped_) return catalogue::LT_hero_stopped;
  if (!hero_ || !hero_->working_) return catalogue::LT_hero_no_employees;
  return hero_->status_key();
}

// Breaks the status into at most two lines for the two labels. Called at every update, it has to
// leave the labels where they are if the number of lines has not changed.
void Shrine_Popup_Slot::show_status(const std::string& status) {
  // Without a font nothing can be measured, and the whole text stays on the first line.
  std::vector<std::string> lines{status};
  bool cut = false;
  if (const Z_Font_Style* font = style(&A_Font::card_activity); font && font->font_) {
    const ALLEGRO_FONT* face = font->font_;
    // The widths are measured with the font the labels are drawn in, so that the breaks match what
    // is seen.
    lines = fit_lines(
        status, catalogue::status_label_width(scale()), 2,
        [face](const std::string& t) { return al_get_text_width(face, t.c_str()); }, &cut);
  }
  const bool two = lines.size() > 1;
  // The first line moves up by half a line while a second stands under it, so that the pair is
  // centred where one line stands.
  if (two != status_raised_) {
    // The move is relative, which is why status_raised_ remembers whether it was made; repeated at
    // each update, the label would drift away. In card units the first line goes from 122 to 115,
    // so the pair at 115 and 129 is centred on 122 again.
    status_text_->move({0, (two ? -1 : 1) * scaled(static_cast<float>(status_line_step) / 2.0f)});
    status_raised_ = two;
  }
  // The result may hold no line at all, and the first label is then emptied.
  const std::string first = lines.empty() ? std::string() : lines[0];
  const std::string second = two ? lines[1] : std::string();
  // If the text had to be cut, both labels are given the whole status as well as their own line.
  status_text_->set_text_compare(first, cut ? status : first);
  if (status_text_2_) status_text_2_->set_text_compare(second, cut ? status : second);
}

// Chooses the text for refresh_values. A working job speaks for itself, and one without workers
// names the residents it lacks. If no such text can be made, or the shrine is stopped, the plain
// label of status_key() is used.
catalogue::Status_Label Shrine_Popup_Slot::status_line() const {
  if (hero_ && !shrine_->stopped_ && hero_->working_) return hero_->status_text();
  if (hero_ && !shrine_->stopped_) {
    const std::string lacking = missing_residents_text(*hero_->get_atom());
    if (!lacking.empty()) {
      // Both forms begin as the whole text, so the label is usable even when there is no font to
      // shorten it by.
      catalogue::Status_Label line{lacking, lacking};
      if (const Z_Font_Style* font = style(&A_Font::card_activity); font && font->font_)
        A_Locale::make_short_text(line, lacking, *font, catalogue::status_label_width(scale()));
      return line;
    }
  }
  return status_label(status_key());
}

// A job without workers lacks free residents of its kind: the text names the kind and the houses
// that kind lives in, so the player knows what to build.
std::string missing_residents_text(const A_Hero_All& kind) {
  // An empty result means that nothing can be named: no resident kind, no map or no house for the
  // kind. status_line then falls back to the general label.
  const A_Resident* resident = kind.resident_;
  Tile_Scene* map = tscene();
  if (!resident || !map) return {};
  std::string houses;
  const auto kinds = map->game_.house_atoms_by_resident_.find(resident->id());
  if (kinds != map->game_.house_atoms_by_resident_.end())
    for (const A_Build_House* house : kinds->second) {
      // Empty entries are skipped before the separator is added, so no stray comma appears. Two
      // houses read as the first name, a comma and the second.
      if (!house) continue;
      if (!houses.empty()) houses += ", ";
      houses += house->display_name();
    }
  if (houses.empty()) return {};
  // The text comes from the locale with two placeholders, and the first occurrence of each is
  // replaced.
  std::string line = text(&A_Locale::hero_no_residents);
  // A resident kind has no display name of its own: its name text is the record's name key.
  line = replace_first(line, "$RESIDENT$", resident->name_key_);
  line = replace_first(line, "$HOUSE$", houses);
  return line;
}

// The handlers read everything they need from the clicked button before the page is rebuilt: the
// rebuild takes the button away.

void Shrine_Popup_Slot::on_hire_button(Z_Button_Action&) { build_kind_picker(); }

// Also reached from the pickers, where there is no job yet. The page is then just refilled as an
// empty card.
void Shrine_Popup_Slot::on_fire_button(Z_Button_Action&) {
  if (hero_) remove_hero();
  refill();
}

// The first step of a hire. Transport, farmer and shepherd jobs need no goods and are hired at
// once; for the other three the goods picker follows on the same page.
void Shrine_Popup_Slot::on_add_hero(Z_Button_Action& action) {
  const int32_t type = action.id;
  Z_ASSERT_AS(Game_Data::instance_ && Game_Data::instance_->atom_system_.type_inherits(type, AT_hero_all),
              "DATA().atom_system_.inherits(type, AT_hero_all)");
  switch (type) {
    case AT_hero_transport:
    case AT_hero_farmer:
    case AT_hero_shepherd: {
      A_Hero_All* chosen = nullptr;
      for (A_Hero_All* allowed : shrine_->shrine_atom()->allowed_heroes_)
        if (allowed && allowed->atom_type() == type) {
          // The first allowed job of the kind is taken, as the player is not asked to choose
          // between several.
          chosen = allowed;
          break;
        }
      Z_ASSERT_AS(chosen, "Cannot find allowed hero with the given type");
      // hire_hero has to come before refill, which looks at hero_ to decide on the card.
      hire_hero(chosen, -1);
      refill();
      return;
    }
    case AT_hero_production:
    case AT_hero_service:
    case AT_hero_caravan:
      build_goods_picker(type);
      return;
    default:
      Z_ASSERT_MSG("Wrong hero type.");
  }
}

// The last step of a hire, reached from a button of the goods picker or directly from
// build_goods_picker when there was a single choice.
void Shrine_Popup_Slot::on_goods_chosen(Z_Button_Action& action) {
  auto* kind = atom_cast<A_Hero_All>(static_cast<Z_Atom*>(action.data));
  int32_t goods = -1;
  switch (kind->atom_type()) {
    case AT_hero_production:
    case AT_hero_service:
      break;
    case AT_hero_caravan:
      // Only a caravan is told its goods. A production or service job kind already names its own,
      // so the choice of the kind settles it.
      goods = action.id;
      break;
    default:
      Z_ASSERT_MSG("Wrong hero type.");
  }
  hire_hero(kind, goods);
  refill();
  // The picker's panel, which reached beyond the page, is gone, so the window's extent is worked
  // out again.
  popup_->update_bounds();
}

// ---- The window ----

namespace {
// The lower section's rows, in window units below its top divider: the stock figures, then the
// chain with the storage cells, the shield and the field button threaded on it.
constexpr float figure_row = 14.0f;
constexpr float chain_row = 42.0f;
// The room a storage cell takes on the chain and the space kept between two things on it.
constexpr float cell_step = 46.0f;
// fill_storage keeps this distance between neighbours and draws no piece of chain shorter than it.
constexpr float chain_margin = 4.0f;
// The width of the lower section's row for the storage goods of a kind: the margins, the field
// button, a cell per goods (with its range toggle beside it on a kind with fields) and the shield.
int storage_row_width(const A_Build_Shrine* kind) {
  // For three goods at scale 1 the sum is 32 + 3 * 46 + 32 + 8 + 32 = 242 without fields. With
  // fields it is 32 + 48 + 3 * 74 + 32 + 8 + 32 = 374. A missing kind counts as having neither
  // goods nor fields.
  const bool agros = kind && !kind->agros_.empty();
  const auto goods = static_cast<float>(kind ? kind->storage_goods_.size() : 0);
  const float toggle = agros ? 28.0f : 0.0f;
  return scaled(32.0f + (agros ? 48.0f : 0.0f) + goods * (cell_step + toggle) + 32.0f + 2.0f * chain_margin + 32.0f);
}
}  // namespace

// Builds the pages first, then the bottom bar with its buttons, and lays out the storage row last,
// because fill_storage measures the field button and moves the shield. The values inside the pages
// come with the first update.
Shrine_Popup::Shrine_Popup(Shrine* shrine) : Popup({0, 0}), shrine_(shrine) {
  Z_ASSERT(shrine_);
  const float s = scale();
  const auto slots = static_cast<int32_t>(shrine_->heroes_.size());
  const A_Build_Shrine* kind = shrine_->shrine_atom();
  // Each page takes 132 units and the two margins together 42, so three slots give 438. A single
  // slot gives 174; with a storage row of 242 the window is 242 wide and the pages start at 34.
  const int pages_w = static_cast<int>(static_cast<float>(132 * slots + 42) * s);
  // A window of few pages widens to hold its storage row; the pages then stand in its middle.
  size_ = {std::max(pages_w, storage_row_width(kind)), static_cast<int>(370.0f * s)};
  const int w = size_.x;
  const int pages_x = (w - pages_w) / 2;
  add_background(scaled(2.0f), scaled(76.0f));
  add_title(shrine_->get_atom()->display_name());

  for (int32_t i = 0; i < slots; ++i) {
    const Z_Point at{pages_x + static_cast<int>((120.0f * s + 12.0f * s) * static_cast<float>(i) + 27.0f * s),
                     scaled(45.0f)};
    auto page = std::make_unique<Shrine_Popup_Slot>(at, this, shrine_, i);
    // Filled before it joins the window. The page already has its resting layer, so the call of
    // raise_slot inside does not search for it.
    page->refill();
    slots_.push_back(add_child_as(std::move(page)));
  }
  // Empty holders at the outer edges of the pages; update() puts the hatching into them while the
  // shrine is stopped.
  hatch_left_ = add_child(std::make_unique<Z_Ui_Item>(Z_Point{pages_x + scaled(11.0f), scaled(40.0f)}));
  hatch_right_ = add_child(std::make_unique<Z_Ui_Item>(Z_Point{at(w - pages_x, -21.0f), scaled(40.0f)}));

  const bool agros = kind && !kind->agros_.empty();
  auto bar = std::make_unique<Z_Ui_Item>(Z_Point{0, scaled(290.0f)});
  // The backdrop: the middle piece repeated between the two ends and the last stretch filled by a
  // narrowed copy, so that the section is closed over the whole width whatever the width.
  const Z_Flat_Texture* ornament_left = image(&A_Ui_Texture::shr_ornt_left);
  const Z_Flat_Texture* ornament_middle = image(&A_Ui_Texture::shr_ornt_middle);
  const Z_Flat_Texture* ornament_right = image(&A_Ui_Texture::shr_ornt_right);
  const int o_left = size_of(ornament_left).x;
  const int o_middle = size_of(ornament_middle).x;
  const int o_right = size_of(ornament_right).x;
  const int ornament_y = scaled(4.0f);
  // Without a middle picture, or with one of width 0, the loop below would have nothing to advance
  // by, so the stretch is left out.
  if (ornament_middle && o_middle > 0) {
    const int to = w - o_right;
    // In a window 438 wide with ends of 50 and a middle piece of 100, the pieces stand at 50, 150
    // and 250. The remaining 38 pixels from 350 to 388 are filled by a copy at scale 0.38.
    int x = o_left;
    for (; x + o_middle <= to; x += o_middle) bar->add_texture_ref(ornament_middle, {x, ornament_y});
    if (x < to) {
      auto rest = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{x, ornament_y});
      rest->scale_x_ = static_cast<float>(to - x) / static_cast<float>(o_middle);
      rest->scale_y_ = 1.0f;
      rest->add_texture_ref(ornament_middle, {0, 0});
      bar->add_child(std::move(rest));
    }
  }
  if (ornament_left) bar->add_texture_ref(ornament_left, {0, ornament_y});
  if (ornament_right) bar->add_texture_ref(ornament_right, {w - o_right, ornament_y});
  // The ribbons above and below.
  const int ribbon_left = scaled(-5.0f);
  const int ribbon_right = at(w, 5.0f);
  bar->add_separator_alt(scaled(-1.0f), ribbon_left, ribbon_right);
  bar->add_separator_alt(scaled(74.0f), ribbon_left, ribbon_right);
  if (agros) {
    auto agro =
        button(sp(28, chain_row - 20.0f), &A_Ui_Texture::shr_agro_build, &A_Ui_Texture::shr_agro_build_h,
               &A_Ui_Texture::shr_agro_build_p, this, action_handler<Shrine_Popup, &Shrine_Popup::on_agro_picker>());
    agro->set_tooltip(text(&A_Locale::tooltip_shrine_build_agro));
    // Stays null for a kind without fields or pastures, and fill_storage then starts the row at
    // its plain left margin.
    agro_button_ = bar->add_child_as(std::move(agro));
  }
  // The shield: key 1 while the shrine runs, key 0 while it is stopped. The storage row puts it
  // on the chain.
  const Z_Flat_Texture* shield = kind ? content_image(kind->shield_) : nullptr;
  // A missing shield picture has size 0. The button is made nevertheless, as its overlays still
  // have to show.
  const Z_Point shield_size = size_of(shield);
  const int shield_w = shield_size.x;
  // The x of 0 is provisional: fill_storage finds the place on the chain and moves the button
  // there.
  auto stop = std::make_unique<Z_Button>(Z_Point{0, scaled(chain_row) - shield_size.y / 2});
  const auto look = [&](bool pressed, Image overlay_member) {
    const Z_Flat_Texture* overlay = overlay_member ? image(overlay_member) : nullptr;
    // Centred over the shield. Without a shield the width is 0, so an overlay 30 wide begins at
    // -15, left of the button's origin; fill_storage makes up for that offset.
    const Z_Point overlay_at{(shield_w - size_of(overlay).x) / 2, scaled(2.0f)};
    return layered(shield, pressed ? sp(1, 1) : Z_Point{0, 0}, overlay, overlay_at);
  };
  stop->add_state_full(1, look(false, nullptr), look(false, &A_Ui_Texture::shr_shield_inactive_h),
                       look(true, &A_Ui_Texture::shr_shield_inactive_p));
  stop->add_state_full(0, look(false, &A_Ui_Texture::shr_shield_active),
                       look(false, &A_Ui_Texture::shr_shield_active_h), look(true, &A_Ui_Texture::shr_shield_active_p));
  // The shrine may already be stopped when its window opens.
  stop->set_state(shrine_->stopped_ ? 0 : 1);
  stop->set_tooltip(text(&A_Locale::tooltip_shrine_stopped));
  stop->click_listener_ = this;
  stop->click_handler_ = action_handler<Shrine_Popup, &Shrine_Popup::on_stop_button>();
  stop_button_ = bar->add_child_as(std::move(stop));
  bottom_bar_ = add_child(std::move(bar));
  // Needs agro_button_, stop_button_ and bottom_bar_, hence its place at the end.
  fill_storage();
}

Shrine_Popup::~Shrine_Popup() {
  // The map closes a window between ticks while it still runs; a window dropped with its map has
  // nothing left on it to clear.
  if (tscene()) clear_highlights();
}

// Lays the storage row out from scratch: cells for consumed goods from the left, those for
// produced goods from the right, the shield between them and the chain through the gaps. It runs
// at construction, after each hire or firing and when update() finds refill_needed_ set.
void Shrine_Popup::fill_storage() {
  // The old row goes with all its labels and toggles. The vectors that point to them are emptied
  // below before new ones are made.
  if (storage_panel_) {
    remove_child(storage_panel_);
    storage_panel_ = nullptr;
  }
  const int w = size_.x;
  auto row = std::make_unique<Z_Ui_Item>(Z_Point{0, scaled(290.0f)});
  std::vector<int32_t> produced;
  std::vector<int32_t> consumed;
  // The goods are visited by ascending number, which fixes their order in the row. A goods that is
  // both produced and consumed gets a cell on either side.
  for (int32_t g = 0; g < goods_count(); ++g) {
    if (flag(shrine_->production_goods_, g)) produced.push_back(g);
    if (flag(shrine_->consumption_goods_, g)) consumed.push_back(g);
  }
  stock_labels_.clear();
  stock_goods_.clear();
  range_buttons_.clear();
  const A_Build_Shrine* kind = shrine_->shrine_atom();
  const bool agros = kind && !kind->agros_.empty();
  const int chain_y = scaled(chain_row);
  const int margin = scaled(chain_margin);
  // The spans of the chain that its cells, toggles, shield and field button take, left to right.
  std::vector<std::pair<int, int>> taken;
  // A span runs from its left edge up to but not including its right one. Whatever stands on the
  // chain must be reported here, or the chain is drawn straight through it.
  const auto take = [&](int left, int width) { taken.emplace_back(left, left + width); };
  const int agro_w = size_of(image(&A_Ui_Texture::shr_agro_build)).x;
  // The button's position includes that of the window, which is taken off again because the row is
  // laid out from the window's left edge.
  if (agro_button_) take(agro_button_->position_.x - position_.x, agro_w);

  // A cell: the chain link and the goods icon over it, centred on the chain, its stock and
  // capacity above it.
  const auto cell = [&](int32_t g, int x) {
    // Adds one goods to the row at x and returns the width it took, from which the caller finds
    // the next place.
    const A_Goods_All* goods = goods_at(g);
    const Z_Flat_Texture* icon = goods ? content_image(goods->icon_) : nullptr;
    const Z_Flat_Texture* link = image(&A_Ui_Texture::shr_chain_icon);
    const Z_Point icon_size = size_of(icon);
    const Z_Point link_size = size_of(link);
    // The wider of the two pictures sets the cell's width and the other is centred in it: with an
    // icon of 30 and a link of 40 the icon starts at 5.
    const int cell_w = std::max(icon_size.x, link_size.x);
    auto item = std::make_unique<Z_Ui_Item>(Z_Point{x, chain_y});
    if (link) item->add_texture_ref(link, {(cell_w - link_size.x) / 2, -link_size.y / 2});
    if (icon) item->add_texture_ref(icon, {(cell_w - icon_size.x) / 2, -icon_size.y / 2});
    const std::string tip = text(&A_Locale::tooltip_shrine_storage) + " " + (goods ? goods->display_name() : std::string());
    item->set_tooltip(tip);
    row->add_child(std::move(item));
    take(x, cell_w);
    const int centre = x + cell_w / 2;
    auto stock = label({centre - scaled(1.0f), scaled(figure_row)}, &A_Font::shrine_stock, align_right);
    stock->set_tooltip(tip);
    // Entered together with the goods number below. update() pairs the two vectors by index, so
    // they must grow in step.
    stock_labels_.push_back(row->add_child_as(std::move(stock)));
    stock_goods_.push_back(g);
    auto capacity = label({centre + scaled(1.0f), scaled(figure_row)}, &A_Font::shrine_max, align_left);
    capacity->set_tooltip(tip);
    // The capacity is written when the row is laid out; update() renews the stock alone.
    show_text(*capacity, slashed(entry(shrine_->storage_capacity_, g)));
    row->add_child(std::move(capacity));
    return cell_w;
  };
  // Consumed goods from the left, after the field button.
  const int step = scaled(cell_step);
  int left = agro_button_ ? agro_button_->position_.x - position_.x + agro_w + scaled(8.0f) : scaled(32.0f);
  for (int32_t g : consumed) {
    const int cell_w = cell(g, left);
    // The usual step is 46 units, but a wide cell pushes the next one further. At scale 1 a cell
    // 50 wide leads to a step of 54.
    left += std::max(step, cell_w + margin);
  }
  // Produced goods from the right, each with its range toggle on its left on a kind with fields.
  const Z_Flat_Texture* toggle_image = image(&A_Ui_Texture::agro_range_up);
  const Z_Point toggle_size = size_of(toggle_image);
  int right = w - scaled(40.0f);
  // The first produced goods stands furthest right. In a window 438 wide at scale 1, right starts
  // at 398 and the first cell at 352. With a toggle 20 wide, that one stands at 328, and the next
  // cell ends its step at 324.
  for (size_t k = 0; k < produced.size(); ++k) {
    const int x = right - step;
    cell(produced[k], x);
    right = x - margin;
    if (!agros) continue;
    const int toggle_x = x - scaled(chain_margin) - toggle_size.x;
    auto toggle = std::make_unique<Z_Button>(Z_Point{toggle_x, chain_y - toggle_size.y / 2});
    add_states(*toggle, 1, &A_Ui_Texture::agro_range_up, &A_Ui_Texture::agro_range_up_h,
               &A_Ui_Texture::agro_range_up_p);
    add_states(*toggle, 0, &A_Ui_Texture::agro_range_down, &A_Ui_Texture::agro_range_down_h,
               &A_Ui_Texture::agro_range_down_p);
    // on_range_button shows the range of the goods named here.
    toggle->action_.id = produced[k];
    toggle->action_.value = static_cast<int>(k);
    toggle->set_tooltip(text(&A_Locale::tooltip_shrine_storage_range));
    toggle->click_listener_ = this;
    toggle->click_handler_ = action_handler<Shrine_Popup, &Shrine_Popup::on_range_button>();
    range_buttons_.push_back(row->add_child_as(std::move(toggle)));
    take(toggle_x, toggle_size.x);
    // Without this the next cell would be laid over the toggle.
    right = toggle_x - margin;
  }
  // The shield in the middle of the window (further left on a kind with fields), kept clear of
  // the cells on either side.
  // The shield's room is what its states show: a kind without a shield picture still shows the
  // stop mark there while the shrine is stopped.
  // A button with no picture in any state (empty bounds) takes no room.
  const bool shield_shown = stop_button_ && !stop_button_->bounds_.empty();
  // The bounds are taken as inclusive, so the width and height are one more than their difference.
  const Z_Point shield_size = shield_shown
                                  ? Z_Point{stop_button_->bounds_.width() + 1, stop_button_->bounds_.height() + 1}
                                  : Z_Point{0, 0};
  int c = agros ? scaled(170.0f) : w / 2;
  // First the cells on the right limit the shield's centre, then those on the left. The left limit
  // is applied last and so prevails where the room is too narrow for both. With left at 124, right
  // at 300 and a shield 40 wide, the middle of a 438 window, 219, lies within 144 to 280 and
  // stays.
  c = std::min(c, right - shield_size.x / 2);
  c = std::max(c, left + shield_size.x / 2);
  if (stop_button_ && bottom_bar_) {
    // The button's pictures may stand off its origin (the stop mark alone is centred on it).
    const Z_Point off = shield_shown ? Z_Point{stop_button_->bounds_.left - stop_button_->position_.x,
                                               stop_button_->bounds_.top - stop_button_->position_.y}
                                     : Z_Point{0, 0};
    // The offset is subtracted so that what is seen, and not the button's origin, is centred on
    // the chain.
    bottom_bar_->set_child_position(stop_button_, Z_Point{c - shield_size.x / 2, chain_y - shield_size.y / 2} - off);
    take(c - shield_size.x / 2, shield_size.x);
  }

  // The chain, broken around everything threaded on it.
  std::sort(taken.begin(), taken.end());
  // The spans were entered in the order of building and had to be sorted first, since the walk
  // below goes from left to right.
  const Z_Flat_Texture* chain_left = image(&A_Ui_Texture::shr_chain_left);
  const Z_Flat_Texture* chain_middle = image(&A_Ui_Texture::shr_chain_middle);
  const Z_Flat_Texture* chain_right = image(&A_Ui_Texture::shr_chain_right);
  const int c_left = size_of(chain_left).x;
  const int c_middle = size_of(chain_middle).x;
  const int c_right = size_of(chain_right).x;
  const int run_y = chain_y - size_of(chain_middle).y / 2;
  auto chain = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  const auto chain_run = [&](int from, int to) {
    // A gap smaller than the margin gets no chain. This also covers negative lengths, where two
    // spans touch or overlap.
    if (to - from < margin) return;
    // The end pieces are drawn only if both fit; a shorter gap is filled by the middle piece
    // alone.
    const bool ends = to - from >= c_left + c_right;
    if (ends && chain_left) chain->add_texture_ref(chain_left, {from, run_y});
    if (ends && chain_right) chain->add_texture_ref(chain_right, {to - c_right, run_y});
    const int a = ends ? from + c_left : from;
    const int b = ends ? to - c_right : to;
    if (b <= a || !chain_middle || c_middle <= 0) return;
    auto run = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{a, run_y});
    // From 100 to 200 with end pieces of 10, the middle runs from 110 to 190. A picture 40 wide is
    // therefore stretched by 80 / 40 = 2.
    run->scale_x_ = static_cast<float>(b - a) / static_cast<float>(c_middle);
    run->scale_y_ = 1.0f;
    run->add_texture_ref(chain_middle, {0, 0});
    chain->add_child(std::move(run));
  };
  // from is where the next stretch may begin. With spans 28 to 68 and 76 to 122 and a margin of 4,
  // the chain runs from 0 to 24, leaves out the empty gap at 72 and goes on from 126.
  int from = 0;
  for (const auto& [l, r] : taken) {
    chain_run(from, l - margin);
    // The maximum keeps the walk from stepping back when a span ends inside the one before it.
    from = std::max(from, r + margin);
  }
  chain_run(from, w);
  // Below the cells and toggles of the row.
  chain->layer_ = -1;
  row->add_child(std::move(chain));
  storage_panel_ = add_child(std::move(row));
}

void Shrine_Popup::update() {
  Popup::update();
  // Done before the stock figures are written, since the new row brings new labels. Code that sets
  // the flag thereby leaves the rebuilding to the next update.
  if (refill_needed_) {
    fill_storage();
    refill_needed_ = false;
  }
  for (size_t i = 0; i < stock_goods_.size(); ++i)
    show_text(*stock_labels_[i], std::to_string(entry(shrine_->storage_, stock_goods_[i])));
  for (Shrine_Popup_Slot* page : slots_) page->refresh_values();
  // Both holders are emptied at each update and filled again while the shrine is stopped, so they
  // need no memory of the earlier state.
  hatch_left_->clear_textures();
  hatch_right_->clear_textures();
  if (shrine_->stopped_) {
    if (const Z_Flat_Texture* left = image(&A_Ui_Texture::shr_hatch_left)) hatch_left_->add_texture_ref(left, {0, 0});
    if (const Z_Flat_Texture* right = image(&A_Ui_Texture::shr_hatch_right))
      hatch_right_->add_texture_ref(right, {0, 0});
  }
  hatch_left_->update_bounds();
  hatch_right_->update_bounds();
}

// Moves a page between the resting layer and the one above it. The children are kept in the order
// of their layers, so changing the number alone would not be enough.
void Shrine_Popup::raise_slot(Shrine_Popup_Slot* slot, bool raised) {
  const int layer = raised ? 6 : 5;
  if (!slot || slot->layer_ == layer) return;
  // Taken out and put back in its layer's place, the other pages keeping their order.
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() != slot) continue;
    // Ownership is taken out before the entry is erased, because erasing a filled entry would
    // destroy the page. The iterator is no longer valid afterwards, hence the return below.
    std::unique_ptr<Z_Ui_Item> owned = std::move(*it);
    children_.erase(it);
    owned->layer_ = layer;
    insert_by_layer(children_, std::move(owned));
    return;
  }
  // Reached for a page that is not yet among the children: the layer is noted for when it is
  // added.
  slot->layer_ = layer;
}

void Shrine_Popup::release_range_buttons() {
  // Key 1 is the raised look of a toggle, without a range on the map.
  for (Z_Button* toggle : range_buttons_) toggle->set_state(1);
}

void Shrine_Popup::on_agro_picker(Z_Button_Action&) { build_agro_picker(); }

void Shrine_Popup::on_agro_pick(Z_Button_Action& action) {
  // Read first, because closing the picker takes the clicked button out of the window.
  Z_Atom* kind = static_cast<Z_Atom*>(action.data);
  // The picker goes first: the handler's own button is one of its children, kept alive by the
  // dispatch until the click is done.
  build_agro_picker();
  // The tool is chosen last, when the picker no longer covers the map.
  if (Tile_Scene* map = tscene()) map->set_tool(1, kind);
}

namespace {
// What a field or pasture kind yields, in the order the picker shows it.
std::vector<const A_Goods*> agro_products(const A_Build_Agro* kind) {
  // A field yields at most one goods and a pasture a list of them. Missing entries are left out,
  // so the caller may use each pointer untested; other kinds give an empty list.
  std::vector<const A_Goods*> out;
  if (kind->atom_inherits(AT_build_field)) {
    if (const A_Goods* crop = atom_cast<A_Build_Field>(kind)->crop_) out.push_back(crop);
  } else if (kind->atom_inherits(AT_build_pasture)) {
    for (const A_Goods* product : atom_cast<A_Build_Pasture>(kind)->products_)
      if (product) out.push_back(product);
  }
  return out;
}
}  // namespace

void Shrine_Popup::build_agro_picker() {
  // The method is a switch: with the picker open it closes it and does nothing else. on_agro_pick
  // relies on that to close the picker after a choice.
  if (agro_picker_) {
    remove_child(agro_picker_);
    agro_picker_ = nullptr;
    return;
  }
  const A_Build_Shrine* kind = shrine_->shrine_atom();
  if (!kind || kind->agros_.empty()) return;
  const std::vector<A_Build_Agro*>& agros = kind->agros_;
  const auto k = static_cast<int32_t>(agros.size());
  const float s = scale();
  const Z_Point w1_h1 = size_of(image(&A_Ui_Texture::agro_selection_1));
  const int w1 = w1_h1.x;
  const int h1 = w1_h1.y;
  const int w4 = size_of(image(&A_Ui_Texture::agro_selection_4)).x;
  const int h2 = size_of(image(&A_Ui_Texture::agro_selection_2)).y;
  // Four entries to a column, rounded up. Six kinds make (6 + 3) / 4 = 2 columns of 4 rows; three
  // kinds make one column that is just 3 rows high.
  const int32_t columns = (k + 3) / 4;
  const int32_t rows = columns == 1 ? k : 4;

  auto picker = std::make_unique<Z_Ui_Item>(Z_Point{scaled(-4.0f), scaled(332.0f)});
  picker->layer_ = 10;
  using Pieces = std::array<Image, 3>;
  const Pieces left{&A_Ui_Texture::agro_selection_1, &A_Ui_Texture::agro_selection_2, &A_Ui_Texture::agro_selection_3};
  const Pieces middle{&A_Ui_Texture::agro_selection_4, &A_Ui_Texture::agro_selection_5,
                      &A_Ui_Texture::agro_selection_6};
  const Pieces right{&A_Ui_Texture::agro_selection_7, &A_Ui_Texture::agro_selection_8, &A_Ui_Texture::agro_selection_9};
  // The frame has one piece more than there are columns: the left one, columns - 1 middle ones and
  // the right one. For two columns they stand at 0, w1 and w1 + w4.
  for (int32_t i = 0; i <= columns; ++i) {
    const Pieces& pieces = i == 0 ? left : i == columns ? right : middle;
    const int x = i == 0 ? 0 : w1 + (i - 1) * w4;
    if (const Z_Flat_Texture* top = image(pieces[0])) picker->add_texture_ref(top, {x, 0});
    // The top piece holds the first row, so rows - 1 of these follow it and the bottom piece comes
    // at h1 + (rows - 1) * h2.
    for (int32_t m = 0; m + 1 < rows; ++m)
      if (const Z_Flat_Texture* mid = image(pieces[1])) picker->add_texture_ref(mid, {x, h1 + m * h2});
    if (const Z_Flat_Texture* bottom = image(pieces[2])) picker->add_texture_ref(bottom, {x, h1 + (rows - 1) * h2});
  }
  // Gives a point inside entry e's field. The entries run down a column before the next begins:
  // entry 5 is in column 1, row 1, counted from 0.
  const auto place = [&](float x, float y, int32_t e) {
    const auto c = static_cast<float>(e / 4);
    const auto r = static_cast<float>(e % 4);
    return Z_Point{static_cast<int>(x * s + c * static_cast<float>(w4)),
                   static_cast<int>(y * s + r * static_cast<float>(h2))};
  };
  for (int32_t e = 0; e < k; ++e) {
    A_Build_Agro* agro = agros[static_cast<size_t>(e)];
    // A missing kind leaves its field in the frame empty, and the others keep their places.
    if (!agro) continue;
    auto entry_button = std::make_unique<Z_Button>(place(24.0f, 29.0f, e));
    entry_button->add_state_full(2, picture({0, 0}, content_image(agro->build_icon_)),
                                 picture({0, 0}, content_image(agro->build_icon_h_)),
                                 picture({0, 0}, content_image(agro->build_icon_p_)));
    entry_button->set_tooltip(agro->display_name());
    entry_button->action_.id = -1;
    entry_button->action_.value = e;
    // on_agro_pick takes the kind from here and hands it to the map's tool.
    entry_button->action_.data = static_cast<Z_Atom*>(agro);
    entry_button->click_listener_ = this;
    entry_button->click_handler_ = action_handler<Shrine_Popup, &Shrine_Popup::on_agro_pick>();
    picker->add_child(std::move(entry_button));
    picker->add_child(picture(place(150.0f, 50.0f, e), image(&A_Ui_Texture::agro_product_arrow)));
    const std::vector<const A_Goods*> products = agro_products(agro);
    for (size_t i = 0; i < products.size(); ++i) {
      const Z_Point at = place(190.0f + 40.0f * static_cast<float>(i), 45.0f, e);
      picker->add_child(tipped(picture(at, content_image(products[i]->icon_)), products[i]->display_name()));
    }
  }
  // The height must be known before the alignment is applied. With align_bottom the 332 units mark
  // the lower edge, and the picker grows upward with the number of rows.
  picker->update_bounds();
  picker->v_align_ = align_bottom;
  picker->apply_alignment();
  // A pointer that is not null also marks the picker as open.
  agro_picker_ = add_child(std::move(picker));
}

// Shows the frame of tiles around the shrine in two looks: one for tiles whose field or pasture
// belongs to this shrine and yields the goods, one for the remaining tiles.
void Shrine_Popup::show_agro_ranges(int32_t goods) {
  Tile_Scene* map = tscene();
  const Game_Data* data = Game_Data::instance_;
  if (!map || !data || !data->ui_texture_atom_) return;
  const A_Ui_Texture& ui = *data->ui_texture_atom_;
  auto area = std::make_unique<Z_Scene_Item>();
  // The pictures are placed relative to the item, so the shrine's scene position is taken off each
  // tile's own.
  const Z_Point origin = grid_to_scene(shrine_->pos_);
  area->position_ = origin;
  for (const Frame_Tile& band : area_frame_positions(shrine_->pos_, shrine_->size_)) {
    const Tile* tile = map->tile_at(band.tile);
    // Near the map's edge part of the frame lies outside the map and is skipped.
    if (!tile) continue;
    bool yields = false;
    if (const Building* b = tile->building_;
        b && b->get_atom()->atom_inherits(AT_build_agro) && static_cast<const Agro*>(b)->shrine_ == shrine_) {
      const A_Build_All* kind = b->get_atom();
      if (kind->atom_inherits(AT_build_field)) {
        const A_Goods* crop = atom_cast<A_Build_Field>(kind)->crop_;
        yields = crop && crop->id() == goods;
      } else if (kind->atom_inherits(AT_build_pasture)) {
        for (const A_Goods* product : atom_cast<A_Build_Pasture>(kind)->products_)
          yields = yields || (product && product->id() == goods);
      }
    }
    // The band's code chooses the piece of the look that fits the tile's place in the frame.
    area->add_texture_ref(ui_masque_picture(yields ? ui.range_agro : ui.range_agro_empty, band.code),
                          grid_to_scene(band.tile) - origin);
  }
  // The item belongs to the map; the pointer is kept here so that the highlight can be taken away
  // again.
  highlight_items_.push_back(map->add_scene_item(std::move(area)));
  highlight_goods_ = goods;
}

// One range is shown at a time: the other toggles are raised, the marks on the map cleared and the
// flag buttons of the pages reset. Clearing must come before the new range is laid, or it would
// take that one away as well.
void Shrine_Popup::on_range_button(Z_Button_Action& action) {
  for (Z_Button* toggle : range_buttons_)
    if (toggle != action.button) toggle->set_state(1);
  clear_highlights();
  for (Shrine_Popup_Slot* page : slots_) page->reset_flag_button();
  // Key 0 is the pressed look. With key 1 the toggle was released, and the clearing above is all
  // there is to do.
  if (action.key == 0) show_agro_ranges(action.id);
}

// Changes the shrine alone. The hatching and the figures on the pages follow at the next update,
// which reads stopped_ afresh.
void Shrine_Popup::on_stop_button(Z_Button_Action&) { shrine_->set_stopped(!shrine_->stopped_); }
