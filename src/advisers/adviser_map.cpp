// The trade map page: the composed map picture with its side panel, the cities' markers and
// labels, the goods filter panel and its toggle, the frame every view starts from, and the
// handlers that move between the views.
#include "advisers/adviser_map.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "advisers/adviser.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "defs/a_city.h"
#include "defs/a_goods_all.h"
#include "defs/a_map.h"
#include "defs/a_mission.h"
#include "game/city.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_texture.h"
#include "sets/game_data.h"

using namespace popup_parts;

namespace {
// A map-picture point at the interface scale, each coordinate truncated by itself.
Z_Point scaled_point(Z_Point p) { return scaled(static_cast<float>(p.x), static_cast<float>(p.y)); }

// A side-panel picture kept by the catalogue as a path; null (the loader's line logged) when it
// cannot be read, null without a line on a map without catalogues.
std::unique_ptr<Z_Flat_Texture> panel_picture(std::string A_Ui_Texture::*member) {
  // Both the game data and its texture record can be absent, and an empty path counts as no
  // picture. Callers must accept null.
  const Game_Data* data = Game_Data::instance_;
  const A_Ui_Texture* record = data ? data->ui_texture_atom_ : nullptr;
  if (!record || (record->*member).empty()) return nullptr;
  return create_string_ui_tex(record->*member);
}

const Z_Flat_Texture* goods_icon(int32_t id) {
  const Game_Data* data = Game_Data::instance_;
  const A_Goods_All* goods = data ? data->goods(id) : nullptr;
  return goods ? content_image(goods->icon_shadow_) : nullptr;
}

// One button of the view switch: its unscaled x, its tooltip and two sets of three pictures, which
// add_view_switch hands to add_states in the order given.
struct Switch_Button {
  int x;
  std::string A_Locale::*tooltip;
  int32_t A_Ui_Texture::*active[3];
  int32_t A_Ui_Texture::*inactive[3];
};
// The row's position is its meaning: add_view_switch stores it as action_.id, and on_view_button
// maps 0 to trade, 1 to requests, 2 to relations and the rest to demands. Reordering the rows
// means changing that switch too.
const Switch_Button switch_buttons[] = {
    {630,
     &A_Locale::adva_switch_trade,
     {&A_Ui_Texture::adva_tb_trade_active, &A_Ui_Texture::adva_tb_trade_active_h,
      &A_Ui_Texture::adva_tb_trade_active_p},
     {&A_Ui_Texture::adva_tb_trade_inactive, &A_Ui_Texture::adva_tb_trade_inactive_h,
      &A_Ui_Texture::adva_tb_trade_inactive_p}},
    {674,
     &A_Locale::adva_switch_requests,
     {&A_Ui_Texture::adva_tb_requests_active, &A_Ui_Texture::adva_tb_requests_active_h,
      &A_Ui_Texture::adva_tb_requests_active_p},
     {&A_Ui_Texture::adva_tb_requests_inactive, &A_Ui_Texture::adva_tb_requests_inactive_h,
      &A_Ui_Texture::adva_tb_requests_inactive_p}},
    {718,
     &A_Locale::adva_switch_relations,
     {&A_Ui_Texture::adva_tb_relation_active, &A_Ui_Texture::adva_tb_relation_active_h,
      &A_Ui_Texture::adva_tb_relation_active_p},
     {&A_Ui_Texture::adva_tb_relation_inactive, &A_Ui_Texture::adva_tb_relation_inactive_h,
      &A_Ui_Texture::adva_tb_relation_inactive_p}},
    {772,
     &A_Locale::adva_switch_demands,
     {&A_Ui_Texture::adva_tb_demand_active, &A_Ui_Texture::adva_tb_demand_active_h,
      &A_Ui_Texture::adva_tb_demand_active_p},
     {&A_Ui_Texture::adva_tb_demand_inactive, &A_Ui_Texture::adva_tb_demand_inactive_h,
      &A_Ui_Texture::adva_tb_demand_inactive_p}},
};

// Compares by id and skips null entries, so a list with gaps is accepted.
bool has_goods(const std::vector<A_Goods*>& list, int id) {
  return std::any_of(list.begin(), list.end(), [id](const A_Goods* g) { return g && g->id() == id; });
}
}  // namespace

// Works in unscaled units; callers apply the interface scale. A body height of 700 gives 700, 580
// and 445, and one of 900 gives 900, 780 and 530, the list being fixed from 810 upwards.
Map_Page_Heights map_page_heights(int screen_height) {
  const int d = adviser_body_height(screen_height);
  return {d, d - 120, d < 810 ? d - 255 : 530};
}

namespace {
// False without a scene or for an index outside the game's cities. The home city has index -1 in
// the constructor, so it is treated as opened there before this is asked.
bool city_opened(int idx) {
  const Tile_Scene* map = tscene();
  if (!map || idx < 0 || static_cast<size_t>(idx) >= map->game_.cities_.size()) return false;
  return map->game_.cities_[static_cast<size_t>(idx)].opened_;
}

// State 0 is the look of the marker whose city is being shown, state 1 that of the others. The
// trade flag only selects the picture set; the handlers switch states the same way for both.
void add_marker_states(Z_Button& marker, bool trade) {
  if (trade) {
    add_states(marker, 1, &A_Ui_Texture::adva_marker_trade_inactive, &A_Ui_Texture::adva_marker_trade_inactive_h,
               &A_Ui_Texture::adva_marker_trade_inactive_p);
    add_states(marker, 0, &A_Ui_Texture::adva_marker_trade_active, &A_Ui_Texture::adva_marker_trade_active_h,
               &A_Ui_Texture::adva_marker_trade_active_p);
  } else {
    add_states(marker, 1, &A_Ui_Texture::adva_marker_no_trade_inactive, &A_Ui_Texture::adva_marker_no_trade_inactive_h,
               &A_Ui_Texture::adva_marker_no_trade_inactive_p);
    add_states(marker, 0, &A_Ui_Texture::adva_marker_no_trade_active, &A_Ui_Texture::adva_marker_no_trade_active_h,
               &A_Ui_Texture::adva_marker_no_trade_active_p);
  }
}
}  // namespace

// Turns a position on the map picture into page pixels, including any reduction of the picture. It
// gives the right result only after the constructor has settled map_factor_, and it leaves out the
// map's own offset of 10 units.
Z_Point Adviser_Map::map_point(Z_Point p) const {
  return scaled(static_cast<float>(p.x) * map_factor_, static_cast<float>(p.y) * map_factor_);
}

// Builds the lasting parts of the page: map, markers, labels, filter panel and toggle. The
// contents of the side panel belong to a view and are replaced through add_view_header, starting
// with the trade view.
Adviser_Map::Adviser_Map(int tab) : Adviser_Tab(tab) {
  const float s = scale();
  Tile_Scene* scene = tscene();
  const Z_Point screen = scene ? scene->size() : Z_Point{};
  heights_ = map_page_heights(screen.y);
  map_ = scene && scene->mission_ ? scene->mission_->map_ : nullptr;
  // Without a mission map the page stays empty, and the handlers that could meet it in that state
  // check for missing markers or a missing filter panel.
  if (!map_) return;
  const std::vector<A_City*>& cities = map_->cities_;
  const Z_Point home = map_->home_ ? map_->home_->position_ : Z_Point{};

  // One length per entry, with 0 for a null city, so that route_lengths_ can be indexed like
  // cities_. Each route is a curve from the city to the home position, bent by the city's control
  // point.
  for (const A_City* city : cities)
    route_lengths_.push_back(city ? bezier_length({city->position_, home, city->control_point_}) : 0.0f);

  // The map picture and the side panel go into one texture, so the page draws its map as one bitmap.
  auto texture = std::make_unique<Z_Flat_Texture>();
  const int width = static_cast<int>(899.0f * s);
  const int height = static_cast<int>(static_cast<float>(heights_.texture) * s);
  if (width > 0 && height > 0 && texture->create({width, height})) {
    // Each load may draw into a bitmap of its own, so all of them come before the drawing.
    auto picture = create_string_ui_tex(map_->map_);
    auto top = panel_picture(&A_Ui_Texture::adva_panel_top);
    auto middle = panel_picture(&A_Ui_Texture::adva_panel_middle);
    auto bottom = panel_picture(&A_Ui_Texture::adva_panel_bottom);
    // A picture taller than the page's map is drawn reduced to its height, the cities with it.
    const int picture_height = size_of(picture.get()).y;
    // For a map height of 580 and a picture 725 high the factor is 0.8, so at scale 1 a city at
    // (500, 300) lands on (400, 240). Smaller pictures are never enlarged.
    if (picture_height > height) map_factor_ = static_cast<float>(height) / static_cast<float>(picture_height);
    // From here to reset_target_to_backbuffer, drawing goes into the page's texture. Leaving
    // without the reset would send later drawing there as well.
    texture->set_as_target();
    if (picture && picture->bitmap_ && map_factor_ < 1.0f)
      picture->draw_scaled({0, 0}, map_factor_, map_factor_);
    else if (picture && picture->bitmap_)
      al_draw_bitmap(picture->bitmap_, 0.0f, 0.0f, 0);
    const int top_height = size_of(top.get()).y;
    const int stretched = static_cast<int>(static_cast<float>(heights_.list) * s);
    if (top && top->bitmap_) al_draw_bitmap(top->bitmap_, static_cast<float>(width - size_of(top.get()).x), 0.0f, 0);
    // The middle piece is stretched to fill exactly the list height between top and bottom: a
    // piece 10 high for a list of 530 is drawn 53 times as tall. The size test keeps the division
    // from meeting zero.
    if (middle && middle->bitmap_ && size_of(middle.get()).y > 0)
      middle->draw_stretched_height(
          {width - size_of(middle.get()).x, top_height},
          static_cast<float>(heights_.list) * s / static_cast<float>(size_of(middle.get()).y));
    if (bottom && bottom->bitmap_)
      al_draw_bitmap(bottom->bitmap_, static_cast<float>(width - size_of(bottom.get()).x),
                     static_cast<float>(top_height + stretched), 0);
    reset_target_to_backbuffer();
    // Remembered before the texture is moved into the map button below. It stays null when the
    // texture could not be created, and the button then gets an empty item.
    map_texture_ = texture.get();
  }
  auto map_button = std::make_unique<Z_Button>(scaled(10.0f, 10.0f));
  // The lowest layer on the page, so that markers, labels and panels lie above the map.
  map_button->layer_ = -2;
  map_button->add_state(2, map_texture_ ? make_owning_texture_item({0, 0}, std::move(texture))
                                        : std::make_unique<Z_Ui_Item>(Z_Point{0, 0}));
  map_button->click_listener_ = this;
  // A click on the bare map does the same as the back button: it clears the chosen marker and
  // returns to the trade view.
  map_button->click_handler_ = action_handler<Adviser_Map, &Adviser_Map::on_back_button>();
  add_child(std::move(map_button));

  const Z_Point marker_size = size_of(image(&A_Ui_Texture::adva_marker_home));
  // Half the home marker's size serves as the distance from centre to edge for all labels,
  // whichever marker picture the city has.
  const Z_Point half{marker_size.x / 2, marker_size.y / 2};
  // Index 0 is the home city and the others are shifted by one, so i is -1 for home and otherwise
  // the index into cities_ and the game's city list.
  for (size_t index = 0; index <= cities.size(); ++index) {
    const A_City* atom = index == 0 ? map_->home_ : cities[index - 1];
    const int i = static_cast<int>(index) - 1;
    if (!atom) continue;
    // The added 10 units match the position of the map button, which holds the picture the point
    // refers to.
    const Z_Point m = map_point(atom->position_) + scaled(10.0f, 10.0f);
    auto marker = std::make_unique<Z_Button>(m);
    marker->h_align_ = align_centre;
    marker->v_align_ = align_centre;
    const bool opened = index == 0 || city_opened(i);
    if (index == 0) {
      // Home gets the same picture for all three looks and no click handler, so it does not react
      // to the mouse. It is also kept out of markers_.
      add_states(*marker, 2, &A_Ui_Texture::adva_marker_home, &A_Ui_Texture::adva_marker_home,
                 &A_Ui_Texture::adva_marker_home);
      add_child(std::move(marker));
    } else {
      add_marker_states(*marker, opened);
      // The city index travels with the click. on_city_marker uses it both to find the marker in
      // markers_ and to choose the city to show.
      marker->action_.id = i;
      marker->click_listener_ = this;
      marker->click_handler_ = action_handler<Adviser_Map, &Adviser_Map::on_city_marker>();
      markers_.push_back(add_child_as(std::move(marker)));
    }

    auto label = std::make_unique<Z_Ui_Text_Item>(
        Z_Point{}, style(opened ? &A_Font::adva_map_city_opened : &A_Font::adva_map_city_closed));
    Z_Point anchor = m;
    // The label goes to the side of the marker that the city asks for: -1 ends the text at the
    // marker's left edge, 0 centres it, and 1 starts it at the right edge.
    switch (atom->label_alignment_.x) {
      case -1:
        anchor.x = m.x - half.x;
        label->h_align_ = align_right;
        break;
      case 0:
        label->h_align_ = align_centre;
        break;
      case 1:
        anchor.x = m.x + half.x;
        break;
      default:
        break;
    }
    // Vertical labels overlap the marker a little. At scale 1 with the marker centred on 200 and
    // 30 high, a label above ends at 193 and a label below starts at 209.
    switch (atom->label_alignment_.y) {
      case -1:
        anchor.y = static_cast<int>(static_cast<float>(m.y - half.y) + 8.0f * s);
        label->v_align_ = align_bottom;
        break;
      case 0:
        label->v_align_ = align_centre;
        break;
      case 1:
        anchor.y = static_cast<int>(static_cast<float>(m.y + half.y) - 6.0f * s);
        label->v_align_ = align_top;
        break;
      default:
        label->v_align_ = align_top;
        break;
    }
    // The city's own label offset follows the interface scale but not map_factor_, so labels keep
    // their distance from the markers when the map picture is reduced.
    label->position_ = anchor + scaled_point(atom->label_position_);
    show_text(*label, atom->name_key_);
    Z_Ui_Item* added = add_child(std::move(label));
    // The home label never changes, so it stays out of labels_, whose indices are those of the
    // cities that build_city_label redraws.
    if (index == 0) continue;
    labels_.push_back(added);
    if (opened) {
      // Routes of cities opened before the page are part of the map at once, without growing.
      build_route(i);
      // The route just built is addressed as the last entry of pending_beziers_, so build_route
      // has to come first. It is rendered before its items are taken away.
      render_route(pending_beziers_.size() - 1);
      remove_route_items(pending_beziers_.size() - 1);
    }
  }
  // A map with no cities has nothing to trade or filter, so it gets no filter panel, no toggle and
  // no view. on_back_button checks for this case because the map button is already there.
  if (cities.empty()) return;

  build_filter_panel();

  const float p = static_cast<float>(Adviser_Map::panel_height(screen));
  auto toggle = std::make_unique<Z_Button>(Z_Point{scaled(15.0f), static_cast<int>(p * s - 110.0f * s)});
  // The picture names the next action: in state 0 the panel is visible and the button offers to
  // hide it, in state 1 it offers to show it.
  add_states(*toggle, 0, &A_Ui_Texture::adva_filter_hide, &A_Ui_Texture::adva_filter_hide_h,
             &A_Ui_Texture::adva_filter_hide_p);
  add_states(*toggle, 1, &A_Ui_Texture::adva_filter_show, &A_Ui_Texture::adva_filter_show_h,
             &A_Ui_Texture::adva_filter_show_p);
  toggle->click_listener_ = this;
  toggle->click_handler_ = action_handler<Adviser_Map, &Adviser_Map::on_filter_toggle>();
  filter_toggle_ = add_child_as(std::move(toggle));

  show_trade();

  // On low screens the panel starts hidden. The handler is called with the same key a click would
  // bring, so hiding the panel, clearing the filter and rebuilding the labels take the usual path.
  // filter_toggle_ and filter_panel_ must exist by now.
  if (screen.y < 900) {
    filter_toggle_->set_state(1);
    Z_Button_Action hide;
    hide.key = 1;
    hide.button = filter_toggle_;
    on_filter_toggle(hide);
  }
  update_bounds();
}

Adviser_Map::~Adviser_Map() = default;

// Collects the goods of all cities into two rows of buttons, exports above imports. Sets are used
// so that goods traded by several cities get one button, and the buttons come out in order of id.
void Adviser_Map::build_filter_panel() {
  const float s = scale();
  std::set<int> exported;
  std::set<int> imported;
  for (const A_City* city : map_->cities_) {
    if (!city) continue;
    for (const A_Goods* g : city->export_goods_)
      if (g) exported.insert(g->id());
    for (const A_Goods* g : city->import_goods_)
      if (g) imported.insert(g->id());
  }
  // The longer row decides the width, with room for at least three buttons so that the titles have
  // space.
  const size_t n = std::max<size_t>({3, exported.size(), imported.size()});

  auto panel = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  const Z_Flat_Texture* left = image(&A_Ui_Texture::adva_filter_left);
  const Z_Flat_Texture* middle = image(&A_Ui_Texture::adva_filter_middle);
  const Z_Flat_Texture* right = image(&A_Ui_Texture::adva_filter_right);
  if (left) panel->add_texture_ref(left, {0, 0});
  const int left_w = size_of(left).x;
  // Each button takes 46 units, plus 32 for the margins. With five exports and two imports at
  // scale 1, the middle part is 46 * 5 + 32 = 262 wide.
  const float stretch = 46.0f * s * static_cast<float>(n) + 32.0f * s;
  auto middle_item = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{left_w, 0});
  if (middle && size_of(middle).x > 0) {
    middle_item->add_texture_ref(middle, {0, 0});
    middle_item->scale_x_ = stretch / static_cast<float>(size_of(middle).x);
  }
  middle_item->update_bounds();
  panel->add_child(std::move(middle_item));
  const int right_x = left_w + static_cast<int>(stretch);
  if (right) panel->add_texture_ref(right, {right_x, 0});
  const int w = right_x + size_of(right).x;

  const auto add_row_title = [&](float y, std::string A_Locale::*title, int32_t A_Ui_Texture::*stripe) {
    auto heading = label({w / 2, scaled(y)}, &A_Font::adva_header_desc, align_centre);
    show_text(*heading, text(title));
    Z_Ui_Item* shown = panel->add_child(std::move(heading));
    // The stripe ends where the centred title begins, so the title has to be added first for its
    // bounds to be known. An empty title has no bounds, and the stripe then ends at the panel's
    // centre.
    const int text_left = shown->bounds_.empty() ? w / 2 : shown->bounds_.left;
    auto mark = picture({text_left, scaled(y)}, image(stripe));
    mark->h_align_ = align_right;
    mark->v_align_ = align_centre;
    mark->update_bounds();
    panel->add_child(std::move(mark));
  };
  add_row_title(22.0f, &A_Locale::adva_export_filter, &A_Ui_Texture::adva_filter_stripe_export_short);
  add_row_title(108.0f, &A_Locale::adva_import_filter, &A_Ui_Texture::adva_filter_stripe_import_short);

  // side is 1 for exports and 0 for imports and goes into action_.value. The same goods can stand
  // in both rows, so the id alone would not tell which button was meant.
  const auto add_buttons = [&](const std::set<int>& ids, float y, int side) {
    int k = 0;
    for (int id : ids) {
      auto made = std::make_unique<Z_Button>(scaled(46.0f * static_cast<float>(k) + 26.0f, y));
      add_states(*made, 1, &A_Ui_Texture::adva_filter_inactive, &A_Ui_Texture::adva_filter_inactive_h,
                 &A_Ui_Texture::adva_filter_inactive_p);
      add_states(*made, 0, &A_Ui_Texture::adva_filter_active, &A_Ui_Texture::adva_filter_active_h,
                 &A_Ui_Texture::adva_filter_active_p);
      // State 4 is for the buttons not chosen while another one is. It repeats the pictures of
      // state 1, and the dark picture added next sets it apart.
      add_states(*made, 4, &A_Ui_Texture::adva_filter_inactive, &A_Ui_Texture::adva_filter_inactive_h,
                 &A_Ui_Texture::adva_filter_inactive_p);
      if (const Z_Flat_Texture* dark = image(&A_Ui_Texture::adva_filter_dark))
        made->add_texture_key4(dark, scaled(1.0f, 1.0f), scaled(1.0f, 1.0f));
      if (const Z_Flat_Texture* icon = goods_icon(id))
        made->add_texture_all(icon, scaled(7.0f, 7.0f), scaled(8.0f, 8.0f));
      made->set_flag(Z_Button::flag_keep_state, true);
      made->action_.id = id;
      made->action_.value = side;
      made->click_listener_ = this;
      made->click_handler_ = action_handler<Adviser_Map, &Adviser_Map::on_filter_button>();
      made->update_bounds();
      // Both rows share one list, so choosing a button in one row also resets the buttons of the
      // other.
      filter_buttons_.push_back(panel->add_child_as(std::move(made)));
      ++k;
    }
  };
  add_buttons(exported, 35.0f, 1);
  add_buttons(imported, 120.0f, 0);

  panel->h_align_ = align_centre;
  panel->v_align_ = align_bottom;
  panel->update_bounds();
  // Laid out from its own origin, the panel now moves with its content to the centre of its bottom edge.
  panel->move({scaled(296.0f), scaled(static_cast<float>(heights_.body - 126))});
  filter_panel_ = add_child(std::move(panel));
}

// Data may have changed while the page was closed, so the city, requests and demands views are
// built again at their old scroll position. Other views are left as they are.
void Adviser_Map::on_open() {
  switch (view_) {
    case view_city:
      rebuild_keeping_offset([this] { show_city(shown_city_); });
      break;
    case view_requests:
      rebuild_keeping_offset([this] { show_requests(); });
      break;
    case view_demands:
      rebuild_keeping_offset([this] { show_demands(); });
      break;
    default:
      break;
  }
  Tile_Scene* map = tscene();
  if (map && map->guide_manager_.is_step("open_map")) map->guide_manager_.next_step(true);
}

void Adviser_Map::rebuild_keeping_offset(const std::function<void()>& build) {
  // The offset has to be read first, because build replaces the list and list_scroll_ with it. The
  // new list starts at the top, so scrolling by the old offset restores the position.
  const int offset = list_scroll_ ? list_scroll_->scroll_offset_ : 0;
  build();
  if (list_scroll_ && offset != 0) list_scroll_->scroll_by(offset);
}

// Starts every view by dropping the old frame and making a new one with an empty list. It must run
// before add_scroll_area or add_view_switch, which assert that the frame exists.
void Adviser_Map::add_view_header(bool no_header) {
  const float s = scale();
  // These pointers and lists refer to items inside the old frame, which goes away below. They are
  // cleared first, so that a view which does not fill them leaves null or empty entries and not
  // stale ones.
  prestige_cause_text_ = nullptr;
  requests_cause_text_ = nullptr;
  trade_cause_text_ = nullptr;
  import_effect_text_ = nullptr;
  export_effect_text_ = nullptr;
  ships_effect_text_ = nullptr;
  min_prestige_text_ = nullptr;
  min_prestige_bar_ = nullptr;
  open_buttons_.clear();
  open_count_texts_.clear();
  requests_texts_.clear();
  request_buttons_.clear();
  demand_texts_.clear();
  demand_buttons_.clear();
  relation_texts_.clear();
  relation_bars_.clear();
  balance_text_ = nullptr;
  const size_t cities = map_ ? map_->cities_.size() : 0;
  // Sized to the number of cities with blank entries, so that a view can fill single cities by
  // index and leave the others empty.
  current_texts_.assign(cities, {});
  limit_texts_.assign(cities, {});
  price_texts_.assign(cities, {});

  if (view_frame_) {
    // The old frame may hold the button whose click got here; the toolkit keeps it alive until
    // the click's handling returns.
    remove_child(view_frame_);
    view_frame_ = nullptr;
    list_scroll_ = nullptr;
  }
  view_frame_ = add_child(std::make_unique<Z_Ui_Item>(Z_Point{0, 0}));
  const int list_height = static_cast<int>(static_cast<float>(heights_.list) * s);
  // Covers the same area as the list and is added before it, so the list lies on top of it.
  view_frame_->add_child(std::make_unique<Z_Ui_Blocker_Item>(
      scaled(576.0f, 105.0f), Z_Point{scaled(350.0f), scaled(static_cast<float>(heights_.list))}));
  auto scroll = std::make_unique<Z_Ui_Scroll_Item>(scaled(576.0f, 105.0f), list_height, 10);
  scroll->bottom_margin_ = scaled(16.0f);
  list_scroll_ = view_frame_->add_child_as(std::move(scroll));
  if (!no_header) {
    view_frame_->add_child(picture(scaled(572.0f, 32.0f), image(&A_Ui_Texture::adva_city_header)));
    auto back =
        button(scaled(566.0f, 80.0f), &A_Ui_Texture::adva_back_button, &A_Ui_Texture::adva_back_button_h,
               &A_Ui_Texture::adva_back_button_p, this, action_handler<Adviser_Map, &Adviser_Map::on_back_button>());
    back->layer_ = 3;
    view_frame_->add_child(std::move(back));
  }
}

// Finishes a view: the scrollbar and the two shadows are added after the list so that they are
// drawn over its edges.
void Adviser_Map::add_scroll_area() {
  Z_ASSERT(view_frame_ && list_scroll_);
  const float s = scale();
  add_page_scrollbar(*view_frame_, scaled(872.0f, 105.0f), static_cast<int>(static_cast<float>(heights_.list) * s),
                     list_scroll_);
  view_frame_->add_child(picture(scaled(576.0f, 105.0f), image(&A_Ui_Texture::adva_scroll_shadow_top)));
  // The lower shadow starts 8 units above the list's end: a list of 530 from 105 ends at 635, and
  // the shadow lies at 627.
  view_frame_->add_child(
      picture(scaled(576.0f, static_cast<float>(heights_.list + 97)), image(&A_Ui_Texture::adva_scroll_shadow_bottom)));
  update_bounds();
}

void Adviser_Map::add_view_switch(int active) {
  Z_ASSERT(view_frame_);
  view_frame_->add_child(picture(scaled(625.0f, 10.0f), image(&A_Ui_Texture::adva_switch_bg)));
  for (int v = 0; v < static_cast<int>(std::size(switch_buttons)); ++v) {
    const Switch_Button& row = switch_buttons[v];
    auto made = std::make_unique<Z_Button>(scaled(static_cast<float>(row.x), 15.0f));
    const bool selected = v == active;
    const auto& looks = selected ? row.active : row.inactive;
    // A button gets only the state that fits the view being built, 0 for the current one and 1 for
    // the others. The switch is made anew with each view, so the buttons never have to change
    // state themselves.
    add_states(*made, selected ? 0 : 1, looks[0], looks[1], looks[2]);
    made->set_flag(Z_Button::flag_keep_state, true);
    made->set_tooltip(text(row.tooltip));
    made->action_.id = v;
    made->click_listener_ = this;
    made->click_handler_ = action_handler<Adviser_Map, &Adviser_Map::on_view_button>();
    view_frame_->add_child(std::move(made));
  }
  update_bounds();
}

// Replaces a city's label in its slot of labels_, with the font for the city's present state and a
// stripe when the goods filter matches. Called for each label whenever the filter changes.
void Adviser_Map::build_city_label(int idx) {
  Z_ASSERT(idx >= 0 && static_cast<size_t>(idx) < labels_.size());
  Z_Ui_Item*& entry = labels_[static_cast<size_t>(idx)];
  Z_ASSERT_AS(entry, "labels_[idx]");
  // The old label's corner relative to the page is taken before the label is removed, so that the
  // new one appears in the same place whatever alignment the first had.
  const Z_Point corner = entry->position_ + entry->align_offset_ - (position_ + align_offset_);
  remove_child(entry);
  entry = nullptr;

  const A_City* atom = map_->cities_[static_cast<size_t>(idx)];
  auto container = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  auto name = std::make_unique<Z_Ui_Text_Item>(
      Z_Point{0, 0}, style(city_opened(idx) ? &A_Font::adva_map_city_opened : &A_Font::adva_map_city_closed));
  show_text(*name, atom ? atom->name_key_ : std::string());
  const Z_Point text_size = name->bounds_.empty() ? Z_Point{}
                                                  : Z_Point{name->bounds_.right - name->bounds_.left,
                                                            name->bounds_.bottom - name->bounds_.top};
  int32_t A_Ui_Texture::*stripe = nullptr;
  // A stripe needs the goods on the list that the filter is about: with an import filter, a city
  // that only exports the goods gets none. The value -1 means no filter.
  if (filter_goods_ != -1 && atom) {
    if (!filter_export_ && has_goods(atom->import_goods_, filter_goods_))
      stripe = &A_Ui_Texture::adva_filter_stripe_import;
    if (filter_export_ && has_goods(atom->export_goods_, filter_goods_))
      stripe = &A_Ui_Texture::adva_filter_stripe_export;
  }
  if (stripe) {
    // Under the text, as wide as it, centred on its middle line.
    auto band = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, text_size.y / 2});
    band->v_align_ = align_centre;
    if (const Z_Flat_Texture* shown = image(stripe)) {
      band->add_texture_ref(shown, {0, 0});
      // Stretches the stripe to the text's width: a text 90 wide over a picture 30 wide gives a
      // factor of 3.
      if (size_of(shown).x > 0) band->scale_x_ = static_cast<float>(text_size.x) / static_cast<float>(size_of(shown).x);
    }
    band->update_bounds();
    container->add_child(std::move(band));
  }
  // Added after the band so that the name is drawn on top of it. The container is moved only when
  // both are inside, so they shift together.
  container->add_child(std::move(name));
  container->move(corner);
  entry = add_child(std::move(container));
}

void Adviser_Map::on_city_marker(Z_Button_Action& action) {
  const int i = action.id;
  // The other markers are released before anything else, so at most the clicked one ends up in
  // state 0. An index outside the list still releases them but opens no view.
  for (size_t j = 0; j < markers_.size(); ++j)
    if (static_cast<int>(j) != i) markers_[j]->set_state(1);
  if (i < 0 || static_cast<size_t>(i) >= markers_.size()) return;
  // A second click on the city already shown closes it and goes back to the trade view.
  if (view_ == view_city && shown_city_ == i) {
    markers_[static_cast<size_t>(i)]->set_state(1);
    show_trade();
  } else {
    markers_[static_cast<size_t>(i)]->set_state(0);
    show_city(i);
  }
}

void Adviser_Map::on_back_button(Z_Button_Action&) {
  if (markers_.empty()) return;
  for (Z_Button* marker : markers_) marker->set_state(1);
  show_trade();
}

void Adviser_Map::on_filter_button(Z_Button_Action& action) {
  // Key 0 means that the clicked button was the active filter, so the click switches the filter
  // off and all buttons return to the neutral state 1.
  if (action.key == 0) {
    for (Z_Button* b : filter_buttons_) b->set_state(1);
    filter_goods_ = -1;
    filter_export_ = false;
  } else {
    // All buttons are dimmed first and the clicked one is set to 0 afterwards; the other order
    // would dim it too.
    for (Z_Button* b : filter_buttons_) b->set_state(4);
    if (action.button) action.button->set_state(0);
    filter_goods_ = action.id;
    filter_export_ = action.value != 0;
  }
  // Of the views only trade is rebuilt for the filter, but the labels are on the map in every view
  // and always need their stripes renewed.
  if (view_ == view_trade) show_trade();
  for (size_t c = 0; c < labels_.size(); ++c) build_city_label(static_cast<int>(c));
}

void Adviser_Map::on_filter_toggle(Z_Button_Action& action) {
  if (!filter_panel_) return;
  // Showing the panel needs no rebuild, because hiding it has already cleared the filter and the
  // buttons.
  if (action.key == 0) {
    show_child(filter_panel_, false);
    return;
  }
  // Hiding also drops the filter, so that none stays in force while its buttons are out of sight.
  for (Z_Button* b : filter_buttons_) b->set_state(1);
  filter_goods_ = -1;
  filter_export_ = false;
  hide_child(filter_panel_, false);
  if (view_ == view_trade) show_trade();
  for (size_t c = 0; c < labels_.size(); ++c) build_city_label(static_cast<int>(c));
}

void Adviser_Map::on_view_button(Z_Button_Action& action) {
  // Key 0 comes from the button of the view already shown, which would only be rebuilt for nothing
  // and lose its scroll position.
  if (action.key == 0) return;
  switch (action.id) {
    case 0:
      show_trade();
      break;
    case 1:
      show_requests();
      break;
    case 2:
      show_relations();
      break;
    default:
      show_demands();
      break;
  }
}
