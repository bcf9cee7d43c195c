// The content singleton: owns the registry of every definition record and what is built from it
// (the content sets and their folders, the built-in terrain records, the goods, resident and
// tutorial tables), loads the start-up content at start and the rules content of the content sets
// behind the first loading screen. Everything reaches it through Game_Data::instance_.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalogues/a_ui_texture.h"
#include "catalogues/catalogue_host.h"
#include "data/record_host.h"
#include "data/z_atom_system.h"
#include "data/z_lua.h"
#include "media/z_font.h"
#include "media/z_masque_var.h"
#include "media/z_sample.h"
#include "media/z_texture_atlas.h"

class A_Audio;
class A_Font;
class A_Goods_All;
class A_Grid;
class A_Locale;
class A_Resident;
class A_Surface;
class A_Tutorial;
class Mod_Manager;
struct Audio_Mix_Params;
struct Audio_Tracks;

// What a built-in picture got when it was registered: its mode zoom texture id and its masque.
struct Built_In_Masque {
  int32_t texture = -1;
  int32_t masque = -1;
};

// A registered picture: its name (a file path, a path followed by region text, or a generated
// "_Z_" name) and the size of the bitmap to build.
struct Texture_Meta {
  std::string name;
  Z_Point size;
};

// The marker pictures a generated information texture is drawn from: entry n of a colour's list is
// the marker for index n; gray and ghost are single pictures.
struct Info_Marker_Paths {
  std::vector<std::string> red, green, yellow, blue;
  std::string gray, ghost;
};

// One piece of a footprint frame: the lattice point (i, k) it stands on and the 3 x 3 cell (c, r)
// of the source picture it shows.
struct Footprint_Piece {
  Z_Point lattice;
  Z_Point cell;
};

// The counts the statistics lines show: texture ids ever registered and atlas pages built.
struct Texture_Stats {
  int32_t flat_textures = 0;
  int32_t flat_pages = 0;
  int32_t zoom_textures = 0;
  int32_t zoom_pages = 0;
  int32_t mode_flat_textures = 0;
  int32_t mode_flat_pages = 0;
  int32_t mode_zoom_textures = 0;
  int32_t mode_zoom_pages = 0;
  int32_t masques = 0;
};

// The content is the host of the definition records (pictures, sprites, tables, set folders) and of
// the catalogue records (languages, text styles, interface images, fonts, samples).
class Game_Data : public Record_Host, public Catalogue_Host {
 public:
  // The installation's plain definition files read once at start-up.
  static constexpr const char* tutorial_file = "../../data/general/def/tutorial.lua";
  static constexpr const char* guide_file = "../../data/general/def/guide.lua";
  static constexpr const char* guide_building_file = "../../data/general/def/guide_building.lua";
  // Where the pictures of the interface-image record and its animations live.
  static constexpr const char* ui_sources_folder = A_Ui_Texture::sources_folder;

  // The fixed content sets, in the order they are layered, and their folders.
  struct Fixed_Set {
    const char* name;
    const char* folder;
  };
  static constexpr Fixed_Set fixed_sets[] = {
      {"base", "../../data/mods/base/"},
      {"base_walker66", "../../data/mods/base_walker66/"},
      {"base_nogrid", "../../data/mods/base_nogrid/"},
      {"base_nocarpet", "../../data/mods/base_nocarpet/"},
  };

  // The one object while it lives; null before and after.
  static Game_Data* instance_;
  // The count of the goods alone, of all goods and services, and of resident kinds, of the running
  // game; 0 while none runs.
  static size_t goods_count();
  static size_t all_goods_count();
  static size_t resident_count();

  // Registers itself as instance_ and as both hosts (a second object is a failed check), makes
  // every definition class known to the loader and answers the console's atlas dump and record
  // count.
  Game_Data();
  // The registry must be empty by now (clear empties it).
  ~Game_Data() override;
  Game_Data(const Game_Data&) = delete;
  Game_Data& operator=(const Game_Data&) = delete;

  // ---- Start-up content ----
  // Languages, interface images, text styles, sounds, tutorials and guides, the start-up atlases,
  // then the mod search. False when any of it failed; every step still runs so that one start
  // reports every error, except that an atlas that cannot be filled stops at once.
  bool init();
  // Empties the start-up content at shut-down; the registry deletes every record last.
  void clear();
  // Language records call it while linking for each interface text the current language lacks.
  void add_missing_locale_key(const std::string& key);

  // ---- Content sets (rules content) ----
  // Loads the base set, the chosen variant sets and the active mods; when that fails, logs the
  // mods as broken and loads once more without them. Called behind the loading screen.
  bool load_mods();
  // One attempt: set list, built-in terrain records, the 62 definition files, links.
  bool load_mode(bool skip_mods);
  // The content sets one attempt loads, in layering order: "base", the variant sets the settings
  // choose, then (unless skipped) the active mods from the last to the first.
  std::vector<std::string> mode_list(bool skip_mods) const;
  // Runs the 62 definition-file loaders over the sets, reporting progress after each file.
  bool load_defs(const std::vector<std::string>& sets);
  // Drops what belongs to the active content: mode atlases and textures, the goods and resident
  // tables and the registry's active list. Ids and records stay.
  void unload_mode();
  void log_texture_stats();
  // Writes every atlas page as a PNG in the working folder (console command y_print_atlases).
  void print_atlases();
  // Every content set with a known folder, in name order.
  std::vector<std::string> loaded_set_names() const;
  // The folder of a content set; an unknown set is a failed check.
  const std::string& mode_path(const std::string& set) const;
  const std::string* set_folder(const std::string& set) const override;
  int32_t atom_count() const { return static_cast<int32_t>(atom_system_.atoms_.size()); }
  // Puts the built-in terrain records (while they exist) at the front of an active set that lacks
  // them: every set draws its unknown tiles with them.
  void add_built_in_atoms(std::vector<Z_Atom*>& atoms) const;

  // ---- Texture registry (start-up tables, mode tables, sprites) ----
  // Registration never loads a picture: it learns the size (from the file, or as given) and hands
  // out the next id of the table; the bitmaps are built later into atlas pages. Each returns -1
  // after logging when the picture cannot be read.
  int32_t meta_zoom_texture(const std::string& path) override;
  // The stored size is the picture's size times v_ui_scale, truncated.
  int32_t meta_flat_texture(const std::string& path) override;
  int32_t meta_mode_flat_texture(const std::string& file, const std::string& set) override;
  // A picture of a content set, whole, with the rectangles of the list erased, or cut to the one
  // rectangle. A rectangle that is empty or leaves the picture, or a file name holding the region
  // marker, is refused (-1) and *wrong_range is set, so that the caller reports the property.
  int32_t meta_mode_zoom_texture(const std::string& file, const std::string& set, const Texture_Rect& rect,
                                 const std::vector<Texture_Rect>& rects, bool* wrong_range = nullptr) override;
  // Generated pictures: registered with the size given, drawn when the atlas builds them.
  int32_t add_mode_zoom_texture(const std::string& name, Z_Point size);
  int32_t add_mode_flat_texture(const std::string& name, Z_Point size) override;
  // Whether the picture at a path can be read (a record keeps the path and loads it itself later).
  bool test_texture(const std::string& path) override;

  // A sprite of a content set from its layer list: the masque index, shared by every record that
  // gives the same layers and scheme, or -1 after a definition error was reported for the record.
  int32_t load_mode_texture(const std::vector<Lua_Masque_Layer>& layers, int32_t scheme, Z_Atom& record,
                            const std::string& key) override;
  // Registers every frame of every variant of one layer (variant by variant, frames consecutive).
  bool meta_mode_zoom_variants(const std::vector<std::string>& frames, size_t layer, const Texture_Rect& rect,
                               const std::vector<Texture_Rect>& rects, const std::vector<std::string>& variants,
                               int32_t scheme, Z_Atom& record, const std::string& key);
  // The variant texts of a scheme: 0 plain, 1 sixteen neighbour variants, 2 those with "_water"
  // and "_wet" forms, 3 irrigation bridges, 4 four frame groups; none for any other scheme.
  static std::vector<std::string> variant_texts(int32_t scheme);
  // An animated interface image: its frames registered in the start-up zoom or flat table; the UI
  // masque index, or -1 after a definition error was reported.
  int32_t load_ui_source(const Lua_Frame_Range& range, bool zoom, const std::string& record,
                         const std::string& key) override;

  Z_Point zoom_meta(int32_t id) const;
  Z_Point flat_meta(int32_t id) const;
  Z_Point mode_zoom_meta(int32_t id) const;
  const Ui_Masque& table_record(int32_t id) const override;
  const std::vector<Mode_Masque>& masques() const override { return masques_; }
  const std::vector<Z_Masque_Var>& masque_vars() const override { return masque_vars_; }
  // One game tick of every animation: each sprite alternative, then each interface image, moves
  // on by one frame.
  void advance_animations();
  ALLEGRO_BITMAP* mode_zoom_bitmap(int32_t id) const override;

  // ---- Atlases ----
  // Start-up step 1: the page side of each atlas, capped by the display's largest bitmap.
  bool set_atlas_sides();
  // Start-up step 12: builds every start-up texture into the start-up atlases.
  bool fill_atlases();
  // A scene switch: builds the mode textures the records use, with one progress bar over both
  // fills when asked.
  bool fill_mode_atlases(const std::vector<Z_Atom*>& records, bool show_progress);
  // Shut-down: start-up textures and atlases and the mode textures, while the display still
  // exists.
  void release_start_up_media();
  // The generated one-tile picture of a built-in surface (104 x 52) and its one-variant masque.
  Built_In_Masque make_built_in_surface_masque(const std::string& texture_name);
  // Turns the pending masque links into chained masque parts, then forgets them.
  void link_masque_vars();
  // Destroys every built mode texture and the mode atlas pages; ids and meta entries stay.
  void release_mode_textures();
  // Forgets every mode texture id, masque and masque link (the mods were skipped).
  void forget_mode_textures();
  Texture_Stats texture_stats() const;
  void print_atlas_pages();

  // ---- Generated pictures ----
  // The atlas hands every "_Z_" name to these with the texture whose bitmap is the reserved cell.
  bool generate_ui_texture(const std::string& name, Z_Flat_Texture& target);
  bool generate_texture(const std::string& name, Z_Zoom_Texture& target);
  // The picture a "_Z_BUI" or "_Z_LUI" name shows: the first frame of the sprite's first
  // alternative, whole and unscaled.
  bool draw_masque_picture(int32_t masque, Z_Flat_Texture& target);
  // Registers the information markers of a footprint for a shrine or a house (a record whose type
  // inherits one of them counts as that kind) and returns the first id; made once per footprint
  // and kind.
  int32_t make_info_textures(Z_Point size, int32_t type) override;
  // The marker pictures of the interface-image record (none while it is not loaded).
  Info_Marker_Paths info_marker_paths() const;

  // ---- Goods and residents ----
  int32_t goods_only_count() const override { return goods_only_count_; }
  int32_t index_goods(A_Goods_All* goods) override;
  int32_t index_resident(A_Resident* resident) override;
  A_Goods_All* goods(int32_t id) const;
  // The built mode flat texture of a goods kind's shadowed icon (null while not built).
  Z_Flat_Texture* goods_texture(int32_t id) const;
  A_Resident* resident(int32_t id) const;

  // ---- Work of the catalogue records (languages, interface images, text styles, sounds) ----
  // Start-up step 2: the names of the language files in the installation.
  bool find_languages();
  // Step 3: the chosen language's file, then the default language's when it is another one; a
  // file that does not exist is skipped.
  bool load_languages();
  // Step 4: the current and the default language; the built-in empty one when none loaded.
  void choose_languages();
  // Step 5: the interface-image record; kept only when every earlier step succeeded.
  bool load_ui_textures(bool ok_so_far);
  // Step 6: the style file the current language names (else the default one). The record is kept
  // only when every earlier step succeeded.
  bool load_fonts(bool ok_so_far);
  // Step 7: the sound record; when every step so far succeeded it is kept and its mixing values
  // and tracks go to the audio player.
  bool load_audio(bool ok_so_far);
  // Step 10: the texts the current language lacks, when v_locale_verbose asks for them.
  void log_missing_locale_keys();
  // The text of a dynamic key in the player's language; the key itself while no language exists.
  std::string locale_dynamic_text(const std::string& key) override;

  // ---- Sound samples ----
  // Loads a sample file into the sample table; a file that cannot be loaded (or a silent machine)
  // is logged and still gets an id, so the result is never -1.
  int32_t add_audio_sample(const std::string& path) override;
  // The sample holder of an id; the id must be one add_audio_sample gave.
  Z_Sample* audio_sample(int32_t sid);

  // ---- Catalogue host ----
  const A_Locale* current_locale() const override { return locale_; }
  const A_Locale* default_locale() const override { return default_locale_; }
  const A_Font* font_record() const override { return font_atom_; }
  void add_missing_text(const std::string& key) override { add_missing_locale_key(key); }
  Z_Font_Cache& font_cache() override { return fonts_; }
  bool audio_stream_exists(const std::string& path) override;

  // ---- Hooks to parts made later (an empty hook does nothing) ----
  // The loading screen's progress bar, 0 to 1.
  std::function<void(float)> loading_progress_;
  // The notice the main menu shows once (2: the active mods had errors).
  std::function<void(int)> set_menu_notice_;
  // Whether the audio player is ready; samples and music files are opened only then.
  std::function<bool()> audio_ready_;
  // Hands the sound record's mixing values and tracks to the audio player.
  std::function<void(const Audio_Mix_Params&, const Audio_Tracks&)> set_audio_params_;
  // The application's mod manager, which it sets after making the content; the content-set load
  // reads the active mods from it.
  Mod_Manager* mod_manager_ = nullptr;

  // Texture tables: an id indexes a table's textures and its meta list, which have equal length.
  // Textures are sub-bitmaps of atlas pages, so they are always released before their pages.
  std::vector<std::unique_ptr<Z_Zoom_Texture>> zoom_textures_;
  std::vector<Texture_Meta> zoom_meta_;
  Z_Texture_Atlas zoom_atlas_;
  std::vector<std::unique_ptr<Z_Flat_Texture>> flat_textures_;
  std::vector<Texture_Meta> flat_meta_;
  Z_Texture_Atlas flat_atlas_;
  std::vector<Ui_Masque> ui_masques_;
  std::vector<std::unique_ptr<Z_Zoom_Texture>> mode_zoom_textures_;
  std::vector<Texture_Meta> mode_zoom_meta_;
  Z_Texture_Atlas mode_zoom_atlas_;
  std::vector<std::unique_ptr<Z_Flat_Texture>> mode_flat_textures_;
  std::vector<Texture_Meta> mode_flat_meta_;
  Z_Texture_Atlas mode_flat_atlas_;
  std::vector<Mode_Masque> masques_;
  // Chained parts point into this list, so nothing is appended once the links are made (they are
  // made after the whole rules content has loaded).
  std::vector<Z_Masque_Var> masque_vars_;
  std::vector<std::pair<int32_t, int32_t>> masque_links_;
  std::unordered_map<std::string, int32_t> masque_cache_;

  // Member order follows the life of the content: sets, registry, catalogue records, tables.
  std::map<std::string, std::string> mode_path_mapping_;
  bool mods_skipped_ = false;
  Z_Atom_System atom_system_;
  A_Locale* locale_ = nullptr;
  A_Locale* default_locale_ = nullptr;
  std::vector<std::string> languages_;
  std::set<std::string> missing_locale_keys_;
  A_Ui_Texture* ui_texture_atom_ = nullptr;
  A_Surface* empty_surface_ = nullptr;
  A_Surface* red_surface_ = nullptr;
  A_Grid* red_grid_ = nullptr;
  A_Font* font_atom_ = nullptr;
  // Every font opened so far, one per file and pixel size; the text styles borrow them.
  Z_Font_Cache fonts_;
  A_Audio* audio_atom_ = nullptr;
  // Sound samples by sample id.
  std::vector<std::unique_ptr<Z_Sample>> audio_samples_;
  int32_t goods_only_count_ = 0;
  std::vector<A_Goods_All*> all_goods_;
  std::vector<A_Resident*> all_residents_;
  std::vector<A_Tutorial*> tutorials_;
  // (width, height, shrine or house type) of a footprint -> first id of its information markers.
  std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> info_texture_cache_;

 private:
  // Start-up steps 8 and 9, and the link pass that ends step 9.
  bool load_tutorials();
  bool load_guides();
  bool link_start_up_atoms();
  // Load_mode steps 2 to 5.
  void add_built_in_terrain();
  // What the definition reader needs: each set's folder and the language settings.
  Z_Def_Sources def_sources() const;
  // The hooks an atlas fill gets: the generated pictures and, when asked, the loading bar.
  Z_Atlas_Fill_Hooks fill_hooks(bool progress);
  // The mod manager the application set; its absence is a programming error.
  Mod_Manager& mod_manager() const;
};

// Hands the toolkit its interface images, text styles, texts and sounds from the content's
// catalogue records.
void hand_over_ui_assets(Game_Data& data);

// ---- Drawing of the generated pictures ----
// One diamond filling a 104 x 52 tile picture; the corners stay as they were.
bool draw_tile_diamond(Z_Texture& target, ALLEGRO_COLOR colour);
// An information marker of a footprint: the colour's picture n (none for an unknown colour, the
// gray picture for "gray"), then, for every colour but gray, the ghost picture over it. A picture
// that cannot be loaded is left out.
bool draw_info_marker(Z_Texture& target, Z_Point footprint, int32_t n, const std::string& colour,
                      const Info_Marker_Paths& paths);
// The same with the pictures of the content's interface-image record.
bool draw_info_marker(Z_Texture& target, Z_Point footprint, int32_t n, const std::string& colour);
// The pieces of a footprint frame of w x h tiles, in drawing order.
std::vector<Footprint_Piece> footprint_pieces(Z_Point footprint);
// Where a piece's top-left corner goes in a target of the given height, for a source cell height.
Z_Point footprint_piece_position(Z_Point lattice, Z_Point footprint, int32_t target_height, int32_t cell_height);
// Draws the outline of a footprint into the target from a source cut into 3 x 3 equal cells.
void draw_footprint_frame(Z_Texture& target, const Z_Texture& source, Z_Point footprint);
