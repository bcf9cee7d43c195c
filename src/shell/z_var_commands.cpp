// The developer and modding console commands registered with the variable manager. Each handler
// checks its conditions in order and answers the first failing one with one error line.
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "sets/game_data.h"
#include "data/z_atom_system.h"
#include "data/z_atom_types.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "game/tile_scene.h"
#include "monuments/monument.h"
#include "core/z_console.h"
#include "core/z_settings_text.h"
#include "core/z_var.h"
#include "core/z_var_manager.h"
#include "shell/z_var_commands.h"

namespace {
using Words = std::vector<std::string>;

// Each console command here is a Z_Var that pairs a typed name with a handler taking the words of
// the line, the command name being words[0]. Most handlers first test for a running map or the
// editor, then check their arguments, and only then act on the scene returned by tscene(). The mod
// commands and y_print_atlases go through var_hooks instead and need no map. register_commands
// hands the whole set to the variable manager.
bool map_running() { return tscene() != nullptr; }
// The null test comes first, so this is also enough for handlers that go on to use tscene()
// without another check.
bool editor_map_running() { return tscene() && tscene()->editor_; }

// Always returns false, so a handler can log its message and fail in one return statement.
bool refuse(const char* message) {
  z_error() << message;
  return false;
}

bool clear_storage(const Words&) {
  if (!editor_map_running()) return refuse("You are not in the editor");
  // Units promised to walkers on their way stay, so that those walkers still find them.
  const int32_t goods = Game_Data::instance_ ? Game_Data::instance_->goods_only_count_ : 0;
  // A shrine's storage_ may have fewer slots than there are goods, hence the second bound. Without
  // game data the count is 0, so nothing is taken and the command still succeeds.
  for (const auto& [id, shrine] : tscene()->game_.shrines_)
    for (int32_t g = 0; g < goods && static_cast<size_t>(g) < shrine->storage_.size(); ++g)
      while (shrine->available_storage_take(g)) shrine->take(g, 0);
  for (const auto& [id, store] : tscene()->game_.warehouses_) {
    for (int32_t g = 0; g < goods; ++g) {
      while (store->available_storage_take(g)) {
        // Taking a unit needs its place, and free_reserve_out is what returns one. So each unit is
        // reserved, released at once, and then taken from the place that came back.
        store->alloc_reserve_out(g);
        const int32_t place = store->free_reserve_out(g);
        store->take(g, place);
      }
    }
  }
  return true;
}

bool fill_warhouses(const Words& words) {
  if (!editor_map_running()) return refuse("You are not in the editor");
  // The first argument is optional and 1000 stands in when it is left out. Values below 2 become
  // 1, so 0 and -5 both act like 1.
  int32_t kinds = 1000;
  if (words.size() > 1 && !settings_text::read_int(words[1], kinds)) return refuse("Wrong format.");
  if (kinds < 2) kinds = 1;
  // Every name is looked up before any warehouse changes.
  std::vector<int32_t> listed;
  for (size_t i = 2; i < words.size(); ++i) {
    Z_Atom* atom = Game_Data::instance_ ? Game_Data::instance_->atom_system_.find_active_atom(words[i]) : nullptr;
    // The type test must come before the cast below, because static_cast does not check what the
    // atom really is. One unknown name refuses the whole command.
    if (!atom || !atom->atom_inherits(AT_goods)) return refuse("Cannot find active goods atom with provided name.");
    listed.push_back(static_cast<A_Goods_All*>(atom)->id());
  }
  // With no names given the list is empty, and fill_all still runs on each warehouse with kinds
  // alone.
  for (const auto& [id, store] : tscene()->game_.warehouses_) store->fill_all(listed, kinds);
  return true;
}

bool update_water(const Words&) {
  if (!editor_map_running()) return refuse("You are not in the editor");
  // Only sets a flag; nothing is recalculated inside the command itself.
  tscene()->game_.water_pending_ = true;
  return true;
}

bool add_money(const Words& words) {
  if (!editor_map_running()) return refuse("You are not in the editor");
  int32_t amount = 0;
  // Exactly one argument is accepted. read_int also lets negative numbers through, so "c_add_money
  // -50" passes this check.
  if (words.size() != 2 || !settings_text::read_int(words[1], amount)) return refuse("Wrong format.");
  // Saturated, so that money at a limit stays there instead of wrapping around.
  Tile_Scene& map = *tscene();
  map.game_.add_money(amount);
  // Comes after the change, so that the rule works on the new amount.
  map.apply_money_rule();
  return true;
}

bool get_scene_offset(const Words&) {
  if (!map_running()) return refuse("You are not in the scene");
  // Logs x and then y, the same order in which c_set_scene_offset takes them.
  z_message() << tscene()->offset_.x << tscene()->offset_.y;
  return true;
}

bool set_scene_offset(const Words& words) {
  if (!map_running()) return refuse("You are not in the scene");
  int32_t x = 0, y = 0;
  // The count is tested first because words[1] and words[2] exist only when it is 3. Both numbers
  // are read before the scene is touched, so a bad y does not leave a half-made move.
  if (words.size() != 3 || !settings_text::read_int(words[1], x) || !settings_text::read_int(words[2], y))
    return refuse("Wrong format.");
  // Clamped to the map like any camera move; the drawing offset follows.
  tscene()->set_offset({x, y}, true);
  return true;
}

bool export_monument(const Words& words) {
  if (!map_running()) return refuse("You are not in the scene");
  const auto& monuments = tscene()->game_.monuments_;
  // The command has no argument to choose a monument, so there must be exactly one; this also
  // makes begin() below valid.
  if (monuments.size() != 1) return refuse("Multiple or none monumenets in the scene.");
  if (words.size() != 3) return refuse("Usage: export_monument [mod_name] [template_name]");
  // The writer's own result is passed on, so a failed export makes the command fail.
  return monuments.begin()->second->write_monument_file(words[1], words[2]);
}

bool map_validation(const Words&) {
  if (!map_running()) return refuse("You are not in the scene");
  // The command reports success once the validation has run, whatever it found.
  tscene()->validate_map();
  return true;
}

bool buildings_price(const Words&) {
  if (!map_running()) return refuse("You are not in the scene.");
  // Summed wide: a large map of dear buildings must not wrap the total.
  int64_t total = 0;
  int64_t count = 0;
  for (const auto& [id, building] : tscene()->game_.buildings_) {
    total += building->atom_->price_;
    ++count;
  }
  // On a map without buildings both sums stay 0 and the line is still logged.
  z_warning() << "Total price " << total << " for " << count << " buildings.";
  return true;
}

bool recompute_pollamen(const Words&) {
  if (!map_running()) return refuse("You are not in the scene.");
  tscene()->rebuild_pollution_amenity();
  return true;
}

// Shared by the three mod commands, which differ only in usage text and hook. An unset hook is no
// error: the command then does nothing and returns true.
bool mod_command(const Words& words, const char* usage, const std::function<void(const std::string&)>& hook) {
  if (words.size() != 2) return refuse(usage);
  if (hook) hook(words[1]);
  return true;
}
}  // namespace

// These objects only define the commands; register_commands is what makes them known to the
// manager. The string is what has to be typed, so changing it changes the command.
Z_Var c_clear_storage("c_clear_storage", clear_storage);
Z_Var c_fill_warhouses("c_fill_warhouses", fill_warhouses);
Z_Var c_update_water("c_update_water", update_water);
Z_Var c_add_money("c_add_money", add_money);
Z_Var c_get_scene_offset("c_get_scene_offset", get_scene_offset);
Z_Var c_set_scene_offset("c_set_scene_offset", set_scene_offset);
Z_Var c_export_monument("c_export_monument", export_monument);
Z_Var c_map_validation("c_map_validation", map_validation);
Z_Var c_buildings_price("c_buildings_price", buildings_price);
Z_Var c_recompute_pollamen("c_recompute_pollamen", recompute_pollamen);
// The lambda reads var_hooks when the command runs, not when this object is constructed, so a hook
// set or replaced later is the one that gets called.
Z_Var mod_init("mod_init",
               [](const Words& w) { return mod_command(w, "Usage: mod_init [mod_name]", var_hooks.mod_init); });
Z_Var mod_update("mod_update",
                 [](const Words& w) { return mod_command(w, "Usage: mod_upate [mod_name]", var_hooks.mod_update); });
Z_Var mod_upload("mod_upload",
                 [](const Words& w) { return mod_command(w, "Usage: mod_upload [mod_name]", var_hooks.mod_upload); });
// Extra words are ignored here, and without a hook the command simply succeeds.
Z_Var y_print_atlases("y_print_atlases", [](const Words&) {
  if (var_hooks.print_atlases) var_hooks.print_atlases();
  return true;
});

// The list decides both which commands are registered and in what order, so a new Z_Var must be
// added here as well as defined above. It is built on the first call and holds pointers to the
// global objects, which are not copied.
const std::vector<Z_Var*>& registered_commands() {
  static const std::vector<Z_Var*> all = {
      &c_clear_storage,    &c_fill_warhouses,  &c_update_water,   &c_add_money,       &c_get_scene_offset,
      &c_set_scene_offset, &c_export_monument, &c_map_validation, &c_buildings_price, &c_recompute_pollamen,
      &mod_init,           &mod_update,        &mod_upload,       &y_print_atlases,
  };
  return all;
}

void register_commands(Z_Var_Manager& manager) {
  for (Z_Var* command : registered_commands()) manager.add(*command);
}
