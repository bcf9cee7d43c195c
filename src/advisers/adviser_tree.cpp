// The supply tree page: the search for each need's supplier, the grid a branch is laid out on,
// the nodes, lines and arrows of each branch, the two trunks and the focus panel.
#include "advisers/adviser_tree.h"

#include <algorithm>
#include <string>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_house_level.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "sets/game_data.h"

using namespace popup_parts;

namespace {
// Builds the whole page in the constructor: collect_atoms turns the stock of each house level into
// trees of suppliers, then build_nodes lays out one section per level, measuring each tree with
// layout_breadth before add_branch_items draws it. The vertical position travels between these
// calls in y_, branch_bottom_ and the two trunk bottoms, so sections must be built in index order.
// Depth counts columns leftwards from the trunks and breath counts rows downwards. Later steps
// only swap the focus labels and scroll, relying on nodes_ and headers_ sharing their indices.
bool is_goods(const A_Goods_All* goods) { return goods && goods->atom_type() == AT_goods; }

// The pixel size of a shrine's NE sprite; (0, 0) when it has none.
Z_Point masque_size(const A_Build_Shrine* shrine) {
  const Game_Data* data = Game_Data::instance_;
  if (!shrine || !data) return {};
  // Only the first masque is measured. A negative index or one past the end of the list gives a
  // zero size instead of a read out of range.
  const int32_t id = shrine->masques_[0];
  if (id < 0 || static_cast<size_t>(id) >= data->masques_.size()) return {};
  return data->masques_[static_cast<size_t>(id)].size;
}

// An item showing the picture, aligned on its point as asked.
Z_Ui_Item* add_aligned(Z_Ui_Item& parent, Z_Point at, const Z_Flat_Texture* texture, int h_align, int v_align,
                       int layer = 0) {
  auto item = picture(at, texture);
  item->layer_ = layer;
  item->set_alignment(h_align, v_align);
  return parent.add_child(std::move(item));
}

// A null texture still yields an item, just one without a picture. The bounds are updated last
// because they depend on the texture, scale and alignment set before.
Z_Ui_Scaled_Item* add_scaled(Z_Ui_Item& parent, Z_Point at, const Z_Flat_Texture* texture, float sx, float sy,
                             int h_align = align_left, int v_align = align_top, int layer = 0) {
  auto item = std::make_unique<Z_Ui_Scaled_Item>(at);
  if (texture) item->add_texture_ref(texture, {0, 0});
  item->scale_x_ = sx;
  item->scale_y_ = sy;
  item->h_align_ = h_align;
  item->v_align_ = v_align;
  item->layer_ = layer;
  item->update_bounds();
  return parent.add_child_as(std::move(item));
}

// The factor that stretches a picture of the given size to the length: 300 over 20 gives 15. A
// size of 0 gives 1, which avoids the division by zero.
float ratio(float length, int size) { return size > 0 ? length / static_cast<float>(size) : 1.0f; }

// The pictures one node is drawn with. The arrows are null for a node at depth 0, whose line ends
// at a trunk that gets its own arrow in build_nodes.
struct Node_Look {
  int32_t A_Ui_Texture::*circle;
  int32_t A_Ui_Texture::*line;
  int32_t A_Ui_Texture::*arrow_right;
  int32_t A_Ui_Texture::*arrow_up;
};

// A missing shrine is tested first, so an import is red at any depth. Of the supplied nodes,
// deeper ones are gray and only the root shows its kind: green for goods, blue for anything else,
// a null goods included.
Node_Look look_of(const Adviser_Tree::Supply_Node& node, int depth) {
  if (!node.shrine)
    return depth == 0 ? Node_Look{&A_Ui_Texture::advt_circle_red, &A_Ui_Texture::advt_line_red_green, nullptr, nullptr}
                      : Node_Look{&A_Ui_Texture::advt_circle_red, &A_Ui_Texture::advt_line_red,
                                  &A_Ui_Texture::advt_arrow_right_red, &A_Ui_Texture::advt_arrow_up_red};
  if (depth > 0)
    return {&A_Ui_Texture::advt_circle_gray, &A_Ui_Texture::advt_line_gray, &A_Ui_Texture::advt_arrow_right_gray,
            &A_Ui_Texture::advt_arrow_up_gray};
  return is_goods(node.goods)
             ? Node_Look{&A_Ui_Texture::advt_circle_green, &A_Ui_Texture::advt_line_green, nullptr, nullptr}
             : Node_Look{&A_Ui_Texture::advt_circle_blue, &A_Ui_Texture::advt_line_blue, nullptr, nullptr};
}

// A null member means the look has no such arrow; reading the catalogue through it would be
// undefined.
const Z_Flat_Texture* image_or_null(int32_t A_Ui_Texture::*member) { return member ? image(member) : nullptr; }

std::string goods_name(const A_Goods_All* goods) { return goods ? goods->display_name() : std::string(); }
}  // namespace

// The atoms come first: with no house level the page keeps only its tab header, and scroll_ stays
// null. After that scroll_ must exist before build_nodes, which adds its items there.
Adviser_Tree::Adviser_Tree(int tab) : Adviser_Tab(tab) {
  const float s = scale();
  collect_atoms();
  if (nodes_.empty()) return;

  // The window's body height, bounded below as the window bounds it.
  const Tile_Scene* map = tscene();
  // Without a map the height 0 falls to the lower bound of 400, so the band is 260 pixels at scale
  // 1.
  const int d = adviser_body_height(map ? map->size().y : 0);
  const int band = static_cast<int>(static_cast<float>(d - 140) * s);
  auto scroll = std::make_unique<Z_Ui_Scroll_Item>(scaled(142.0f, 22.0f), band, 20);
  scroll_ = add_child_as(std::move(scroll));

  const Game_Data* data = Game_Data::instance_;
  // The header picture is loaded once and owned by the page; the sections only refer to it.
  if (const A_Ui_Texture* record = data ? data->ui_texture_atom_ : nullptr)
    if (!record->advt_header.empty()) header_texture_ = create_string_ui_tex(record->advt_header);
  y_ = 0;
  // Each call starts at the y_ the one before it left, so at the end y_ is the height of all
  // sections together.
  for (size_t i = 0; i < nodes_.size(); ++i) build_nodes(static_cast<int>(i));

  const int k = scaled(8.0f);
  // The background can be sized only now that y_ is final. Layer -1 puts it behind the sections
  // although it is added after them.
  add_scaled(*scroll_, {0, 0}, image(&A_Ui_Texture::popup_background_d), ratio(750.0f * s, k),
             ratio(static_cast<float>(y_), k), align_left, align_top, -1);
  scroll_->update_bounds();
  scroll_->update_extent();

  const Z_Flat_Texture* long_top = image(&A_Ui_Texture::advt_shadow_long_top);
  add_scaled(*this, scaled(124.0f, 22.0f), long_top, ratio(778.0f * s, size_of(long_top).x), 1.0f);
  const Z_Flat_Texture* long_bottom = image(&A_Ui_Texture::advt_shadow_long_bottom);
  add_scaled(*this, scaled(124.0f, static_cast<float>(d - 126)), long_bottom, ratio(778.0f * s, size_of(long_bottom).x),
             1.0f);
  add_page_scrollbar(*this, scaled(896.0f, 22.0f), band, scroll_);
  const Z_Flat_Texture* gradient = image(&A_Ui_Texture::advt_gradient_top);
  add_child(picture(scaled(15.0f, 42.0f), gradient));
  add_scaled(*this, scaled(15.0f, 178.0f), gradient, 1.0f, ratio(215.0f * s, size_of(gradient).y));
  add_child(picture(scaled(6.0f, 40.0f), image(&A_Ui_Texture::advt_shadow_short_top)));
  add_child(picture(scaled(6.0f, 111.0f), image(&A_Ui_Texture::advt_shadow_short_top)));
  add_child(picture(scaled(6.0f, 386.0f), image(&A_Ui_Texture::advt_shadow_short_bottom)));
  add_child(picture(scaled(6.0f, 166.0f), image(&A_Ui_Texture::advt_shadow_short_bottom)));
  // Both step buttons share this handler, which adds the button's action value to the focused
  // index.
  const Z_Action_Handler handler = action_handler<Adviser_Tree, &Adviser_Tree::on_tree_step>();
  auto up = button(scaled(22.0f, 80.0f), &A_Ui_Texture::advt_arrow_up, &A_Ui_Texture::advt_arrow_up_h,
                   &A_Ui_Texture::advt_arrow_up_p, this, handler);
  up->action_.value = -1;
  add_child(std::move(up));
  auto down = button(scaled(22.0f, 174.0f), &A_Ui_Texture::advt_arrow_down, &A_Ui_Texture::advt_arrow_down_h,
                     &A_Ui_Texture::advt_arrow_down_p, this, handler);
  down->action_.value = 1;
  add_child(std::move(down));
  // Texts, heights and colours go by the same index, so a new legend entry needs both arrays and
  // the loop count extended.
  static constexpr std::string A_Locale::*legend[] = {&A_Locale::advt_goods, &A_Locale::advt_service,
                                                      &A_Locale::advt_import};
  static constexpr float legend_y[] = {324.0f, 346.0f, 378.0f};
  for (int i = 0; i < 3; ++i) {
    auto item = label(scaled(75.0f, legend_y[i]), &A_Font::advt_legend, align_centre);
    show_colour(*item, i);
    show_text(*item, text(legend[i]));
    add_child(std::move(item));
  }
  // Valid because an empty nodes_ has already returned above.
  focus_node(0);
}

// Defined here because the header only declares Z_Flat_Texture, and the unique_ptr needs the
// complete type to delete it.
Adviser_Tree::~Adviser_Tree() = default;

// Shrines and heroes must be stored before the houses are walked, since find_supplier searches
// both lists. The order of houses, and of levels within each, becomes the order of the sections
// and of the step buttons.
void Adviser_Tree::collect_atoms() {
  const Game_Data* data = Game_Data::instance_;
  if (!data) return;
  std::vector<A_Build_Shrine*> shrines;
  data->atom_system_.active_atoms_of(shrines);
  shrines_.assign(shrines.begin(), shrines.end());
  std::vector<A_Hero_All*> heroes;
  data->atom_system_.active_atoms_of(heroes);
  heroes_.assign(heroes.begin(), heroes.end());
  std::vector<A_Build_House*> houses;
  data->atom_system_.active_atoms_of(houses);
  for (const A_Build_House* house : houses)
    for (const A_House_Level* level : house->levels_) {
      if (!level) continue;
      Level_Node node{level, {}};
      // Needs keep the order of the stock. A level without stock still gets an entry, with no
      // branches.
      for (const A_Goods_All* goods : level->stock_) node.needs.push_back(find_supplier(goods));
      nodes_.push_back(std::move(node));
    }
}

// Every need starts with an empty path, so goods wanted by two needs get a separate tree in each.
std::unique_ptr<Adviser_Tree::Supply_Node> Adviser_Tree::find_supplier(const A_Goods_All* goods) {
  std::vector<const A_Goods_All*> path;
  return find_supplier_on(goods, path);
}

// Always returns a node; a null shrine marks an import. Fields and pastures are tried before
// workers, and within each search the first match in list order wins. If A is made from B and B
// from A, the search for A puts A and then B on the path, meets A again and ends there with a node
// that has neither shrine nor inputs.
std::unique_ptr<Adviser_Tree::Supply_Node> Adviser_Tree::find_supplier_on(const A_Goods_All* goods,
                                                                          std::vector<const A_Goods_All*>& path) {
  auto node = std::make_unique<Supply_Node>();
  node->goods = goods;
  // A goods met again on its own chain would recurse for ever: the branch ends as an import.
  if (std::find(path.begin(), path.end(), goods) != path.end()) return node;

  // Farms first: the first shrine one of whose fields or pastures yields the goods.
  for (const A_Build_Shrine* shrine : shrines_) {
    for (const A_Build_Agro* agro : shrine->agros_) {
      if (!agro) continue;
      // The atom type is tested before each cast, because static_cast itself checks nothing.
      if (agro->atom_type() == AT_build_field) {
        if (static_cast<const A_Build_Field*>(agro)->crop_ == goods) node->shrine = shrine;
      } else if (agro->atom_type() == AT_build_pasture) {
        const auto& products = static_cast<const A_Build_Pasture*>(agro)->products_;
        if (std::find(products.begin(), products.end(), goods) != products.end()) node->shrine = shrine;
      }
      if (node->shrine) break;
    }
    // Farmed goods end the chain here, without inputs.
    if (node->shrine) return node;
  }

  // Then the first worker that makes or provides it; a distributor of the goods does not count.
  const A_Hero_All* worker = nullptr;
  std::vector<const A_Goods_All*> inputs;
  // Makers and providers compete in one pass, so the earlier hero in the list wins whichever kind
  // it is.
  for (const A_Hero_All* hero : heroes_) {
    if (hero->atom_type() == AT_hero_production) {
      const auto* maker = static_cast<const A_Hero_Production*>(hero);
      if (maker->product_ != goods) continue;
      worker = hero;
      inputs.assign(maker->consumption_.begin(), maker->consumption_.end());
      break;
    }
    if (hero->atom_type() == AT_hero_service) {
      const auto* server = static_cast<const A_Hero_Service*>(hero);
      // If a distributor were chosen, the goods would become its own input and the search would
      // stop before a real maker further down the list.
      if (server->provide_ != goods || server->consumption_ == goods) continue;
      worker = hero;
      if (server->consumption_) inputs.push_back(server->consumption_);
      break;
    }
  }
  if (!worker) return node;
  // The node gets the first shrine that allows the worker. When none does, the shrine stays null,
  // yet the worker's inputs are still followed.
  for (const A_Build_Shrine* shrine : shrines_) {
    const auto& allowed = shrine->allowed_heroes_;
    if (std::find(allowed.begin(), allowed.end(), worker) != allowed.end()) {
      node->shrine = shrine;
      break;
    }
  }
  // The goods are on the path only while their inputs are searched. Taking them off again keeps
  // the path to ancestors alone, so two sibling inputs may both contain the same goods without
  // being cut short.
  path.push_back(goods);
  for (const A_Goods_All* input : inputs) node->inputs.push_back(find_supplier_on(input, path));
  path.pop_back();
  return node;
}

// Draws one level's section from y_ down: header, icon and name, the row of needs, then a branch
// per need. The trunks come last because their lower ends are known only once the branches are
// placed. Leaves y_ where the next section starts.
void Adviser_Tree::build_nodes(int idx) {
  Z_ASSERT_AS(idx >= 0 && static_cast<size_t>(idx) < nodes_.size(), "idx < nodes_.size()");
  const float s = scale();
  const Level_Node& entry = nodes_[static_cast<size_t>(idx)];
  const A_House_Level& level = *entry.level;
  const int y0 = y_;
  Z_Ui_Scroll_Item& area = *scroll_;

  // The header marks the section's top for the step buttons, with or without its picture.
  auto header = std::make_unique<Z_Ui_Item>(Z_Point{0, y0});
  if (header_texture_) header->add_texture_ref(header_texture_.get(), {0, 0});
  header->update_bounds();
  // Exactly one header is added per call, which keeps headers_ in step with nodes_ for
  // on_tree_step.
  headers_.push_back(area.add_child(std::move(header)));

  add_scaled(area, {scaled(450.0f), static_cast<int>(150.0f * s + static_cast<float>(y0))},
             content_image(level.level_icon_), 0.75f * s, 0.75f * s, align_centre, align_bottom);
  auto name = label({scaled(130.0f), static_cast<int>(90.0f * s + static_cast<float>(y0))}, &A_Font::advt_current,
                    align_centre);
  show_text(*name, level.display_name());
  area.add_child(std::move(name));

  const size_t n = level.stock_.size();
  for (size_t i = 0; i < n; ++i) {
    // Icons are placed from the right, so the stock is read backwards to appear in its own order
    // from left to right. With three entries, stock_[2] lands at x 670, stock_[1] at 610 and
    // stock_[0] at 550.
    const A_Goods_All* goods = level.stock_[n - 1 - i];
    const float fi = static_cast<float>(i);
    add_aligned(area,
                {static_cast<int>(670.0f * s - 60.0f * s * fi), static_cast<int>(116.0f * s + static_cast<float>(y0))},
                image(is_goods(goods) ? &A_Ui_Texture::advt_circle_green : &A_Ui_Texture::advt_circle_blue), align_left,
                align_top);
    Z_Ui_Item* icon = add_aligned(
        area, {static_cast<int>(690.0f * s - 60.0f * s * fi), static_cast<int>(136.0f * s + static_cast<float>(y0))},
        goods ? content_image(goods->icon_shadow_) : nullptr, align_left, align_top);
    icon->set_tooltip(goods_name(goods));
  }

  const int top = static_cast<int>(180.0f * s + static_cast<float>(y0));
  y_ = top;
  // These grow by maximum while the branches are drawn, so they must be reset for each section. A
  // trunk still at -1 has no branch and is not drawn.
  goods_trunk_bottom_ = service_trunk_bottom_ = branch_bottom_ = -1;

  for (const auto& need : entry.needs) {
    std::vector<int> depths;
    std::vector<int> breaths;
    int breath = 0;
    // First pass: measures the widest sprite of each column and the tallest of each row, in
    // unscaled sprite pixels.
    layout_breadth(*need, 0, depths, breath, breaths);
    int count = 0;
    float total = 0.0f;
    for (int w : depths) {
      if (w > 0) ++count;
      total += static_cast<float>(w);
    }
    // Adds a gap of 20 for each column that holds a building.
    total += 20.0f * s * static_cast<float>(count);
    // Shrinks the branch to fit a width of 590, but never draws it larger than 0.75. At scale 1,
    // three columns of 300 total 960 and give about 0.61; two of 200 total 440 and stay at 0.75. A
    // branch of imports alone totals 0 and must not be divided by.
    const float branch_scale = total > 0.0f ? std::min(0.75f * s, 590.0f * s / total) : 0.75f * s;
    for (int& w : depths) w = static_cast<int>(static_cast<float>(w) * branch_scale);
    // A row without a building, marked by a negative value, gets a fixed 54. Others get the scaled
    // sprite height plus 27 for the circle below it: at scale 1, a height of 200 and a branch
    // scale of 0.5 give 127.
    for (int& h : breaths)
      h = h < 0 ? scaled(54.0f)
                : static_cast<int>(27.0f * s +
                                   static_cast<float>(static_cast<int>(static_cast<float>(h) * branch_scale)));
    // The second pass counts rows from 0 again and must visit the nodes in the same order as the
    // first, or the sizes would belong to other rows.
    breath = 0;
    // The point is a placeholder: a node at depth 0 connects to a trunk and never reads it.
    add_branch_items(*need, branch_scale, {-1, -1}, 0, depths, breath, breaths);
    // The next branch starts 43 scaled pixels below the lowest line of this one.
    y_ = static_cast<int>(27.0f * s + 16.0f * s + static_cast<float>(branch_bottom_));
  }

  struct Trunk {
    int bottom;
    int32_t A_Ui_Texture::*line;
    int32_t A_Ui_Texture::*arrow;
    float x;
  };
  const Trunk trunks[] = {
      {goods_trunk_bottom_, &A_Ui_Texture::advt_line_green, &A_Ui_Texture::advt_arrow_up_green, 678},
      {service_trunk_bottom_, &A_Ui_Texture::advt_line_blue, &A_Ui_Texture::advt_arrow_up_blue, 716}};
  for (const Trunk& trunk : trunks) {
    if (trunk.bottom == -1) continue;
    const int x = scaled(trunk.x);
    const Z_Flat_Texture* line = image(trunk.line);
    const Z_Flat_Texture* arrow = image(trunk.arrow);
    const Z_Point l = size_of(line);
    const Z_Point a = size_of(arrow);
    // The trunk grows upwards from its lowest branch line and stops where the arrow begins: top
    // 180, bottom 600 and an arrow 20 high leave a line of 400.
    add_scaled(area, {x - l.x, trunk.bottom}, line, 1.0f, ratio(static_cast<float>(trunk.bottom - a.y - top), l.y),
               align_left, align_bottom);
    add_aligned(area, {x - l.x - (a.x - l.x) / 2, top}, arrow, align_left, align_top);
  }
}

// Walks the tree depth first. The first input stays on its parent's row and only a node without
// inputs moves on to the next row. A root with two such inputs puts the root and the first input
// on row 0 and the second on row 1, leaving breath at 2.
void Adviser_Tree::layout_breadth(const Supply_Node& node, int depth, std::vector<int>& depths, int& breath,
                                  std::vector<int>& breaths) {
  Z_ASSERT_AS(depths.size() >= static_cast<size_t>(depth), "depths.size() >= depth");
  Z_ASSERT_AS(breaths.size() >= static_cast<size_t>(breath), "breaths.size() >= breath");
  if (depths.size() == static_cast<size_t>(depth)) depths.push_back(0);
  if (breaths.size() == static_cast<size_t>(breath)) breaths.push_back(0);
  // Both references are taken after the vectors have grown and are not used after the recursion
  // below, which may grow them again and move their elements.
  int& column = depths[static_cast<size_t>(depth)];
  int& row = breaths[static_cast<size_t>(breath)];
  if (node.shrine) {
    const Z_Point size = masque_size(node.shrine);
    column = std::max(column, size.x);
    // The maximum also replaces a -1 left by an import once a building lands on the row.
    row = std::max(row, size.y);
  } else if (row == 0) {
    row = -1;  // a row that holds no building so far
  }
  if (node.inputs.empty()) ++breath;
  for (const auto& input : node.inputs) layout_breadth(*input, depth + 1, depths, breath, breaths);
}

// Draws a node with its connection to the parent, then its inputs. The point p is where that
// connection ends at the parent's side. Returns the lower edge of the node's own line, which the
// parent uses as the end point for a later input.
int Adviser_Tree::add_branch_items(const Supply_Node& node, float scale_, Z_Point p, int depth,
                                   const std::vector<int>& depths, int& breath, const std::vector<int>& breaths) {
  const float s = scale();
  Z_Ui_Scroll_Item& area = *scroll_;
  // Finds the left edge of the node's column by stepping left from 626 over each column up to its
  // own. At scale 1 and a branch scale of 0.5, widths of 100 and 80 give 516 for depth 0 and 426
  // for depth 1.
  int x = scaled(626.0f);
  for (int j = 0; j <= depth; ++j)
    x = static_cast<int>(static_cast<float>(x - depths[static_cast<size_t>(j)]) - 20.0f * s * scale_);
  // Finds the row's top by adding up the rows above it with 16 between them: from 180, rows of 127
  // and 54 put the third row at 393.
  int y = y_;
  for (int j = 0; j < breath; ++j)
    y = static_cast<int>(static_cast<float>(breaths[static_cast<size_t>(j)] + y) + 16.0f * s);
  const int bh = breaths[static_cast<size_t>(breath)];
  // The circle's centre sits 27 above the row's bottom, in the strip build_nodes reserved for it.
  const int yc = static_cast<int>(static_cast<float>(bh + y) - 27.0f * s);
  // An import has no building to centre on, so its circle goes to x 50 whatever its depth.
  int cx = scaled(50.0f);

  if (node.shrine) {
    const Z_Point size = masque_size(node.shrine);
    const int sw = static_cast<int>(static_cast<float>(size.x) * scale_);
    const int sh = static_cast<int>(static_cast<float>(size.y) * scale_);
    // Centres the building across its column and, below, in the part of the row above the circle
    // strip: a row of 127 and a building 80 high leave 10 above it.
    const int bx = x + (depths[static_cast<size_t>(depth)] - sw) / 2;
    const int by =
        static_cast<int>((static_cast<float>(bh) - 27.0f * s - static_cast<float>(sh)) * 0.5f + static_cast<float>(y));
    cx = bx + sw / 2;
    Z_Ui_Scaled_Item* building = add_scaled(area, {bx, by}, content_image(node.shrine->icon_texture_), scale_, scale_);
    building->set_tooltip(node.shrine->display_name());
  }

  const Node_Look look = look_of(node, depth);
  // Layer 1 keeps the circle and icon over the lines, which start at the circle's centre on layer
  // 0.
  add_aligned(area, {cx, yc}, image(look.circle), align_centre, align_centre, 1);
  Z_Ui_Item* icon =
      add_aligned(area, {cx + scaled(2.0f), yc + scaled(2.0f)},
                  node.goods ? content_image(node.goods->icon_shadow_) : nullptr, align_centre, align_centre, 1);
  icon->set_tooltip(goods_name(node.goods));

  const Z_Flat_Texture* line = image(look.line);
  const Z_Point l = size_of(line);
  // The line's lower edge rather than its middle, so that vertical lines and trunks ending here
  // close the corner.
  const int line_bottom = static_cast<int>(static_cast<float>(yc) + static_cast<float>(l.y) * 0.5f);
  if (depth == 0) {
    const bool goods = is_goods(node.goods);
    const float trunk = (goods ? 678.0f : 716.0f) * s;
    add_scaled(area, {cx, yc}, line, ratio(trunk - static_cast<float>(cx), l.x), 1.0f, align_left, align_centre);
    // Each trunk must reach down to the lowest root that joins it.
    int& bottom = goods ? goods_trunk_bottom_ : service_trunk_bottom_;
    bottom = std::max(bottom, line_bottom);
  } else if (yc == p.y) {
    const Z_Flat_Texture* arrow = image_or_null(look.arrow_right);
    // The first input shares its parent's row, so one straight line is enough; it stops short by
    // the arrow's width, and the arrow fills the rest up to p.
    add_scaled(area, {cx, yc}, line, ratio(static_cast<float>(p.x - size_of(arrow).x - cx), l.x), 1.0f, align_left,
               align_centre);
    add_aligned(area, p, arrow, align_right, align_centre);
  } else {
    const Z_Flat_Texture* arrow = image_or_null(look.arrow_up);
    // Inputs on lower rows run right to the parent's x and then up to p, the vertical part
    // shortened by the arrow's height.
    add_scaled(area, {cx, yc}, line, ratio(static_cast<float>(p.x - cx), l.x), 1.0f, align_left, align_centre);
    add_scaled(area, {p.x, line_bottom}, line, 1.0f,
               ratio(static_cast<float>(yc) + static_cast<float>(l.y) * 0.5f - static_cast<float>(p.y) -
                         static_cast<float>(size_of(arrow).y),
                     l.y),
               align_centre, align_bottom);
    add_aligned(area, p, arrow, align_centre, align_top);
  }
  const int r = line_bottom;
  branch_bottom_ = std::max(branch_bottom_, r);

  // The same row rule as in layout_breadth; the two must change together.
  if (node.inputs.empty()) ++breath;
  int previous = r;
  // The first input points at the left of this node's circle and the second at its underside. From
  // the third on, each joins the line of the input before it, so the vertical line continues
  // downwards piece by piece.
  for (size_t i = 0; i < node.inputs.size(); ++i) {
    Z_Point q{cx, yc};
    if (i == 0)
      q = {static_cast<int>(static_cast<float>(cx) - 27.0f * s), yc};
    else if (i == 1)
      q = {cx, static_cast<int>(27.0f * s + static_cast<float>(yc))};
    else
      q = {cx, previous};
    previous = add_branch_items(*node.inputs[i], scale_, q, depth + 1, depths, breath, breaths);
  }
  return r;
}

// Replaces the labels of the focused level and its neighbours. The pointers are cleared as the old
// labels go, so at either end of the list the missing neighbour stays null and is not removed
// again next time.
void Adviser_Tree::focus_node(int idx) {
  Z_ASSERT_AS(idx >= 0 && static_cast<size_t>(idx) < nodes_.size(), "idx < nodes_.size()");
  for (Z_Ui_Item** held : {&prev_label_, &current_label_, &next_label_}) {
    if (*held) remove_child(*held);
    *held = nullptr;
  }
  const auto make = [this](const A_House_Level* level, Z_Font_Style A_Font::*member, Z_Point at) -> Z_Ui_Item* {
    auto item = std::make_unique<Z_Ui_Item>(at);
    const Z_Font_Style* font = style(member);
    const std::string name = level ? level->display_name() : std::string();
    // Without a font or a name the item is added empty, so the held pointer is still valid to
    // remove.
    if (font && font->font_ && !name.empty()) {
      auto texture = make_flat_texture();
      if (texture->create_styled_text(name, *font, scaled(130.0f))) item->add_texture(std::move(texture), {0, 0});
    }
    item->h_align_ = align_centre;
    item->v_align_ = align_centre;
    item->layer_ = 1;
    item->update_bounds();
    return add_child(std::move(item));
  };
  const size_t i = static_cast<size_t>(idx);
  if (idx > 0) prev_label_ = make(nodes_[i - 1].level, &A_Font::advt_prev, scaled(72.0f, 66.0f));
  current_label_ = make(nodes_[i].level, &A_Font::advt_current, scaled(72.0f, 144.0f));
  if (i + 1 < nodes_.size()) next_label_ = make(nodes_[i + 1].level, &A_Font::advt_next, scaled(72.0f, 230.0f));
  focused_ = idx;
}

void Adviser_Tree::on_tree_step(Z_Button_Action& action) {
  // A step past the first or last level is ignored, leaving focus and scroll position alone.
  const int a = focused_ + action.value;
  if (a < 0 || static_cast<size_t>(a) >= nodes_.size()) return;
  focus_node(a);
  // Scrolls by the area's top less the header's: tops of 100 and 400 give -300, which brings the
  // section to the top of the area.
  scroll_->scroll_by(scroll_->bounds_.top - headers_[static_cast<size_t>(a)]->bounds_.top);
}
