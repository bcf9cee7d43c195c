// Tooltips: the small panel the scene shows half a second after the pointer came to rest on an
// item that has one. The item's tooltip type picks the builder: plain text, several lines, or an
// explanatory panel whose lines hold placeholders ("$VALUE$") filled with values or pictures.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "media/z_item.h"

class Z_Tooltip_Item : public Z_Ui_Item {
 public:
  static constexpr int tooltip_layer = 1000;

  Z_Tooltip_Item(Z_Point position, Z_Item* source);

  Z_Item* source() const { return source_; }

  // One line of text in the tooltip style, appended to the line being built.
  void append_text(const std::string& text);
  void append_text(const std::string& text, const Z_Font_Style* style);
  // A borrowed picture appended to the line being built, extra pixels further right.
  void append_image(const Z_Flat_Texture* texture, int extra_x);
  // Text whose "$NAME$" placeholders become pictures or texts of the two maps.
  void append_marked_text(const std::string& text);
  // Puts the line being built below the lines before it.
  void end_line();
  // The scaled background under the lines, at the tooltip's origin.
  void add_background(Z_Point size);
  // The background sized to the lines with their margins (none for an empty panel).
  void add_panel_background();
  void clear();

  std::unique_ptr<Z_Ui_Item> line_;
  std::unordered_map<std::string, const Z_Flat_Texture*> image_placeholders_;
  std::unordered_map<std::string, std::string> text_placeholders_;

 private:
  void append_piece(std::unique_ptr<Z_Flat_Texture> owned, const Z_Flat_Texture* borrowed, int extra_x);

  Z_Item* source_;
};

// The plain-text panel: one line, or wrapped to the panel width, centred on its background. The
// width test always uses the tooltip style's font; the text is drawn in the given style.
void tooltip_add_text(Z_Tooltip_Item& tooltip, const std::string& text, const Z_Font_Style* style = nullptr);

// The tooltip of a UI item by its type and argument, placed against the pointer at p. The item's
// create_tooltip checks the type first.
std::unique_ptr<Z_Tooltip_Item> build_item_tooltip(Z_Ui_Item& item, Z_Point p);

// The tokens of a marked text: {true, "$NAME$"} for a placeholder, {false, text} for plain text.
std::vector<std::pair<bool, std::string>> split_marked_text(const std::string& text);

// The panels that read the running game (the supply panel of type 7 and types 11 to 16) are
// filled by the game; the builder adds the lines and the background. Without one the panel stays
// empty. Placement is done by the tooltip code in every case.
using Z_Tooltip_Builder = std::function<void(Z_Tooltip_Item& tooltip, Z_Ui_Item& source)>;
extern Z_Tooltip_Builder game_tooltip_builder;
