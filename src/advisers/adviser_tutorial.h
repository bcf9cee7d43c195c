// The tutorials as the player meets them: the adviser's tutorial page (every unread and read
// tutorial in definition order, the chosen one's headings, paragraphs and pictures), and the rows
// stacked on the left of the map screen, one per tutorial that came up, which open the page.
#pragma once

#include <vector>

#include "advisers/adviser_panels.h"

class A_Tutorial;
class Z_Button;

class Adviser_Tutorial : public Adviser_Panels {
 public:
  explicit Adviser_Tutorial(int tab);
  ~Adviser_Tutorial() override = default;

  void on_open() override;

  int entry_count() const override { return static_cast<int>(entries_.size()); }
  std::string entry_title(int i) const override;
  const Z_Font_Style* entry_style(int i, int look) const override;
  // The page of entry i. Shown while the adviser stands on screen it counts as read: the
  // tutorial moves to the read list and its row loses its mark. The editor shows no page.
  void build_page(int i) override;
  // The entry of the tutorial; no tutorial gives 0.
  int init2button(const Z_Atom* atom) const override;

  std::vector<A_Tutorial*> entries_;
  Z_Ui_Item* page_ = nullptr;
  // The tutorial whose page is shown; none before the first page and in the editor.
  const A_Tutorial* shown_ = nullptr;
};

// One tutorial row of the map screen.
class Tutorial : public Z_Ui_Item {
 public:
  // The rows stand this far apart at interface scale 1.
  static constexpr int row_pitch = 52;

  // Row index among the map's rows, the width of the widest title, the tutorial.
  Tutorial(int index, int width, A_Tutorial* tutorial);

  // Replaces the title button: selected shows the title in the selected style only.
  void set_button(bool selected);
  // Takes the alert marker away once the tutorial was opened.
  void remove_alert();

  bool mouse_leave(Z_Hover_Record& rec) override;
  bool mouse_enter(Z_Hover_Record& rec) override;
  bool mouse_held(Z_Mouse_Record&) override { return true; }
  bool mouse_down(Z_Mouse_Record&) override { return true; }
  // A release of the left button slides the adviser in at the tutorial; every release is taken.
  bool mouse_up(Z_Mouse_Record& rec) override;

  A_Tutorial* atom_ = nullptr;
  Z_Ui_Item* alert_ = nullptr;
  Z_Button* button_ = nullptr;
  // Whether the button shows the selected title.
  bool selected_ = false;
};
