// The objective rows of a mission, laid out into any parent item: the briefing's text panel, the
// map screen's objectives panel and the adviser's objectives page share them. They keep no state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/z_point.h"

class A_Mission;
class Game;
class Z_Atom;
class Z_Ui_Item;
class Z_Ui_Text_Item;

// One single-value objective: the label at x 30 and the target at x 350 - indent (scaled). With
// `value` a current-value item ending where the target starts is added and handed out, and the
// target reads "/" and the number. A target of -1 adds nothing. Returns the next row's y.
int add_goal_row(int32_t target, Z_Ui_Text_Item** value, const std::string& label, Z_Ui_Item* parent, int y,
                 int indent);

// The list objectives, the section titles and the whole objectives text. The briefing scene
// inherits them, so they are also reached as members of `Menu_Mission_Scene`; the map screens,
// which have no scene of their own, call them here.
struct Goal_Rows {
  // A heading and one row per atom (its name and ":" at x 50, the count at x 350 - indent), drawn
  // by the parent itself; with `values` one value item a row is appended. An empty list adds
  // nothing. The lists must be equally long. Returns the y after the rows.
  static int goal_counter(const std::vector<const Z_Atom*>& atoms, const std::vector<int32_t>& count,
                          std::vector<Z_Ui_Text_Item*>* values, const std::string& label, Z_Ui_Item* parent, int y,
                          int indent);
  template <class T>
  static int goal_counter(const std::vector<T*>& atoms, const std::vector<int32_t>& count,
                          std::vector<Z_Ui_Text_Item*>* values, const std::string& label, Z_Ui_Item* parent, int y,
                          int indent) {
    return goal_counter(std::vector<const Z_Atom*>(atoms.begin(), atoms.end()), count, values, label, parent, y,
                        indent);
  }

  // A paragraph justified to 400, drawn by the parent at (30, y); returns the next paragraph's y.
  static int add_paragraph(const std::string& text, Z_Ui_Item* parent, int y);

  // A title between two lines, centred on the point.
  static void add_section_title(const std::string& text, Z_Point centre, Z_Ui_Item* parent);

  // The objectives, then the description and the city paragraphs of the mission. With `intro`
  // (the adviser's page) the intro event's text stands above and the map picture in its frame
  // between them. Each value output may be null.
  static void build_goals(const A_Mission* mission, bool intro, Z_Ui_Item* parent, Z_Ui_Text_Item** population,
                          Z_Ui_Text_Item** money, Z_Ui_Text_Item** prestige, std::vector<Z_Ui_Text_Item*>* goods,
                          std::vector<Z_Ui_Text_Item*>* levels, std::vector<Z_Ui_Text_Item*>* monuments);
};

// The running mission's current values written into the value items its rows handed out (any may
// be null or empty): colour 2 once a target is reached, 1 below it, numbers in the language's
// format. The objectives panel and the adviser's objectives page share it.
void refresh_goal_values(const A_Mission& mission, const Game& game, Z_Ui_Text_Item* population, Z_Ui_Text_Item* money,
                         Z_Ui_Text_Item* prestige, const std::vector<Z_Ui_Text_Item*>& goods,
                         const std::vector<Z_Ui_Text_Item*>& levels, const std::vector<Z_Ui_Text_Item*>& monuments);
