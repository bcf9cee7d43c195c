// The monument windows. Flat stand-ins until the monument windows themselves exist: each shows a
// framed panel and answers the map for its monument; the editing window keeps the undo history the
// map's tools feed and says which level it shows.
#pragma once

#include <cstdint>
#include <vector>

#include "game/popup.h"

class A_Mn_Group;

// The window of a monument being built by hand.
class Monument_Popup : public Popup {
 public:
  Monument_Popup(Monument* monument, Z_Point position);
  void draw() override;

  Monument* monument() const override { return monument_; }
  int32_t shown_level() const override { return level_; }

  // Records the monument in the undo history when its changed mark is set or force is true, and
  // clears the mark.
  virtual void push_history(bool force);
  // The window's monument with its changed mark cleared.
  Monument* monument_checked();
  void clear_history();
  virtual void refresh_part_marks();
  // Selects the part slot whose mark lies within 16 scene pixels of the point (none here: the
  // stand-in shows no part marks) and clears the monument's step cost.
  void remove_detail_rows(Z_Point point, A_Mn_Group* group);
  // The first tool tab: the floor tool with the kind's first floor.
  void press_first_tab();

  // The window marks no detail slot until its detail marks are built.
  bool is_marked(const void* part, int32_t slot) const override {
    (void)part;
    (void)slot;
    return false;
  }

  Monument* monument_ = nullptr;
  int32_t level_ = 0;
  // The two colours the window gives the parts it places, and the part slot under the mouse.
  int32_t colors_[2] = {0, 0};
  const void* hover_part_ = nullptr;
  int32_t hover_slot_ = -1;
  // The undo history: one entry per recorded step (the stand-in keeps only the count).
  int32_t history_ = 0;
  int32_t part_mark_refreshes_ = 0;
  int32_t selected_slot_ = -1;
};

// The window of a monument built from a construction plan.
class Mn_Tmpl_Popup : public Popup {
 public:
  Mn_Tmpl_Popup(Monument* monument, Z_Point position);
  void draw() override;
  Monument* monument_tmpl() const override { return monument_; }

  Monument* monument_ = nullptr;
};

// The window of a finished monument.
class Mn_Finished_Popup : public Popup {
 public:
  Mn_Finished_Popup(Monument* monument, Z_Point position);
  void draw() override;
  Monument* monument_finished() const override { return monument_; }

  Monument* monument_ = nullptr;
};
