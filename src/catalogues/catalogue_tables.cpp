// The catalogue tables expanded from their .def rows.
#include "catalogues/catalogue_tables.h"

namespace catalogue {

// The key, style, image and sound tables include the same .def files as their enums, so row i
// describes enum value i and callers can index by it. The macro is redefined for each expansion to
// pick out the columns that table needs.
const std::array<const char*, locale_text_count> locale_text_keys = {
#define VM_LOCALE_TEXT(key) #key,
#include "catalogues/locale_texts.def"
#undef VM_LOCALE_TEXT
};

// Written by hand, and position k feeds label pair k: pair 10 comes from LT_farmer_waiting. An
// entry left out would still compile, leaving the last pair at value 0, which is
// LT_font_def_override.
const std::array<Locale_Text, status_label_count> status_label_sources = {
    LT_hero_no_employees,       LT_hero_stopped,          LT_production_no_resources,
    LT_production_full_storage, LT_production_working,    LT_transport_nothing_to_do,
    LT_transport_importing,     LT_transport_exporting,   LT_transport_returning,
    LT_transport_resting,       LT_farmer_waiting,        LT_farmer_sowning,
    LT_farmer_harvesting,       LT_caravan_traveling,     LT_caravan_loading,
    LT_caravan_resting,         LT_caravan_no_route,      LT_shepherd_nothing_to_do,
    LT_shepherd_working,        LT_shepherd_full_storage, LT_service_distributing,
    LT_service_resting,         LT_service_no_resources,  LT_service_no_route,
    LT_transport_no_store,      LT_transport_stores_full, LT_farmer_no_water,
    LT_transport_beyond_reach,
};

const std::array<Font_Style_Row, font_style_count> font_style_rows = {{
#define VM_FONT_STYLE(key, scaled) {#key, (scaled) != 0},
#include "catalogues/font_styles.def"
#undef VM_FONT_STYLE
}};

const std::array<Ui_Texture_Row, ui_texture_count> ui_texture_rows = {{
#define VM_UI_TEXTURE(key, kind, zoom_frames, count) {#key, Ui_Texture_Kind::kind, (zoom_frames) != 0, count},
#include "catalogues/ui_textures.def"
#undef VM_UI_TEXTURE
}};

// Four macros are needed because one file mixes the kinds, and its row order sets Audio_Index.
const std::array<Audio_Row, audio_row_count> audio_rows = {{
#define VM_AUDIO_SAMPLE(key) {#key, Audio_Kind::sample, 0.0f},
#define VM_AUDIO_TRACK(key) {#key, Audio_Kind::track, 0.0f},
#define VM_AUDIO_TRACK_LIST(key) {#key, Audio_Kind::track_list, 0.0f},
#define VM_AUDIO_NUMBER(key, value) {#key, Audio_Kind::number, value},
#include "catalogues/audio_record.def"
#undef VM_AUDIO_SAMPLE
#undef VM_AUDIO_TRACK
#undef VM_AUDIO_TRACK_LIST
#undef VM_AUDIO_NUMBER
}};

int ui_texture_kind_count(Ui_Texture_Kind kind) {
  int n = 0;
  for (const auto& row : ui_texture_rows)
    if (row.kind == kind) ++n;
  return n;
}

// The tables are fixed: a row added or lost in a .def file must fail the build, not a load.
static_assert(locale_text_count == 500);
static_assert(font_style_count == 137);
static_assert(ui_texture_count == 969);
static_assert(audio_row_count == 22);
// Fixed positions catch what the counts cannot: one row added and another removed keeps the total
// but shifts the indices between them.
static_assert(LT_font_def_override == 0 && LT_menu_loading_press_any_key == 466 && LT_menu_ls_name_rule == 467);
static_assert(LT_wapo_tooltip_max_down == 473);
static_assert(FS_card_activity == 108 && FS_menu_main == 13 && FS_menu_main_hover == 14);

}  // namespace catalogue
