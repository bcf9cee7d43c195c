// The right-click menu: its two panels laid out around the pointer and kept on the screen, its
// entries, and what choosing one does to the map.
#include "hud/hud_context.h"

#include <allegro5/allegro.h>

#include <algorithm>

#include "buildings/building.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "defs/a_build_all.h"
#include "defs/a_menu.h"
#include "game/popup.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "media/z_font.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "sets/game_data.h"

namespace {
// Builds the right-click menu as a tree of items and carries out the entry that is chosen. The
// constructor does all the layout in one pass: it fills a panel, puts a background behind it and
// shifts it onto the screen, then does the same for a second panel when the building under the
// pointer may be changed. Entries made by make_entry share one handler, on_action, which tells
// them apart by their action record: a kind in its data, or an id with a building's id as value.
// The permission checks run at layout and again on the click, so a stale entry changes nothing.
float ui_scale() { return v_ui_scale.float_value(); }
// Truncates toward zero: 31 at scale 1.5 is 46.5 and becomes 46.
int scaled(float length) { return static_cast<int>(length * ui_scale()); }

const Z_Flat_Texture* image(int32_t A_Ui_Texture::*which) {
  const Game_Data* data = Game_Data::instance_;
  return data && data->ui_texture_atom_ ? lookup_flat_texture(data->ui_texture_atom_->*which) : nullptr;
}

// A picture of the content's own table (a kind's menu or context picture); none for -1.
const Z_Flat_Texture* content_picture(int32_t id) {
  // An id past the table's end gives null just as a negative one does, and an empty slot gives
  // null through get(), so callers need a single test.
  const Game_Data* data = Game_Data::instance_;
  if (!data || id < 0 || static_cast<size_t>(id) >= data->mode_flat_textures_.size()) return nullptr;
  return data->mode_flat_textures_[static_cast<size_t>(id)].get();
}

const Z_Font_Style* style() {
  const Game_Data* data = Game_Data::instance_;
  return data && data->font_atom_ ? &data->font_atom_->hud_context : nullptr;
}

// Returns a copy, and an empty string without the locale, which text_item turns into an item
// without text.
std::string text(std::string A_Locale::*which) {
  const Game_Data* data = Game_Data::instance_;
  return data && data->locale_ ? data->locale_->*which : std::string();
}

// A line of text in colour 0 or 1 of the menu's style; an empty item without the styles.
std::unique_ptr<Z_Ui_Item> text_item(Z_Point at, const std::string& line, int colour) {
  const Z_Font_Style* s = style();
  // An empty line takes this way out too. The result is never null, and callers rely on that when
  // they set its alignment straight away.
  if (!s || !s->font_ || line.empty()) return std::make_unique<Z_Ui_Item>(at);
  return make_text_item_at(at, line, *s, colour);
}

// A picture stretched by separate factors across and down; without a picture the item is simply
// empty. The factors are plain fields, so update_bounds has to follow them or the extent would not
// take them in.
std::unique_ptr<Z_Ui_Scaled_Item> scaled_picture(Z_Point at, const Z_Flat_Texture* picture, float sx, float sy) {
  auto item = std::make_unique<Z_Ui_Scaled_Item>(at);
  if (picture) item->add_texture_ref(picture, {0, 0});
  item->scale_x_ = sx;
  item->scale_y_ = sy;
  item->update_bounds();
  return item;
}

// The factor that brings a side to the wanted length: 200 over a side of 50 gives 4. A side of 0
// gives 1, which avoids a division by zero when there is no picture to measure.
float ratio(float length, int side) { return side > 0 ? length / static_cast<float>(side) : 1.0f; }

bool is_field_or_pasture(const A_Build_All* atom) { return atom->atom_inherits(AT_build_agro); }
}  // namespace

// Needs a running map, since the scene is dereferenced without a test. The main panel is always
// built; the building panel follows only past the early return further down.
HUD_Context::HUD_Context(Z_Point position) : Z_Ui_Item(position), map_(*tscene()) {
  layer_ = layer;
  const float s = ui_scale();
  const Z_Point screen = map_.size();

  // The building under the pointer.
  Building* building = nullptr;
  // The pointer may lie off the map, where there is no tile; the building then stays null and only
  // the main panel is shown.
  if (const Tile* tile = map_.tile_at(pick_tile(map_.screen_to_scene(position)))) building = tile->building_;

  // The main panel: demolish, the kinds with a context picture, and the last kind built.
  auto main = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  // Two columns shared by the rows of this panel: labels start at 60 and icons are centred on 30,
  // before scaling.
  const int text_x = scaled(60.0f);
  const int image_x = scaled(30.0f);
  std::unique_ptr<Z_Button> entry =
      make_entry(text(&A_Locale::tooltip_hud_remove_menu), image(&A_Ui_Texture::hudc_remove_tool), text_x, image_x, 0);
  entry->action_.id = action_demolish;
  main->add_child(std::move(entry));
  const std::vector<A_Build_All*>& kinds = map_.game_.context_buildings_;
  // Counts from 1 because row 0 holds the demolish entry. Rows are 30 apart, so the second kind
  // stands at 60 before scaling.
  for (size_t k = 1; k <= kinds.size(); ++k) {
    A_Build_All* kind = kinds[k - 1];
    entry = make_entry(kind->display_name(), content_picture(kind->context_menu_texture_), text_x, image_x,
                       scaled(30.0f * static_cast<float>(k)));
    // Only the data is set here; on_action looks at it before the id.
    entry->action_.data = kind;
    main->add_child(std::move(entry));
  }
  // Takes the row after the listed kinds: with three of them, 30 * 4 = 120. A last kind that may
  // not be built at this moment gets no row.
  if (A_Build_All* last = map_.last_build_atom_; last && atom_allowed(last)) {
    entry = make_entry(last->display_name(), image(&A_Ui_Texture::hudc_last), text_x, image_x,
                       scaled(30.0f * static_cast<float>(kinds.size() + 1)));
    entry->action_.data = last;
    main->add_child(std::move(entry));
  }
  // Measured before the background goes in, because the background is taller than the entries. The
  // 10 added below is the same padding that add_background uses.
  const int main_height = main->bounds_.empty() ? 0 : main->bounds_.height();
  add_background(*main);
  // Near the bottom the panel rises until its lower edge meets the screen's.
  const int h = main_height + scaled(10.0f);
  // With the pointer at 500, a height of 160 and a screen 600 high, the panel moves up by 60.
  if (screen.y < position.y + h) main->move({0, -(position.y + h - screen.y)});
  main_panel_ = add_child(std::move(main));
  // Moves the whole menu and not just the panel, so the building panel added later hangs from the
  // shifted origin as well.
  if (!bounds_.empty() && bounds_.right > screen.x) move({-(bounds_.right - screen.x), 0});

  if (!building || !building_allowed(building)) return;

  // The building panel, right-aligned on the pointer: its entries share the main panel's first
  // rows, its title and picture stand above them.
  auto panel = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  const int panel_text_x = scaled(80.0f);
  const int panel_image_x = scaled(36.0f);
  struct Row {
    std::string A_Locale::*text;
    int32_t A_Ui_Texture::*picture;
    int y;
    int action;
  };
  // The heights start at 100 because the finished panel is raised by 100: rows 100, 130 and 160
  // then meet rows 0, 30 and 60 of the main panel, as long as neither is shifted to fit the
  // screen. The space above them is for the title, line and picture.
  std::vector<Row> rows{{&A_Locale::hudc_remove_parent, &A_Ui_Texture::hudc_remove, 100, action_remove}};
  A_Build_All* kind = building->get_atom();
  // Copy and cut end with the kind as build tool, so they need a kind that may be taken now.
  // Removing does not, so a field clicked without its shrine's window open offers removal alone.
  if (atom_allowed(kind)) {
    rows.push_back({&A_Locale::hudc_copy_parent, &A_Ui_Texture::hudc_copy, 130, action_copy});
    rows.push_back({&A_Locale::hudc_cut_parent, &A_Ui_Texture::hudc_cut, 160, action_cut});
  }
  for (const Row& row : rows) {
    entry =
        make_entry(text(row.text), image(row.picture), panel_text_x, panel_image_x, scaled(static_cast<float>(row.y)));
    entry->action_.id = row.action;
    // The id and not the pointer, so that on_action can find out whether the building still
    // exists.
    entry->action_.value = building->id_;
    panel->add_child(std::move(entry));
  }
  // A copy taken while the panel holds only its entries; the title, line and picture added next
  // are centred on this width and do not alter it.
  const Z_Bounds entries = panel->bounds_;
  const int entries_width = entries.empty() ? 0 : entries.width();
  const int middle = entries_width / 2;

  std::unique_ptr<Z_Ui_Item> title = text_item({middle, scaled(18.0f)}, kind->display_name(), 0);
  title->h_align_ = align_centre;
  title->v_align_ = align_centre;
  title->update_bounds();
  panel->add_child(std::move(title));

  const Z_Flat_Texture* line = image(&A_Ui_Texture::hudc_line);
  // Stretched across only: entries 160 wide and a line picture 40 wide give a factor of 4, while
  // the thickness stays as drawn.
  auto separator = scaled_picture({middle, scaled(31.0f)}, line,
                                  ratio(static_cast<float>(entries_width), texture_size(line).x), 1.0f);
  separator->h_align_ = align_centre;
  separator->v_align_ = align_centre;
  separator->update_bounds();
  panel->add_child(std::move(separator));

  // A kind without a menu picture (fields, pastures) shows none, as on the build cards.
  if (const Z_Flat_Texture* picture = content_picture(kind->icon_texture_)) {
    // One factor for both directions keeps the proportions. At scale 1.5 the target height is 90,
    // so a picture 120 high is drawn at 0.75.
    const float factor = ratio(60.0f * s, texture_size(picture).y);
    auto item = scaled_picture({middle, scaled(40.0f)}, picture, factor, factor);
    item->h_align_ = align_centre;
    item->update_bounds();
    panel->add_child(std::move(item));
  }
  add_background(*panel);

  // Right-aligned on the pointer, its entries' rows level with the main panel's.
  panel->h_align_ = align_right;
  panel->update_bounds();
  panel->move({0, -scaled(100.0f)});
  const float top = static_cast<float>(position.y) - 100.0f * s;
  const float height = static_cast<float>((panel->bounds_.empty() ? 0 : panel->bounds_.height()) + scaled(10.0f));
  // Works in screen coordinates. With the pointer at 550, scale 1, a height of 200 and a screen
  // 600 high, top is 450 and the panel moves up by 50. With the pointer at 60, top is -40 and it
  // moves down by 40. The lower edge is tested first, so it decides when both would overflow.
  if (top + height > static_cast<float>(screen.y))
    panel->move({0, static_cast<int>(static_cast<float>(screen.y) - (top + height))});
  else if (top < 0.0f)
    panel->move({0, static_cast<int>(100.0f * s - static_cast<float>(position.y))});
  building_panel_ = add_child(std::move(panel));
  // This panel reaches left from the pointer, so near the left edge it would be cut off. The whole
  // menu moves right, which keeps the two panels side by side.
  if (!bounds_.empty() && bounds_.left < 0) move({-bounds_.left, 0});
}

// Measures the panel's contents, so it must be called once they are all in. The outer pieces keep
// their width and the middle one fills the rest: contents of 150 by 90 at scale 1 give 156 by 100,
// and with outer pieces 10 wide the middle starts at 10, is 136 wide, and the right piece starts
// at 146.
void HUD_Context::add_background(Z_Ui_Item& panel) {
  const Z_Bounds extent = panel.bounds_;
  const int left_edge = 0;
  const int w = (extent.empty() ? 0 : extent.width()) + scaled(6.0f);
  const int h = (extent.empty() ? 0 : extent.height()) + scaled(10.0f);
  const Z_Flat_Texture* left = image(&A_Ui_Texture::hudc_left);
  const Z_Flat_Texture* middle = image(&A_Ui_Texture::hudc_middle);
  const Z_Flat_Texture* right = image(&A_Ui_Texture::hudc_right);
  const Z_Point ls = texture_size(left), ms = texture_size(middle), rs = texture_size(right);
  const float fh = static_cast<float>(h);
  const int top = 0;
  auto piece = [&](Z_Point at, const Z_Flat_Texture* picture, float sx, Z_Point size) {
    auto item = scaled_picture(at, picture, sx, ratio(fh, size.y));
    // The pieces are added after the contents, so the lower layer is what puts them behind.
    item->layer_ = -1;
    panel.add_child(std::move(item));
  };
  piece({left_edge, top}, left, 1.0f, ls);
  piece({left_edge + ls.x, top}, middle, ratio(static_cast<float>(w - rs.x - ls.x), ms.x), ms);
  piece({left_edge + w - rs.x, top}, right, 1.0f, rs);
}

// Builds three separate looks through state_item: plain, lit for hover, and lit with a shift of
// one pixel for pressed. The caller fills in the action record afterwards, since nothing here says
// what the entry does.
std::unique_ptr<Z_Button> HUD_Context::make_entry(const std::string& line, const Z_Flat_Texture* picture, int text_x,
                                                  int image_x, int y) {
  const float s = ui_scale();
  auto state_item = [&](int d, bool lit) {
    auto item = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
    // The common centre line of label and icon. The shift d is not scaled, so a pressed entry
    // moves by one pixel at any interface scale.
    const int row_y = static_cast<int>(18.0f * s + static_cast<float>(d));
    std::unique_ptr<Z_Ui_Item> label = text_item({text_x + d, row_y}, line, lit ? 1 : 0);
    label->v_align_ = align_centre;
    label->update_bounds();
    item->add_child(std::move(label));
    auto icon = std::make_unique<Z_Ui_Item>(Z_Point{image_x + d, row_y});
    if (picture) icon->add_texture_ref(picture, {0, 0});
    icon->h_align_ = align_centre;
    icon->v_align_ = align_centre;
    icon->update_bounds();
    item->add_child(std::move(icon));
    if (lit) {
      const Z_Flat_Texture* stripe = image(&A_Ui_Texture::hudc_stripe);
      const float width = static_cast<float>(item->bounds_.empty() ? 0 : item->bounds_.width());
      // The width is read before the stripe joins the item. At scale 1, contents 120 wide would
      // give 136 and get the minimum of 152, while contents 160 wide get 176.
      const float length = std::max(width + 16.0f * s, 152.0f * s);
      auto band = scaled_picture({static_cast<int>(8.0f * s + static_cast<float>(d)), row_y}, stripe,
                                 ratio(length, texture_size(stripe).x), 1.0f);
      band->v_align_ = align_centre;
      band->layer_ = -1;
      band->update_bounds();
      item->add_child(std::move(band));
    }
    return item;
  };
  auto button = std::make_unique<Z_Button>(Z_Point{0, 0});
  button->add_state_full(2, state_item(0, false), state_item(0, true), state_item(1, true));
  button->move({0, y});
  button->click_listener_ = this;
  button->click_handler_ = action_handler<HUD_Context, &HUD_Context::on_action>();
  return button;
}

bool HUD_Context::atom_allowed(A_Build_All* atom) const {
  Z_ASSERT_AS(atom, "atom");
  if (!is_field_or_pasture(atom)) return true;
  const Popup* window = map_.popup_;
  const Building* source = window ? window->source() : nullptr;
  if (!source || !source->get_atom()->atom_inherits(AT_build_shrine)) return false;
  // The cast holds only because of the shrine test just above; keep the two together.
  const auto* shrine = static_cast<const A_Build_Shrine*>(source->get_atom());
  return std::any_of(shrine->agros_.begin(), shrine->agros_.end(),
                     [atom](const A_Build_Agro* agro) { return static_cast<const A_Build_All*>(agro) == atom; });
}

bool HUD_Context::building_allowed(Building* building) const {
  Z_ASSERT_AS(building, "building");
  const A_Build_All* kind = building->get_atom();
  // Fields and pastures pass without asking the map; other kinds need a menu parent that is not
  // for the editor alone, and the map's consent.
  if (is_field_or_pasture(kind)) return true;
  if (!kind->menu_parent_ || kind->menu_parent_->editor_only_) return false;
  return map_.can_remove(building);
}

void HUD_Context::on_action(Z_Button_Action& action) {
  // Copied first: choosing a tool closes the menu, and the toolkit only keeps the entry alive
  // while a click is being handled.
  Tile_Scene& map = map_;
  auto* const kind_entry = static_cast<A_Build_All*>(action.data);
  const int what = action.id;
  const int building_id = action.value;
  // The kind is tested first because such an entry has no id of its own. Demolish is 0, so the
  // building actions are the ids above 0, and an entry with neither only closes the menu.
  if (kind_entry) {
    if (atom_allowed(kind_entry)) map.set_tool(1, kind_entry);
  } else if (what == action_demolish) {
    map.set_tool(2, nullptr);
  } else if (what > 0) {
    // A building that went while the menu was open is not found here, and the click then only
    // closes the menu.
    const auto found = map.game_.buildings_.find(building_id);
    Building* building = found == map.game_.buildings_.end() ? nullptr : found->second;
    if (building && building_allowed(building)) {
      // Read before the building goes.
      A_Build_All* kind = building->get_atom();
      // Cut is removal followed by copy: id 3 passes both tests, 1 only the first and 2 only the
      // second.
      if (what == action_remove || what == action_cut) map.remove_building(building, true);
      if (what == action_copy || what == action_cut) map.set_tool(1, kind);
    }
  }
  // Reached on every path, through the local reference because the menu itself may already be
  // gone.
  map.close_context_menu();
}
