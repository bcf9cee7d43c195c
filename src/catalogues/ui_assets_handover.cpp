// Filling ui_assets from the interface-image, text-style, language and sound records.
#include "catalogues/ui_assets_handover.h"

#include "catalogues/a_audio.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "media/z_item.h"
#include "media/z_masque_var.h"

// Collects the toolkit's images, text styles, texts, number formatters and sounds in a local set,
// then assigns that set to ui_assets in a single step. Images are resolved through the texture
// lookups, while styles and sounds go over as pointers. The style pointers and the two formatter
// closures keep referring to the records, so those records must stay alive for as long as
// ui_assets is in use.
void hand_over_ui_assets(const A_Ui_Texture* images, const A_Font* styles, const A_Locale* texts,
                         const Z_Sample* hover_generic, const Z_Sample* release_generic) {
  Z_Ui_Assets a;
  if (images) {
// Source and target field share one name, so a field that exists on one side only fails to compile
// instead of staying silently unset.
#define VM_IMAGE(key) a.key = lookup_flat_texture(images->key);
    VM_IMAGE(cursor_base)
    VM_IMAGE(cursor_remove)
    VM_IMAGE(map_border_top)
    VM_IMAGE(map_border_bottom)
    VM_IMAGE(map_border_left)
    VM_IMAGE(map_border_right)
    a.info_layer_base = lookup_zoom_texture(images->info_layer_base);
    // Back to the flat lookup: info_layer_base above is the one image taken from the zoom lookup,
    // which is why it is written out and not passed through the macro.
    VM_IMAGE(popup_background_tooltip)
    VM_IMAGE(popup_background_invisible)
    VM_IMAGE(popup_scroll_up)
    VM_IMAGE(popup_scroll_up_h)
    VM_IMAGE(popup_scroll_up_p)
    VM_IMAGE(popup_scroll_up_i)
    VM_IMAGE(popup_scroll_down)
    VM_IMAGE(popup_scroll_down_h)
    VM_IMAGE(popup_scroll_down_p)
    VM_IMAGE(popup_scroll_down_i)
    VM_IMAGE(popup_scroll_thumb)
    VM_IMAGE(popup_scroll_thumb_i)
    VM_IMAGE(popup_scroll_bar)
    VM_IMAGE(set_slider_bg)
    VM_IMAGE(set_slider_bg_d)
    VM_IMAGE(set_slider_thumb)
    VM_IMAGE(set_slider_thumb_d)
    VM_IMAGE(ware_local_active)
    VM_IMAGE(ware_local_inactive)
    VM_IMAGE(ware_caravan_export)
    VM_IMAGE(ware_caravan_import)
    VM_IMAGE(ware_caravan_none)
    VM_IMAGE(card_flag_show_tip)
    VM_IMAGE(card_flag_copy_tip)
    VM_IMAGE(card_overlay_action)
    VM_IMAGE(card_overlay_question)
    VM_IMAGE(hudb_tooltip_side_1)
    VM_IMAGE(hudb_tooltip_side_2)
    VM_IMAGE(hudb_tooltip_side_3)
    VM_IMAGE(popup_ribbon_top)
    VM_IMAGE(popup_ribbon_top_left)
    VM_IMAGE(popup_ribbon_top_right)
    VM_IMAGE(popup_ribbon_bottom)
    VM_IMAGE(popup_ribbon_bottom_left)
    VM_IMAGE(popup_ribbon_bottom_right)
#undef VM_IMAGE
  }
  if (styles) {
    // The address of a member inside the record, not a copy of the style.
    a.tooltip = &styles->tooltip;
    a.tooltip_trade_limit = &styles->tooltip_trade_limit;
  }
  if (texts) {
#define VM_TEXT(key) a.key = texts->key;
    VM_TEXT(warehouse_tooltip_icon_b_1)
    VM_TEXT(warehouse_tooltip_icon_b_2)
    VM_TEXT(warehouse_tooltip_icon_b_3)
    VM_TEXT(warehouse_tooltip_icon_c_1)
    VM_TEXT(warehouse_tooltip_icon_c_2)
    VM_TEXT(warehouse_tooltip_icon_c_3)
    VM_TEXT(warehouse_tooltip_icon_c_4)
    VM_TEXT(tooltip_ls_incompatible_save_1)
    VM_TEXT(tooltip_ls_incompatible_save_2)
    VM_TEXT(tooltip_ls_incompatible_save_3)
    VM_TEXT(tooltip_serv_route_flag_1)
    VM_TEXT(tooltip_serv_route_flag_2)
    VM_TEXT(tooltip_serv_route_flag_3)
    VM_TEXT(tooltip_serv_route_flag_4)
    VM_TEXT(tooltip_carav_route_flag_1)
    VM_TEXT(tooltip_carav_route_flag_2)
    VM_TEXT(tooltip_carav_route_flag_3)
    VM_TEXT(tooltip_carav_route_flag_4)
    VM_TEXT(tooltip_carav_route_flag_5)
    VM_TEXT(tooltip_adva_header_user_limit)
    VM_TEXT(tooltip_hud_build_consumes)
    VM_TEXT(tooltip_hud_build_produces)
    VM_TEXT(tooltip_hud_build_supplies)
#undef VM_TEXT
    a.format_int = [texts](int n) { return texts->format_int(n); };
    // Captures the record pointer by value, so each call formats through that record's own method.
    // Both closures are set only inside this null check and need no check of their own.
    a.format_decimal = [texts](float x) { return texts->format_decimal(x); };
  }
  // A null sound needs no branch, since the pointer is stored without being followed.
  a.hover_generic = hover_generic;
  a.release_generic = release_generic;
  // Replaces the whole set, so nothing from an earlier call survives in the parts whose record is
  // null this time.
  ui_assets = a;
}
