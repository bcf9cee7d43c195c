// The base of every building and monument window on the map. The map talks to whichever window is
// open through these operations; the base answers none of them, each window kind answers its own.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "media/z_item.h"
#include "core/z_point.h"

class A_Build_All;
class A_Mn_Group;
class Building;
class Hero;
class Monument;
class Tile;

class Popup : public Z_Ui_Item {
 public:
  // Notes the running game's tick, from which the shown building's pulse counts.
  explicit Popup(Z_Point position);
  ~Popup() override = default;

  // Once per tick: pulses the shown building's tint, grey and half see-through, brightest when the
  // window opened and again every 60 ticks. Windows that show values refresh them as well.
  virtual void update();
  // Gives the shown building back its plain colour.
  virtual void clear_highlight();
  virtual Building* source() const { return nullptr; }
  virtual Monument* monument() const { return nullptr; }
  virtual Monument* monument_tmpl() const { return nullptr; }
  virtual Monument* monument_finished() const { return nullptr; }
  // The height in scene pixels of the monument level the window shows.
  virtual int32_t shown_level() const { return 0; }
  virtual bool wants_tile_marks() const { return false; }
  // Whether the window marks a detail slot of a monument part (its pin is then drawn).
  virtual bool is_marked(const void* part, int32_t slot) const {
    (void)part;
    (void)slot;
    return false;
  }
  virtual void on_part_picked(A_Mn_Group*, std::pair<int32_t, int32_t>) {}
  virtual void on_tile_picked(Tile*) {}
  virtual void on_tool_changed(int32_t, int32_t) {}
  // A building of this kind was placed or removed somewhere on the map.
  virtual void on_building_changed(A_Build_All*) {}
  virtual void on_map_rotated(const std::vector<Z_Point>&, int32_t) {}
  virtual void undo() {}
  virtual void redo() {}
  // The shown building changed its picture (a house rose or fell a level).
  virtual void refresh_picture() {}
  // The job whose route the window edits, picked tile by tile on the map; none by default.
  virtual Hero* edited_job() const { return nullptr; }

  // The running game's tick when the window was made.
  int32_t open_tick_ = 0;
};
