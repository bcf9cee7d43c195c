// The shared board of the campaign and mission lists and the briefing.
#include "menus/menu_board.h"

#include <algorithm>
#include <utility>

#include "catalogues/a_font.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_var.h"
#include "core/z_var_manager.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_scene.h"
#include "media/z_texture.h"
#include "menus/menu_content.h"

namespace {
// A shared image in a scaled item, placed by the corner the alignment names.
Z_Ui_Item* add_piece(Z_Ui_Item* parent, const Z_Flat_Texture* image, Z_Point at, int h_align, int v_align, float sx,
                     float sy) {
  // A null image still yields an item, just without a texture, so the frame code need not test
  // each picture before placing it.
  auto item = std::make_unique<Z_Ui_Scaled_Item>(at);
  item->h_align_ = h_align;
  item->v_align_ = v_align;
  item->scale_x_ = sx;
  item->scale_y_ = sy;
  if (image) item->add_texture_ref(image, {0, 0});
  return parent->add_child(std::move(item));
}

// The layer of the stretched middle of a shortened board, below any the board's screens give.
constexpr int board_middle_layer = -100;

// How many times a picture of this length must be stretched to fill the span: 600 over 8 gives 75.
// A length of 0 gives 1 instead of a division by zero.
float span_factor(int span, int length) {
  return length > 0 ? static_cast<float>(span) / static_cast<float>(length) : 1.0f;
}
}  // namespace

// At scale 1 the board is 780 high: a display of 768 gives a lift of 12, while one of 800 gives
// -20, which is raised to 0.
int board_lift(Z_Point display) {
  const int height = scaled_length(static_cast<float>(ui_board_size.y), v_ui_scale.float_value());
  return std::max(0, height - display.y);
}

void add_menu_background(Z_Scene& scene) {
  const A_Ui_Texture* images = menu_images();
  if (!images) return;
  const Z_Point size = scene.size();
  // The background fills the display's height; a picture taller than the display is decoded at
  // the display's size, as the main menu's is, so that no full-size copy stays in memory.
  Screen_Picture picture = load_screen_picture(images->mbo_bg, size);
  // A reduced picture was decoded for this display, so it is drawn unscaled at the x the loader
  // worked out; the other branch has to scale the picture itself.
  if (picture.texture && picture.reduced) {
    scene.add_ui_item(make_owning_texture_item({picture.x, 0}, std::move(picture.texture)));
  } else if (picture.texture) {
    const float scale = static_cast<float>(size.y) / static_cast<float>(picture.texture->size().y);
    scene.add_ui_item(make_centred_picture({size.x / 2, size.y / 2}, std::move(picture.texture), scale));
  }
}

// The scene owns the board and the board owns its children, so the returned pointer is for adding
// more children and must not be deleted. Missing images or fonts cost only the pictures or the
// title; the board and its close button are created regardless, so callers get a parent in either
// case.
Z_Ui_Item* build_menu_board(Z_Scene& scene, const std::string& title, Z_Action_Listener* listener,
                            Z_Action_Handler on_back) {
  const A_Ui_Texture* images = menu_images();
  const float s = v_ui_scale.float_value();
  const Z_Point size = scene.size();

  add_menu_background(scene);

  const int lift = board_lift(size);
  // With a lift this comes out as exactly the display's height, 780 - 12 = 768, because the lift
  // is the part that does not fit.
  const int height = scaled_length(static_cast<float>(ui_board_size.y), s) - lift;
  // The offsets 630 and 390 put the whole board's middle at the display's middle: on a height of
  // 1080 the top lies at 540 - 390 = 150. A shortened board is as high as the display, so its top
  // comes out at 0.
  const Z_Point corner{size.x / 2 - scaled_length(630.0f, s),
                       lift > 0 ? (size.y - height) / 2 : size.y / 2 - scaled_length(390.0f, s)};
  auto board = std::make_unique<Z_Ui_Item>(corner);
  if (images && lift == 0) {
    if (std::unique_ptr<Z_Flat_Texture> picture = load_scaled_picture(images->mbo_board))
      board->add_texture(std::move(picture), {0, 0});
  } else if (images) {
    // A shortened board is its top and bottom with the middle stretched between them.
    std::unique_ptr<Z_Flat_Texture> top = load_scaled_picture(images->mbo_board_top);
    std::unique_ptr<Z_Flat_Texture> bottom = load_scaled_picture(images->mbo_board_bottom);
    std::unique_ptr<Z_Flat_Texture> middle = load_scaled_picture(images->mbo_board_middle);
    // Both heights are read before the moves below empty the pointers; the bottom's place and the
    // middle's stretch depend on them.
    const int top_height = texture_size(top.get()).y, bottom_height = texture_size(bottom.get()).y;
    if (top) board->add_texture(std::move(top), {0, 0});
    if (bottom) board->add_texture(std::move(bottom), {0, height - bottom_height});
    if (middle) {
      auto stretch = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, top_height});
      // Under everything the board holds, the lists drawn below their frames included.
      stretch->layer_ = board_middle_layer;
      // The middle fills what the two ends leave: with a height of 768, a top of 200, a bottom of
      // 150 and a middle picture of 10, the factor is 418 / 10 = 41.8.
      stretch->scale_y_ = span_factor(height - top_height - bottom_height, texture_size(middle.get()).y);
      stretch->add_texture(std::move(middle), {0, 0});
      board->add_child(std::move(stretch));
    }
  }
  Z_Ui_Item* raw = scene.add_ui_item(std::move(board));

  // Placed relative to the board's corner and not moved by the lift, since the top part keeps its
  // place on the board when the middle gets shorter.
  auto close = std::make_unique<Z_Button>(Z_Point{scaled_length(1198.0f, s), scaled_length(64.0f, s)});
  if (images) {
    close->add_state_full(2, make_texture_item({0, 0}, menu_flat_image(images->popup_close)),
                          make_texture_item({0, 0}, menu_flat_image(images->popup_close_h)),
                          make_texture_item({0, 0}, menu_flat_image(images->popup_close_p)));
  }
  // The handler is called on this listener, so the listener has to be of the class the handler was
  // made for and must outlive the button. The menu lists pass the scene itself, which owns the
  // board.
  close->click_listener_ = listener;
  close->click_handler_ = std::move(on_back);
  raw->add_child(std::move(close));

  if (const A_Font* styles = menu_styles()) {
    raw->add_child(centre_item(
        make_text_item({scaled_length(622.0f, s), scaled_length(83.0f, s)}, title, styles->menu_mbo_title)));
  }
  return raw;
}

Menu_Framed_Picture::Menu_Framed_Picture(Z_Point at, Z_Point inner) : Z_Ui_Scaled_Item(at), inner_(inner) {}

void Menu_Framed_Picture::show(std::unique_ptr<Z_Flat_Texture> picture) {
  clear_textures();
  // The item is reused for one picture after another; without this reset, the factor of an earlier
  // tall picture would shrink the next one that fits.
  scale_x_ = scale_y_ = 1.0f;
  const Z_Point size = texture_size(picture.get());
  // No texture is added on this path, so the bounds are refreshed here, after the old picture is
  // gone.
  if (!picture || size.x <= 0 || size.y <= 0) {
    update_bounds();
    return;
  }
  // The height alone decides whether to reduce. At scale 1 without a lift the room is 644 by 470:
  // a picture of 800 by 940 gets the factor 0.5, becomes 400 wide and starts at (644 - 400) / 2 =
  // 122. One of 1600 by 940 would start at -78, which is raised to 0 so that it begins at the left
  // edge.
  if (size.y > inner_.y) {
    const float factor = static_cast<float>(inner_.y) / static_cast<float>(size.y);
    scale_x_ = scale_y_ = factor;
    const int x = (inner_.x - static_cast<int>(static_cast<float>(size.x) * factor)) / 2;
    add_texture(std::move(picture), {std::max(0, x), 0});
  } else {
    add_texture(std::move(picture), {0, 0});
  }
}

Menu_Framed_Picture* add_framed_picture(Z_Ui_Item* board, int lift, std::unique_ptr<Z_Flat_Texture> picture) {
  const float s = v_ui_scale.float_value();
  const int left = scaled_length(556.0f, s), top = scaled_length(171.0f, s);
  // Just the bottom takes the lift: at scale 1 and a lift of 12 the frame ends at 634 instead of
  // 646, and the picture's room shrinks with it.
  const int right = scaled_length(1205.0f, s), bottom = scaled_length(646.0f, s) - lift;
  const Z_Point at{scaled_length(561.0f, s), scaled_length(176.0f, s)};
  // The picture's room reaches under the frame's right and bottom edges.
  auto item = std::make_unique<Menu_Framed_Picture>(at, Z_Point{right - at.x, bottom - at.y});
  Menu_Framed_Picture* picture_item = board->add_child_as(std::move(item));
  picture_item->show(std::move(picture));

  const A_Ui_Texture* images = menu_images();
  // Without the image record there is no frame, but callers still get an item they can show
  // pictures in.
  if (!images) return picture_item;
  const Z_Flat_Texture* tl = menu_flat_image(images->cmm_map_border_tl);
  const Z_Flat_Texture* tr = menu_flat_image(images->cmm_map_border_tr);
  const Z_Flat_Texture* br = menu_flat_image(images->cmm_map_border_br);
  const Z_Flat_Texture* bl = menu_flat_image(images->cmm_map_border_bl);
  // Each corner piece is aligned to its own corner of the frame, so it extends inwards and the
  // frame's outer size does not depend on the size of the pieces.
  add_piece(board, tl, {left, top}, align_left, align_top, 1, 1);
  add_piece(board, tr, {right, top}, align_right, align_top, 1, 1);
  add_piece(board, br, {right, bottom}, align_right, align_bottom, 1, 1);
  add_piece(board, bl, {left, bottom}, align_left, align_bottom, 1, 1);
  // The edges run between the corner pieces, whatever their size.
  const int l = left + texture_size(tl).x, r = right - texture_size(br).x;
  const int t = top + texture_size(tr).y, b = bottom - texture_size(bl).y;
  const Z_Flat_Texture* edge_t = menu_flat_image(images->cmm_map_border_t);
  const Z_Flat_Texture* edge_r = menu_flat_image(images->cmm_map_border_r);
  const Z_Flat_Texture* edge_b = menu_flat_image(images->cmm_map_border_b);
  const Z_Flat_Texture* edge_l = menu_flat_image(images->cmm_map_border_l);
  // An edge is stretched along its own direction and keeps its thickness. At scale 1 with corners
  // 20 wide, the top edge runs from 576 to 1185; a picture 7 wide is stretched 609 / 7 = 87 times.
  add_piece(board, edge_t, {l, top}, align_left, align_top, span_factor(r - l, texture_size(edge_t).x), 1);
  add_piece(board, edge_r, {right, t}, align_right, align_top, 1, span_factor(b - t, texture_size(edge_r).y));
  add_piece(board, edge_b, {l, bottom}, align_left, align_bottom, span_factor(r - l, texture_size(edge_b).x), 1);
  add_piece(board, edge_l, {left, t}, align_left, align_top, 1, span_factor(b - t, texture_size(edge_l).y));
  return picture_item;
}

void add_image_state(Z_Button& button, int key, int32_t image, int32_t image_h, int32_t image_p) {
  // Callers pass -1 for the ids when there is no image record, so the ids are looked up only when
  // there is one. The state is added either way, with empty looks if need be.
  const bool any = menu_images() != nullptr;
  button.add_state_full(key, make_texture_item({0, 0}, any ? menu_flat_image(image) : nullptr),
                        make_texture_item({0, 0}, any ? menu_flat_image(image_h) : nullptr),
                        make_texture_item({0, 0}, any ? menu_flat_image(image_p) : nullptr));
}

void setup_scrollbar(Z_Ui_Scrollbar_Item& bar, int length, Z_Ui_Scroll_Item* list) {
  const Z_Ui_Assets& a = ui_assets;
  // One missing picture is enough to leave before setup, and then the bar is not tied to the list
  // either.
  for (const Z_Flat_Texture* picture :
       {a.popup_scroll_up, a.popup_scroll_up_h, a.popup_scroll_up_p, a.popup_scroll_up_i, a.popup_scroll_down,
        a.popup_scroll_down_h, a.popup_scroll_down_p, a.popup_scroll_down_i, a.popup_scroll_thumb,
        a.popup_scroll_thumb_i, a.popup_scroll_bar})
    if (!picture) return;
  bar.setup(length, list);
}

// The button comes back without a listener, a handler or a parent; the caller sets these and, if
// it changes the alignment, updates the bounds.
std::unique_ptr<Z_Button> make_board_button(Z_Point at, int32_t image, int32_t image_h, int32_t image_p,
                                            const std::string& label) {
  auto button = std::make_unique<Z_Button>(at);
  add_image_state(*button, 2, image, image_h, image_p);
  if (const A_Font* styles = menu_styles()) {
    const int nudge = scaled_length(1.0f, v_ui_scale.float_value());
    button->add_label(label, styles->menu_cmm_button, {0, 0}, {nudge, nudge});
  }
  return button;
}
