# Unity builds: most of a file's compile time under the sanitizers is code generated again for
# every file (the inline and template functions of the standard library and of our headers;
# parsing is a quarter of it, so precompiled headers gain little). Compiling a library's or test
# program's files in batches generates that code once per batch. A file that defines a name of its
# own (a helper in an anonymous namespace, a file-local constant) that another file of the same
# library also defines cannot share a batch with it, nor can a file that defines a name that
# another file's using-directive brings in (the window parts): such files are compiled alone,
# listed here per folder. A new file that clashes shows as a redefinition or an ambiguous call in
# a unity build: rename its helper or list it here.

# The folders this build added (the run build leaves out tests/, only the benchmark build adds
# bench/): a property can be set only on a folder CMake knows, so the list below applies to those
# and passes over the rest.
function(vm_added_folders folder out)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  set(found ${folder})
  foreach(sub ${subfolders})
    vm_added_folders(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
vm_added_folders(${CMAKE_SOURCE_DIR} vm_build_folders)

# vm_compile_alone(<folder under the root> <files...>); the test programs are all defined in tests/.
function(vm_compile_alone folder)
  list(TRANSFORM ARGN PREPEND ${CMAKE_SOURCE_DIR}/${folder}/)
  set(defined_in ${CMAKE_SOURCE_DIR}/${folder})
  if(folder MATCHES "^tests/")
    set(defined_in ${CMAKE_SOURCE_DIR}/tests)
  endif()
  if(NOT defined_in IN_LIST vm_build_folders)
    return()
  endif()
  set_source_files_properties(${ARGN} DIRECTORY ${defined_in} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

vm_compile_alone(src/media
  z_scene.cpp)
vm_compile_alone(src/data
  z_lua_patterns.cpp)
vm_compile_alone(src/sets
  mod_manager.cpp)
vm_compile_alone(src/game
  game_record.cpp game_update.cpp tile_scene_build.cpp tile_scene_frame.cpp tile_scene_record.cpp
  tool_previews.cpp)
vm_compile_alone(src/buildings
  hero.cpp hero_caravan.cpp hero_farmer.cpp hero_shepherd.cpp house.cpp mn_warehouse.cpp nomad.cpp
  service_man.cpp ship.cpp ship_fishing.cpp ship_trade.cpp shrine.cpp transport_man.cpp walker.cpp)
vm_compile_alone(src/monuments
  mn_piece.cpp mn_popup_plan.cpp monument_record.cpp)
vm_compile_alone(src/shell
  z_whale_commands.cpp)
vm_compile_alone(src/hud
  goal_rows.cpp hud_bottom.cpp hud_bottom_panel.cpp hud_context.cpp hud_dialog.cpp hud_esc.cpp
  hud_objectives.cpp hud_top.cpp hud_top_goods.cpp minimap.cpp shrine_popup.cpp victory.cpp
  z_item_event.cpp)
vm_compile_alone(src/advisers
  adviser_city.cpp adviser_map.cpp adviser_map_views.cpp)
vm_compile_alone(src/menus
  menu_settings.cpp menu_settings_controls.cpp)
vm_compile_alone(tests/media
  ui_display_test.cpp ui_item_test.cpp)
vm_compile_alone(tests/data
  lua_shared_state_test.cpp)
vm_compile_alone(tests/sets
  a_ui_texture_test.cpp game_data_catalogues_test.cpp game_data_test.cpp mod_manager_test.cpp
  records/economy_records_test.cpp records/storage_and_house_records_test.cpp)
vm_compile_alone(tests/game
  mn_template_test.cpp relation_panel_display_test.cpp scene_pick_examples_test.cpp
  supply_tooltip_test.cpp tile_distance_examples_test.cpp tile_step_examples_test.cpp
  tile_walk_examples_test.cpp)
vm_compile_alone(tests/buildings
  walker_draw_display_test.cpp)
vm_compile_alone(tests/shell
  z_window_events_test.cpp)
vm_compile_alone(tests/hud
  hud_top_test.cpp warehouse_popup_test.cpp)
vm_compile_alone(tests/e2e
  adviser_window_test.cpp build_bar_test.cpp campaign_road_test.cpp front_end_test.cpp
  garden_plan_test.cpp garden_store_test.cpp hostile_files_test.cpp map_motion_test.cpp
  minimap_context_test.cpp monument_plan_windows_test.cpp monument_window_test.cpp
  save_load_test.cpp shrine_window_test.cpp start_stop_test.cpp victory_panel_test.cpp)
