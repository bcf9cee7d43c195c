// The toolkit tests' stage.
#include "ui_test_support.h"

#include "../support/test_home.h"
#include "core/z_var.h"

namespace vm_test {

// Builds the whole stage in order of need: Allegro and memory bitmaps before any texture, then
// console, variables and services, then assets and styles, and the scene last. A failed assertion
// on the font leaves early, with no scene made.
void Ui_Test::SetUp() {
  init_allegro();
  use_memory_bitmaps();
  Z_Console::instance_ = &console_;
  signals_.init(home() + "/no_controls.ini");
  v_warp.set("1.0");
  v_ui_scale.set("1.0");

  set_ui_window(&window_);
  ui_services.signals = &signals_;
  // The services read the fixture's members at each call, so a test controls time and pointer by
  // changing now_ and mouse_.
  ui_services.clock = [this] { return now_; };
  ui_services.mouse_position = [this] { return mouse_; };
  // Sounds are recorded in order instead of played, so tests can check them.
  ui_services.play_sample = [this](const Z_Sample* s, int id) { sounds_.emplace_back(s, id); };
  fill_ui_assets([this](int w, int h, Rgba c) { return colour_texture(w, h, c); });
  style_.font_ = Z_Font::load(fonts_, dejavu_path, 14);
  ASSERT_NE(style_.font_, nullptr);
  style_.colors_ = {al_map_rgb(250, 250, 250), al_map_rgb(250, 40, 40), al_map_rgb(40, 250, 40)};
  // Copied after the font and colours are in place, so the two styles differ in colour 0 only.
  style_alt_ = style_;
  style_alt_.colors_[0] = al_map_rgb(20, 20, 200);
  // The assets point into this fixture, so TearDown has to clear them before it goes away.
  ui_assets.tooltip = &style_;
  ui_assets.tooltip_trade_limit = &style_alt_;

  auto scene = std::make_unique<Recording_Scene>(Z_Point{800, 600});
  // Kept before the move; the window owns the scene from then on.
  scene_ = scene.get();
  window_.set_scene(std::move(scene));
}

// Undoes SetUp. The scenes go first, while the services, assets and fonts their items use still
// exist; then the global pointers into the fixture are cleared. The variables are global too and
// would carry a changed scale into the next test.
void Ui_Test::TearDown() {
  if (window_.get_scene()) window_.destroy_scene();
  if (window_.get_bottom_scene()) window_.destroy_bottom_scene();
  set_ui_window(nullptr);
  ui_services = {};
  ui_assets = {};
  Z_Scene::frame_services_ = nullptr;
  console_.shutdown();
  Z_Console::instance_ = nullptr;
  fonts_.clear();
  v_ui_scale.set("1.0");
  v_warp.set("1.0");
}

// Returns a borrowed pointer: textures_ owns the texture, and the pointer stays valid when more
// are added, since the list holds unique_ptrs.
const Z_Flat_Texture* Ui_Test::colour_texture(int w, int h, Rgba colour) {
  auto texture = std::make_unique<Z_Flat_Texture>();
  EXPECT_TRUE(texture->set_bitmap(make_bitmap(w, h, [colour](int, int) { return colour; })));
  textures_.push_back(std::move(texture));
  return textures_.back().get();
}

std::unique_ptr<Z_Ui_Item> Ui_Test::box(Z_Point position, int w, int h, int layer) {
  auto item = std::make_unique<Z_Ui_Item>(position);
  // Set before the item is handed to a parent, which uses the layer to place it among its
  // children.
  item->layer_ = layer;
  item->add_texture_ref(colour_texture(w, h, {200, 200, 200, 255}), {0, 0});
  return item;
}

// All probes write to the same events_ list, so its order shows which item was asked first.
std::unique_ptr<Probe_Item> Ui_Test::probe(Z_Point position, int w, int h, const std::string& name, int layer) {
  auto item = std::make_unique<Probe_Item>(position, name, &events_);
  item->layer_ = layer;
  item->add_texture_ref(colour_texture(w, h, {100, 100, 100, 255}), {0, 0});
  return item;
}

void Ui_Test::move_to(int x, int y) {
  // The movement is worked out before mouse_ changes, and mouse_ is set before the scene is told,
  // so the mouse service agrees with the record. From {100, 100} to {105, 98} the record carries 5
  // and -2.
  Z_Mouse_Record rec{x, y, x - mouse_.x, y - mouse_.y};
  mouse_ = {x, y};
  scene_->on_mouse_move(rec);
}

void Ui_Test::press(int x, int y, int code) {
  // Moves only when the pointer is elsewhere, so a press in place sends no extra move. After
  // press, the release of a click therefore adds none.
  if (mouse_.x != x || mouse_.y != y) move_to(x, y);
  Z_Mouse_Record rec{x, y, code, 0};
  scene_->on_mouse_down(rec);
}

void Ui_Test::release(int x, int y, int code) {
  if (mouse_.x != x || mouse_.y != y) move_to(x, y);
  Z_Mouse_Record rec{x, y, code, 0};
  scene_->on_mouse_up(rec);
}

void Ui_Test::click(int x, int y, int code) {
  press(x, y, code);
  release(x, y, code);
}

// Keys enter through the window, unlike the mouse calls, which go straight to the scene. The bound
// signal then reaches the scene from there.
void Ui_Test::key_down(int keycode) { window_.key_down(keycode); }

void Ui_Test::key_up(int keycode) { window_.key_up(keycode); }

// Time advances before the update, so the scene sees the new clock value. Zero seconds just runs
// another update.
void Ui_Test::frame(double seconds) {
  now_ += seconds;
  scene_->update();
}

// Creates the placeholder pictures through the given function, which also decides who owns them.
// Tests rely on both colours and sizes, so a change here can break numbers expected elsewhere.
void fill_ui_assets(const std::function<const Z_Flat_Texture*(int w, int h, Rgba colour)>& make) {
  Z_Ui_Assets& a = ui_assets;
  a.cursor_base = make(4, 4, {255, 255, 255, 255});
  // The display test looks for this colour in the tooltip's margin.
  a.popup_background_tooltip = make(8, 8, {30, 30, 60, 255});
  a.popup_background_invisible = make(8, 8, {0, 0, 0, 0});
  // The variants of a button differ by 10 in one channel, enough to tell them apart by pixel.
  a.popup_scroll_up = make(12, 10, {10, 200, 10, 255});
  a.popup_scroll_up_h = make(12, 10, {20, 200, 10, 255});
  a.popup_scroll_up_p = make(12, 10, {30, 200, 10, 255});
  a.popup_scroll_up_i = make(12, 10, {40, 200, 10, 255});
  a.popup_scroll_down = make(12, 10, {10, 10, 200, 255});
  a.popup_scroll_down_h = make(12, 10, {20, 10, 200, 255});
  a.popup_scroll_down_p = make(12, 10, {30, 10, 200, 255});
  a.popup_scroll_down_i = make(12, 10, {40, 10, 200, 255});
  a.popup_scroll_thumb = make(10, 20, {200, 200, 10, 255});
  a.popup_scroll_thumb_i = make(10, 20, {150, 150, 10, 255});
  a.popup_scroll_bar = make(6, 10, {90, 90, 90, 255});
  a.set_slider_bg = make(240, 10, {80, 80, 80, 255});
  a.set_slider_bg_d = make(240, 10, {60, 60, 60, 255});
  a.set_slider_thumb = make(8, 16, {220, 220, 0, 255});
  a.set_slider_thumb_d = make(8, 16, {110, 110, 0, 255});
  a.ware_local_active = make(12, 12, {0, 255, 0, 255});
  a.ware_local_inactive = make(12, 12, {255, 0, 0, 255});
  a.ware_caravan_export = make(12, 12, {0, 0, 255, 255});
  a.ware_caravan_import = make(12, 12, {0, 255, 255, 255});
  a.ware_caravan_none = make(12, 12, {255, 0, 255, 255});
  a.card_flag_show_tip = make(12, 12, {255, 255, 0, 255});
  a.card_flag_copy_tip = make(12, 12, {128, 255, 0, 255});
  a.card_overlay_action = make(12, 12, {0, 128, 255, 255});
  a.card_overlay_question = make(12, 12, {255, 128, 0, 255});
  // The three sides differ in height, 30, 50 and 70, as well as in blue.
  a.hudb_tooltip_side_1 = make(20, 30, {1, 2, 3, 255});
  a.hudb_tooltip_side_2 = make(20, 50, {1, 2, 4, 255});
  a.hudb_tooltip_side_3 = make(20, 70, {1, 2, 5, 255});
  // The middle piece is 4 wide and the ends 8, the widths behind the separator test's scale of 71.
  a.popup_ribbon_top = make(4, 6, {100, 50, 0, 255});
  a.popup_ribbon_top_left = make(8, 6, {110, 50, 0, 255});
  a.popup_ribbon_top_right = make(8, 6, {120, 50, 0, 255});
  a.popup_ribbon_bottom = make(4, 6, {0, 50, 100, 255});
  a.popup_ribbon_bottom_left = make(8, 6, {0, 50, 110, 255});
  a.popup_ribbon_bottom_right = make(8, 6, {0, 50, 120, 255});
}

}  // namespace vm_test

namespace vm_test {
// Starts fully transparent, so alpha 0 marks a pixel nothing has drawn on. The former target is
// saved before the new one is set, and drawing goes here until the canvas is destroyed.
Canvas::Canvas(int w, int h)
    : bitmap_(make_bitmap(w, h,
                          [](int, int) {
                            return Rgba{0, 0, 0, 0};
                          })),
      previous_(al_get_target_bitmap()) {
  al_set_target_bitmap(bitmap_);
}

Canvas::~Canvas() {
  // The old target is put back before the bitmap is destroyed, so drawing never points at a freed
  // bitmap. Nested canvases must end in reverse order, as scopes do.
  al_set_target_bitmap(previous_);
  al_destroy_bitmap(bitmap_);
}

// Clears the current target, which is this canvas only while no other target has been set since.
void Canvas::clear() { al_clear_to_color(al_map_rgba(0, 0, 0, 0)); }
}  // namespace vm_test
