// The scene of a running map, reached through tscene() from its start to its reset. This is the
// map's outer shape as the application drives it: build (empty or from a save), start, save, and
// the few fields the shell reads. The tile map, the game and the map's interface fill it in;
// until they do, a map holds no tiles, and its record is only the part the application checks when
// a save is opened (the mission, the active records, the content sets, the goods and residents).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "media/z_scene.h"
#include "shell/z_whale.h"

class A_Mission;
class Z_Stream;

class Tile_Scene : public Z_Scene {
 public:
  // The running map, from start_common to reset; null between maps and on the menus.
  static Tile_Scene* instance_;

  // Makes the map scene the application builds; empty makes a plain Tile_Scene. Tests install
  // their own.
  using Factory =
      std::function<std::unique_ptr<Tile_Scene>(Z_Point size, A_Mission* mission, bool editor, float difficulty)>;
  static Factory factory_;
  static std::unique_ptr<Tile_Scene> make(Z_Point size, A_Mission* mission, bool editor, float difficulty);

  // Nothing is loaded yet; the application places it under the loading screen.
  Tile_Scene(Z_Point size, A_Mission* mission, bool editor, float difficulty);
  ~Tile_Scene() override;

  // An empty map of the size for a new editor map, rebuilding the carried-over grid corners,
  // buildings and agro links where they fit; starts the map.
  virtual void init_empty(Z_Point size, const Resize_Grids& grids, const Resize_Builds& builds,
                          const Resize_Parents& parents);
  // The shared start of a map: it becomes the running map.
  virtual void start_common();
  // Reads the map record after the residents count; false when the record is bad (a failed
  // stream counts as bad too).
  virtual bool load(Z_Stream& stream);
  // Finishes a new or loaded map before its first frame.
  virtual void begin_play(bool loaded);
  // Writes the map record after the save header: mission, active records with their fingerprints
  // and whether the map uses them, the content sets of the used records, the goods table and the
  // residents count, then the map itself.
  virtual void save(Z_Stream& stream);
  // A timed message on the map (after a quick or automatic save).
  virtual void show_message(const std::string& text);
  // Pauses or resumes the game (the platform overlay does it).
  virtual void set_paused(bool paused);
  // Whether the escape menu is open; the window confines the mouse only while it is closed.
  virtual bool escape_menu_open() const { return false; }
  // Whether the record is in use by this map; decided per kind of record.
  virtual bool uses_atom(const Z_Atom* atom) const;
  // What "resize_map" carries into the new map: every grid corner, the buildings other than
  // monument sites and nature grids, and each field's or pasture's shrine.
  virtual void fill_resize_lists(Resize_Grids& grids, Resize_Builds& builds, Resize_Parents& parents) const;
  // The leading sections of the map record, the part the application checks when a save is
  // opened: mission, active records, content sets of the used ones, goods table, residents count.
  void save_content_sections(Z_Stream& stream) const;

  // Stops being the running map.
  void reset() override;
  bool is_game_scene() override { return true; }
  int audio_mode() override { return 1; }

  A_Mission* mission_ = nullptr;
  // Maps made by "new_map" and started with "edit_map" are editor maps.
  bool editor_ = false;
  float difficulty_ = normal_difficulty;
  bool paused_ = false;
  // Tiles and grid corners of the map (0 until the map is built).
  Z_Point tiles_{0, 0};
  Z_Point grids_{0, 0};
};

// The running map, or null.
Tile_Scene* tscene();
