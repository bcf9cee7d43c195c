// The small builders the trade map's views share: labels, pictures and lines placed in a list, the
// goods buttons of offers, requests and demands, and the relation bar with its level text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/z_point.h"
#include "media/z_item_button.h"

class A_City;
class A_Font;
class A_Goods_All;
class A_Ui_Texture;
class City;
class Game;
class Z_Flat_Texture;
class Z_Ui_Item;
class Z_Ui_Scaled_Item;
class Z_Ui_Text_Item;
struct Z_Font_Style;

namespace map_view_parts {
// The two looks of a goods button: it can be pressed, or the warehouses hold too little.
constexpr int key_enabled = 3;
constexpr int key_disabled = 4;

Game& running_game();
// The style, or an empty one for a map without catalogues.
const Z_Font_Style& style_of(Z_Font_Style A_Font::*member);
// (trunc(x·s), trunc(y + d·s)): a list position below the cursor y.
Z_Point list_at(float x, int y, float d);
// The goods of an id and its shadowed icon; null for an id the content does not have.
const A_Goods_All* goods_kind(int32_t goods);
const Z_Flat_Texture* goods_icon(int32_t goods);
// A live text in the style, aligned as asked, showing the text unless it is empty.
Z_Ui_Text_Item* add_label(Z_Ui_Item& parent, Z_Point at, Z_Font_Style A_Font::*member, int h_align, int v_align,
                          const std::string& shown);
Z_Ui_Item* add_image(Z_Ui_Item& parent, Z_Point at, int32_t A_Ui_Texture::*member, int h_align, int v_align);
// A picture the parent draws itself, not an item.
void draw_image(Z_Ui_Item& parent, Z_Point at, int32_t A_Ui_Texture::*member);
// A line picture stretched to the length, across (horizontal) or down.
Z_Ui_Scaled_Item* add_line(Z_Ui_Item& parent, Z_Point at, int32_t A_Ui_Texture::*member, float length, bool across);
// A goods button in its enabled look (key 3) with the disabled one (key 4); the goods' icon on
// both, a pixel lower right when pressed. A click keeps the look: only the refresh sets it.
std::unique_ptr<Z_Button> goods_button(Z_Point at, int32_t goods);
// A city's name as a button in the three city styles, its left edge at x and centred on y.
std::unique_ptr<Z_Button> city_name_button(Z_Point at, const std::string& name);
// A text wrapped to the width; a map without the style's font keeps it unrendered in a label.
std::unique_ptr<Z_Ui_Item> wrapped_text(Z_Point at, const std::string& shown, Z_Font_Style A_Font::*member, int width);
// The bar picture of the ratio, stretched to 109 · ratio pixels.
void set_relation_bar(Z_Ui_Item* bar, float ratio);
// The relation value of a city, 0 to 100: its three terms added and truncated.
int relation_value(const City& city);
// The relation level's text followed by the value in brackets: "Friendly (52)".
std::string relation_text(int value);
// Whether the game's prestige reaches the city's minimum (or it asks for none).
bool minimum_met(const A_City& atom, float prestige);
}  // namespace map_view_parts
