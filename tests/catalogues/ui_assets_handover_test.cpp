// The toolkit's images, styles, texts and sounds handed over from the catalogue records.
#include "catalogues/ui_assets_handover.h"

#include <gtest/gtest.h>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "data/z_atom_system.h"
#include "media/z_item.h"
#include "media/z_masque_var.h"
#include "media/z_sample.h"
#include "media/z_texture.h"

// Fills image, style and text records, hands them over together with two sounds, and checks what
// the global ui_assets then holds. Images take an extra step: their record holds ids, which
// texture_lookup turns into textures, so the lookup has to be installed before the handover. A
// second handover with null for every argument must clear what the first one set.
TEST(Ui_Assets_Handover, takes_each_part_from_its_record_and_leaves_missing_parts_empty) {
  Z_Atom_System system;
  A_Ui_Texture images(&system, "::ui_textures", AT_ui_texture);
  A_Font styles(&system, "::fonts", AT_font);
  A_Locale texts(&system, "::english", AT_locale);
  Z_Flat_Texture cursor;
  Z_Flat_Texture ribbon;
  images.cursor_base = 4;
  images.popup_ribbon_bottom_right = 9;
  // Ids 4 and 9 are the only ones that resolve; any other gives null.
  texture_lookup.flat = [&](int id) -> const Z_Flat_Texture* {
    return id == 4 ? &cursor : id == 9 ? &ribbon : nullptr;
  };
  texts.warehouse_tooltip_icon_c_4 = "$NONE$ not traded";
  texts.tooltip_adva_header_user_limit = "Limit";
  Z_Sample hover;
  Z_Sample release;

  hand_over_ui_assets(&images, &styles, &texts, &hover, &release);
  EXPECT_EQ(ui_assets.cursor_base, &cursor);
  EXPECT_EQ(ui_assets.popup_ribbon_bottom_right, &ribbon);
  EXPECT_EQ(ui_assets.popup_scroll_bar, nullptr);
  EXPECT_EQ(ui_assets.tooltip, &styles.tooltip);
  EXPECT_EQ(ui_assets.tooltip_trade_limit, &styles.tooltip_trade_limit);
  EXPECT_EQ(ui_assets.warehouse_tooltip_icon_c_4, "$NONE$ not traded");
  EXPECT_EQ(ui_assets.tooltip_adva_header_user_limit, "Limit");
  EXPECT_EQ(ui_assets.hover_generic, &hover);
  EXPECT_EQ(ui_assets.release_generic, &release);

  hand_over_ui_assets(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(ui_assets.cursor_base, nullptr);
  EXPECT_EQ(ui_assets.tooltip, nullptr);
  EXPECT_EQ(ui_assets.tooltip_adva_header_user_limit, "");
  // The lookup captures locals of this test by reference, so it must not outlive them.
  texture_lookup = {};
  ui_assets = {};
}
