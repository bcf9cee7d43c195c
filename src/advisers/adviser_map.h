// The trade map page of the adviser: the mission's map picture with a marker and a label per city,
// the routes to the cities that trade with the player, the goods filter panel and one view at a
// time beside the map. Also the curve arithmetic of the routes and the bar picture of a ratio.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "advisers/adviser_tab.h"
#include "core/z_point.h"
#include "media/z_item_button.h"

class A_Demand;
class A_Map;
class A_Ui_Texture;
class City;
class Z_Flat_Texture;
class Z_Ui_Rotated_Item;
class Z_Ui_Scroll_Item;
class Z_Ui_Text_Item;
struct City_Request;

// A quadratic curve from `start` (t = 0) to `end` (t = 1), bent towards `control`.
struct Bezier_Curve {
  Z_Point end;
  Z_Point start;
  Z_Point control;
};

// The curve's length in pixels as the sum of 32 chords, in single precision. The operation order
// is fixed so that every build measures a route the same, to the last bit.
float bezier_length(const Bezier_Curve& curve);

// One piece of a route: its centre in map-picture pixels and its rotation in radians.
struct Bezier_Piece {
  Z_Point pos_;
  float angle_ = 0.0f;
  bool operator==(const Bezier_Piece&) const = default;
};

// The pieces laid along a scaled curve, evenly in t, the first nearest the start; their count
// comes from the unscaled `length`, one piece per 22 pixels and at least one.
std::vector<Bezier_Piece> route_pieces(const Bezier_Curve& scaled, float length);

// A route still growing on the map: its pieces from the home city on, and how many are shown, the
// fraction being the opacity of the one fading in.
struct Pending_Bezier {
  std::vector<Bezier_Piece> pieces_;
  float progress_ = 0.0f;
};

// The relation and prestige bars' picture for a ratio: five steps of 0.2, bounds inclusive.
int32_t A_Ui_Texture::*texture_by_ratio(float ratio);

// The page's heights for a screen height, in unscaled pixels: the bounded body height d, the
// height of the map texture and the height L of a view's list.
struct Map_Page_Heights {
  int body = 0;
  int texture = 0;
  int list = 0;
};
Map_Page_Heights map_page_heights(int screen_height);

class Adviser_Map : public Adviser_Tab, public Z_Action_Listener {
 public:
  // Views, as `view_` numbers them.
  enum View { view_trade = 0, view_requests = 1, view_relations = 2, view_city = 3, view_demands = 4 };

  // Composes the page for the running map and ends on the trade overview.
  explicit Adviser_Map(int tab);
  ~Adviser_Map() override;

  // The page-area height of the trade map in unscaled pixels: one less than the city page's.
  static int panel_height(Z_Point screen_size);

  // Rebuilds the city, requests and demands views at their scroll offset; moves a guide waiting
  // for the map on.
  void on_open() override;

  // The frame every view begins with; `no_header` leaves out the city header and back button.
  void add_view_header(bool no_header);
  // The scroll bar and the two shadows of the list, after the list is filled.
  void add_scroll_area();
  // The four view buttons, `active` (0 trade, 1 requests, 2 relations, 3 demands) selected.
  void add_view_switch(int active);
  // Rebuilds the map label of a foreign city, with the filter's stripe when it applies.
  void build_city_label(int idx);

  // Routes.
  void build_route(int idx);
  void render_route(size_t pending_idx);
  void remove_route_items(size_t pending_idx);
  // One animation step of every growing route; the page's refresh calls it last.
  void update_routes();

  // Selecting a marker, and back to the overview (the map picture and the city header's button).
  void on_city_marker(Z_Button_Action& action);
  void on_back_button(Z_Button_Action& action);
  void on_filter_button(Z_Button_Action& action);
  void on_filter_toggle(Z_Button_Action& action);
  void on_view_button(Z_Button_Action& action);

  // The goods filter panel: one button per goods that some city exports, one per goods imported.
  void build_filter_panel();
  // Builds a view anew (the builder given) and scrolls its list as far as the old one was.
  void rebuild_keeping_offset(const std::function<void()>& build);

  // A button's first parameter travels in its action's `id`, the second in its `value`.

  // The running mission's trade map; null on a map without one.
  const A_Map* map_ = nullptr;
  std::vector<float> route_lengths_;
  Z_Ui_Item* view_frame_ = nullptr;
  Z_Ui_Item* filter_panel_ = nullptr;
  Z_Ui_Scroll_Item* list_scroll_ = nullptr;
  Z_Flat_Texture* map_texture_ = nullptr;
  // The map picture's reduction on a page lower than the picture (1 where the page holds it): the
  // picture, the cities and the routes are drawn at this share of their interface size.
  float map_factor_ = 1.0f;
  // A point of the map picture on the page's map, relative to the map's corner.
  Z_Point map_point(Z_Point p) const;
  int view_ = -1;
  int shown_city_ = -1;
  bool filter_export_ = false;
  int filter_goods_ = -1;
  std::vector<Z_Ui_Item*> labels_;
  std::vector<Z_Button*> markers_;
  std::vector<Z_Button*> filter_buttons_;
  Z_Button* filter_toggle_ = nullptr;
  std::vector<Pending_Bezier> pending_beziers_;
  std::vector<std::vector<Z_Ui_Rotated_Item*>> route_pieces_;
  double route_clock_ = -1.0;
  // Heights of the page for the scene it was built for.
  Map_Page_Heights heights_;

  // The views
  // -------------------------------------------------------------------------------------------
  // The trade overview, the city view, the requests, relations and demands views, the page's
  // refresh and the game's notices. `add_view_header` empties the per-view members below.

  // One goods row of a city: the goods id and its slot in the definition's import or export list.
  struct Trade_Row {
    int goods = -1;
    int slot = -1;
  };

  void refresh() override;
  void open_shown_city() override;
  // A city's board across the list at y, with its name as a button to the city's view.
  void add_city_board(Z_Ui_Scroll_Item& list, int y, size_t city, const std::string& name_key);
  void on_requests_changed() override;
  void on_prestige_changed() override;
  void on_demands_changed() override;

  void show_trade();
  void show_city(int idx);
  // Appends the rows of one city to the list from y on, leaving y below the last row.
  void add_trade_row(int& y, bool city_view, int city, std::vector<Trade_Row> rows, int import_count);
  void refresh_trade_values(int idx);
  void open_city(int idx);
  // The relation, its causes and effects of an open city's view, from the cursor y on.
  void add_relation_section(int idx, int y);
  // The city view's values: relation, offers or prestige, requests and goods rows.
  void refresh_city();
  // The city, requests or demands view built anew at the same scroll offset; other views stay.
  void rebuild_shown_view();

  void show_requests();
  void show_relations();
  void show_demands();
  void add_request_row(const City& city, const City_Request& request, int key, int row, int base_y,
                       Z_Ui_Item* parent);
  void add_demand_row(const A_Demand& demand, int key, int row, int base_y, Z_Ui_Item* parent);

  void on_deliver_button(Z_Button_Action& action);
  void on_export_more(Z_Button_Action& action);
  void on_export_less(Z_Button_Action& action);
  void on_import_more(Z_Button_Action& action);
  void on_import_less(Z_Button_Action& action);
  void on_request_button(Z_Button_Action& action);
  void on_demand_button(Z_Button_Action& action);

  Z_Ui_Text_Item* prestige_cause_text_ = nullptr;
  Z_Ui_Text_Item* requests_cause_text_ = nullptr;
  Z_Ui_Text_Item* trade_cause_text_ = nullptr;
  Z_Ui_Text_Item* import_effect_text_ = nullptr;
  Z_Ui_Text_Item* export_effect_text_ = nullptr;
  Z_Ui_Text_Item* ships_effect_text_ = nullptr;
  std::vector<std::vector<Z_Ui_Text_Item*>> current_texts_;
  std::vector<std::vector<Z_Ui_Text_Item*>> limit_texts_;
  std::vector<std::vector<Z_Ui_Text_Item*>> price_texts_;
  std::vector<Z_Button*> open_buttons_;
  std::vector<Z_Ui_Text_Item*> open_count_texts_;
  Z_Ui_Text_Item* min_prestige_text_ = nullptr;
  Z_Ui_Item* min_prestige_bar_ = nullptr;
  // Per city (the city view has one entry): the amount and time texts of each open request.
  std::vector<std::vector<std::pair<Z_Ui_Text_Item*, Z_Ui_Text_Item*>>> requests_texts_;
  std::vector<std::vector<Z_Button*>> request_buttons_;
  std::vector<std::pair<Z_Ui_Text_Item*, Z_Ui_Text_Item*>> demand_texts_;
  std::vector<Z_Button*> demand_buttons_;
  std::vector<Z_Ui_Text_Item*> relation_texts_;
  std::vector<Z_Ui_Item*> relation_bars_;
  Z_Ui_Text_Item* balance_text_ = nullptr;
};
