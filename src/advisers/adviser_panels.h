// The adviser pages that list entries on the left and show the chosen entry's page on the right
// (the objectives and the tutorials): the list with its scroll area, frame lines, step buttons and
// one button per entry, exactly one of them marked selected.
#pragma once

#include <string>
#include <vector>

#include "advisers/adviser_tab.h"
#include "media/z_item_button.h"

class Z_Atom;
class Z_Ui_Scroll_Item;
struct Z_Font_Style;

class Adviser_Panels : public Adviser_Tab, public Z_Action_Listener {
 public:
  using Adviser_Tab::Adviser_Tab;
  ~Adviser_Panels() override = default;

  virtual int entry_count() const = 0;
  virtual std::string entry_title(int i) const = 0;
  // The title's style in the button look 0 normal, 1 hover, 2 selected, 3 selected and hovered.
  virtual const Z_Font_Style* entry_style(int i, int look) const = 0;
  // Replaces the page of the shown entry by that of entry i.
  virtual void build_page(int i) = 0;
  // The entry to open first for the atom.
  virtual int init2button(const Z_Atom* atom) const = 0;

  // Builds the list, its backgrounds, lines and step buttons; the atom chooses the first entry.
  void build_list(const Z_Atom* atom);
  // Opens the entry init2button finds for the atom handed to build_list.
  void select_entry() override;
  // The button of entry i, lowered by the y offset; owned by the caller.
  std::unique_ptr<Z_Button> add_entry_button(int i, int y_offset);
  // Marks entry i selected and rebuilds its button, so a title or style changed by building its
  // page shows at once.
  void show_entry(int i);

  void on_entry_button(Z_Button_Action& action);
  void on_step_button(Z_Button_Action& action);

  std::vector<Z_Button*> menu_buttons_;
  Z_Ui_Scroll_Item* menu_scroll_ = nullptr;
  const Z_Atom* selected_atom_ = nullptr;

 protected:
  // The selected entry: the first whose button shows key 0, else 0.
  int current_entry() const;
  // Closes an entry's page for a body d high: the scroll area sized to what it holds, the frame
  // lines above and below its band and its scroll bar. Adds the page and returns it.
  Z_Ui_Item* add_entry_page(std::unique_ptr<Z_Ui_Item> page, std::unique_ptr<Z_Ui_Scroll_Item> scroll, float d);
};
