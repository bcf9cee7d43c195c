// The window and its loop: start-up of the display and input, the event table, frames and the
// scene slots.
#include "shell/z_window.h"

#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <imgui.h>
#include <imgui_impl_allegro5.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "core/z_var.h"
#include "core/z_text_utils.h"
#include "media/z_audio_player.h"
#include "media/z_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_quit_signal.h"
#include "core/z_settings_text.h"
#include "shell/z_window_manager.h"

namespace {

bool is_key_event(int type) {
  return type == ALLEGRO_EVENT_KEY_DOWN || type == ALLEGRO_EVENT_KEY_CHAR || type == ALLEGRO_EVENT_KEY_UP;
}

bool is_mouse_event(int type) {
  return type == ALLEGRO_EVENT_MOUSE_AXES || type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN ||
         type == ALLEGRO_EVENT_MOUSE_BUTTON_UP;
}
}  // namespace

const std::set<std::string>& name_chars() {
  static const std::set<std::string> chars = [] {
    std::set<std::string> s;
    for (char c = '0'; c <= '9'; ++c) s.insert(std::string(1, c));
    for (char c = 'a'; c <= 'z'; ++c) s.insert(std::string(1, c));
    for (char c = 'A'; c <= 'Z'; ++c) s.insert(std::string(1, c));
    s.insert("_");
    s.insert("-");
    return s;
  }();
  return chars;
}

std::string encode_utf8(int cp) {
  std::string out;
  if (cp < 1 || cp > 0x10FFFF) return out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

Z_Window::Z_Window() : imgui_feed_([](ALLEGRO_EVENT& event) { ImGui_ImplAllegro5_ProcessEvent(&event); }) {}

Z_Window::~Z_Window() {
  // A normal shut-down leaves both slots empty; after a failure a scene may still be held, and a
  // destructor must not throw out of here.
  for (auto* slot : {&scene_, &bottom_scene_}) {
    if (!*slot) continue;
    try {
      (*slot)->reset();
    } catch (const std::exception&) {
    }
    delete_in_slot(*slot);
  }
  if (ui_services.window == this) set_ui_window(nullptr);
}

// The slot stays filled while the scene's destructor runs, so that items the scene owns outside
// its lists still find it when they die.
void Z_Window::delete_in_slot(std::unique_ptr<Z_Scene>& slot) {
  delete slot.get();
  (void)slot.release();
}

bool Z_Window::init(const Window_Settings& settings) {
  if (!al_install_keyboard()) {
    z_error() << "Cannot init keyboard al_install_keyboard()";
    return false;
  }
  if (!al_install_mouse()) {
    z_error() << "Cannot init mouse al_install_mouse()";
    return false;
  }
  if (!al_init_image_addon()) {
    z_error() << "Cannot init al_init_image_addon()";
    return false;
  }
  if (!al_init_primitives_addon()) {
    z_error() << "Cannot init al_init_primitives_addon()";
    return false;
  }
  if (!al_init_font_addon()) {
    z_error() << "Cannot init al_init_font_addon()";
    return false;
  }
  if (!al_init_ttf_addon()) {
    z_error() << "Cannot init al_init_ttf_addon()";
    return false;
  }
  // A machine without a sound device still plays, silently; the audio player reports it.
  if (!install_audio()) z_error() << "Cannot init al_install_audio()";
  if (!al_init_acodec_addon()) {
    z_error() << "Cannot init al_init_acodec_addon()";
    return false;
  }

  timer_ = al_create_timer(1.0 / 60.0);
  if (!timer_) {
    z_error() << "Cannot create timer60 al_create_timer()";
    return false;
  }
  al_start_timer(timer_);

  ALLEGRO_MONITOR_INFO monitor{};
  if (!al_get_monitor_info(0, &monitor)) {
    z_error() << "Cannot get al_get_monitor_info()";
    return false;
  }

  al_set_new_display_adapter(0);
  al_set_new_display_option(ALLEGRO_VSYNC, settings.vsync != 0 ? 1 : 2, ALLEGRO_SUGGEST);
  // Without a window manager a full-screen window is a window at the monitor's corner, of the size
  // asked for, without a frame; asking for the full-screen state would only wait out a timeout.
  if (settings.windowed != 0) {
    al_set_new_display_flags(ALLEGRO_WINDOWED);
  } else if (window_manager_present()) {
    al_set_new_display_flags(ALLEGRO_FULLSCREEN_WINDOW);
  } else {
    al_set_new_display_flags(ALLEGRO_WINDOWED | ALLEGRO_FRAMELESS);
    al_set_new_window_position(monitor.x1, monitor.y1);
  }

  Z_Point size = parse_resolution(settings.resolution);
  if (size.x == -1) {
    z_error() << "Unknown or invalid resolution. Trying automatic detection...";
    z_error() << "Monitor info: x1: " << monitor.x1 << ", y1: " << monitor.y1 << ", x2: " << monitor.x2
              << ", y2: " << monitor.y2;
    size = {monitor.x2 - monitor.x1, monitor.y2 - monitor.y1};
    z_error() << "Detected resolution: " << size.x << "x" << size.y;
    if (settings.store_resolution) settings.store_resolution(std::to_string(size.x) + "x" + std::to_string(size.y));
  }

  display_ = al_create_display(size.x, size.y);
  if (!display_) {
    z_error() << "Cannot create al_create_display()";
    return false;
  }
  display_size_ = size;
  frame_period_ = paced_frame_period(settings.vsync != 0, al_get_display_option(display_, ALLEGRO_VSYNC),
                                     al_get_display_refresh_rate(display_));
  if (frame_period_ > 0.0)
    z_message() << "[Z_Window::init] The display does not confirm vertical sync; frames keep to "
                << static_cast<int>(1.0 / frame_period_ + 0.5) << " a second.";
  event_queue_ = al_create_event_queue();
  if (!event_queue_) {
    z_error() << "Cannot create al_create_event_queue()";
    return false;
  }
  al_register_event_source(event_queue_, al_get_display_event_source(display_));
  al_register_event_source(event_queue_, al_get_keyboard_event_source());
  al_register_event_source(event_queue_, al_get_mouse_event_source());
  al_register_event_source(event_queue_, al_get_timer_event_source(timer_));

  al_set_new_bitmap_flags(al_get_new_bitmap_flags() | ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
  // An OpenGL display on a desktop never forgets its textures, so the copy of every picture that
  // the windowing library would otherwise keep in memory, against a display that loses them, only
  // doubles the memory the pictures take.
  if (al_get_display_flags(display_) & ALLEGRO_OPENGL)
    al_set_new_bitmap_flags(al_get_new_bitmap_flags() | ALLEGRO_NO_PRESERVE_TEXTURE);

  imgui_ini_path_ = settings.config_path;
  if (!imgui_ini_path_.empty() && imgui_ini_path_.back() != '/') imgui_ini_path_ += '/';
  imgui_ini_path_ += "imgui.ini";
  if (!init_imgui()) return false;

  al_clear_to_color(al_map_rgb(0, 0, 0));
  al_flip_display();
  // Interface items reach the scenes, the held keys and the pointer through it from now on.
  set_ui_window(this);
  return true;
}

bool Z_Window::init_imgui() {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = imgui_ini_path_.c_str();
  imgui_ready_ = true;
  return ImGui_ImplAllegro5_Init(display_);
}

void Z_Window::shutdown() {
  if (scene_) Z_ASSERT_MSG("! scene_");
  if (bottom_scene_) Z_ASSERT_MSG("! bottom_scene_");
  if (ui_services.window == this) set_ui_window(nullptr);
  if (imgui_ready_) {
    ImGui_ImplAllegro5_Shutdown();
    ImGui::DestroyContext();
    imgui_ready_ = false;
  }
  if (al_is_audio_installed()) al_uninstall_audio();
  if (al_is_mouse_installed()) al_uninstall_mouse();
  if (al_is_keyboard_installed()) al_uninstall_keyboard();
  if (event_queue_) al_destroy_event_queue(event_queue_);
  event_queue_ = nullptr;
  if (display_) al_destroy_display(display_);
  display_ = nullptr;
  if (timer_) al_destroy_timer(timer_);
  timer_ = nullptr;
}

void Z_Window::run() {
  if (!event_queue_) return;
  bool timer_seen = false;
  ALLEGRO_EVENT event;
  while (!quit_signal_received()) {
    al_wait_for_event(event_queue_, &event);
    if (hooks_.before_event) hooks_.before_event();
    if (imgui_ready_) {
      imgui_feed_.feed(event);
      const ImGuiIO& io = ImGui::GetIO();
      if (io.WantCaptureKeyboard && is_key_event(event.type)) continue;
      if (io.WantCaptureMouse && is_mouse_event(event.type)) continue;
    }
    if ((hooks_.quit_requested && hooks_.quit_requested()) || quit_signal_received()) break;
    const Window_Event_Result result = handle_event(event);
    if (result == Window_Event_Result::close) break;
    if (result == Window_Event_Result::timer) timer_seen = true;
    if (timer_seen && al_is_event_queue_empty(event_queue_)) {
      draw_frame();
      timer_seen = false;
      keep_pace();
    }
  }
}

double paced_frame_period(bool sync_wanted, int sync_option, int refresh_rate) {
  if (!sync_wanted || sync_option == 1) return 0.0;
  return 1.0 / static_cast<double>(refresh_rate > 0 ? refresh_rate : 60);
}

void Z_Window::keep_pace() {
  if (frame_period_ <= 0.0) return;
  // As a synchronised flip would: the next frame begins a period after this one began, and a
  // frame that took longer than the period starts the count again rather than running to catch up.
  const double now = al_get_time();
  if (next_frame_time_ > now) al_rest(next_frame_time_ - now);
  next_frame_time_ = std::max(next_frame_time_, now) + frame_period_;
}

Z_Point Z_Window::mouse_position() const {
  if (al_is_mouse_installed() && display_) {
    ALLEGRO_MOUSE_STATE state;
    al_get_mouse_state(&state);
    return {state.x, state.y};
  }
  return last_mouse_pos_;
}

Window_Event_Result Z_Window::handle_event(const ALLEGRO_EVENT& event) {
  // Items removed by the scene's handlers die when the whole event has been handled.
  Z_Dispatch_Scope scope;
  Z_Scene* scene = scene_.get();
  switch (event.type) {
    case ALLEGRO_EVENT_KEY_DOWN: {
      if (event.keyboard.keycode >= 0 && event.keyboard.keycode < mouse_code_base)
        held_codes_.insert(event.keyboard.keycode);
      Z_Key_Record rec{event.keyboard.keycode};
      if (scene) scene->on_key_down(rec);
      break;
    }
    case ALLEGRO_EVENT_KEY_CHAR: {
      if (!scene) break;
      if (event.keyboard.unichar == 8) {
        Z_Text_Record rec{std::string(), 8};
        scene->on_char(rec);
        break;
      }
      std::string text = encode_utf8(event.keyboard.unichar);
      if (name_chars().count(text)) {
        Z_Text_Record rec{text, event.keyboard.unichar};
        scene->on_char(rec);
      } else if (!text.empty() && event.keyboard.unichar >= 32 && event.keyboard.unichar != 127) {
        // The focused box tells the player why nothing appeared; control characters say nothing.
        Z_Text_Record rec{text, event.keyboard.unichar, true};
        scene->on_char(rec);
      }
      break;
    }
    case ALLEGRO_EVENT_KEY_UP: {
      held_codes_.erase(event.keyboard.keycode);
      Z_Key_Record rec{event.keyboard.keycode};
      if (scene) scene->on_key_up(rec);
      break;
    }
    case ALLEGRO_EVENT_MOUSE_AXES: {
      const ALLEGRO_MOUSE_EVENT& m = event.mouse;
      last_mouse_pos_ = {m.x, m.y};
      if (!scene) break;
      // A move that also turned the wheel counts as a move only.
      if (m.dx != 0 || m.dy != 0) {
        Z_Mouse_Record rec{m.x, m.y, m.dx, m.dy};
        scene->on_mouse_move(rec);
      } else if (m.dz != 0 || m.dw != 0) {
        Z_Mouse_Record rec{m.x, m.y, m.dz, m.dw};
        scene->on_mouse_wheel(rec);
      }
      break;
    }
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN: {
      const ALLEGRO_MOUSE_EVENT& m = event.mouse;
      last_mouse_pos_ = {m.x, m.y};
      const int code = mouse_code_base + static_cast<int>(m.button);
      held_codes_.insert(code);
      const Z_Point pos{m.x, m.y};
      if (scene) {
        Z_Mouse_Record rec{m.x, m.y, code, 0};
        scene->on_mouse_down(rec);
        // The previous press may have been any button.
        if (pos == last_press_pos_ && m.timestamp - last_press_time_ < double_click_seconds) {
          Z_Mouse_Record dbl{m.x, m.y, code, 0};
          scene->on_mouse_double_click(dbl);
        }
      }
      last_press_time_ = m.timestamp;
      last_press_pos_ = pos;
      break;
    }
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP: {
      const ALLEGRO_MOUSE_EVENT& m = event.mouse;
      last_mouse_pos_ = {m.x, m.y};
      const int code = mouse_code_base + static_cast<int>(m.button);
      held_codes_.erase(code);
      Z_Mouse_Record rec{m.x, m.y, code, 0};
      if (scene) scene->on_mouse_up(rec);
      break;
    }
    case ALLEGRO_EVENT_TIMER: {
      if (!scene) return Window_Event_Result::timer;
      // A copy: a scene handler may change what is held.
      const std::vector<int> codes(held_codes_.begin(), held_codes_.end());
      // Where the queue's mouse events have reached, not where the pointer is now: on a busy machine
      // the pointer may already be elsewhere while the release still waits in the queue, and a hold
      // there would act on whatever lies under it.
      const Z_Point pos = last_mouse_pos_;
      for (int code : codes) {
        if (code >= mouse_code_base) {
          Z_Mouse_Record rec{pos.x, pos.y, code, 0};
          scene->on_mouse_held(rec);
        } else {
          Z_Key_Record rec{code};
          scene->on_key_held(rec);
        }
      }
      return Window_Event_Result::timer;
    }
    case ALLEGRO_EVENT_DISPLAY_RESIZE:
      if (display_) {
        if (imgui_ready_) ImGui_ImplAllegro5_InvalidateDeviceObjects();
        al_acknowledge_resize(display_);
        if (imgui_ready_) ImGui_ImplAllegro5_CreateDeviceObjects();
      }
      break;
    case ALLEGRO_EVENT_DISPLAY_CLOSE:
      return Window_Event_Result::close;
    case ALLEGRO_EVENT_DISPLAY_SWITCH_IN:
      held_codes_.clear();
      if (display_ && hooks_.may_confine_mouse && hooks_.may_confine_mouse()) al_grab_mouse(display_);
      break;
    case ALLEGRO_EVENT_DISPLAY_SWITCH_OUT:
      held_codes_.clear();
      if (display_) al_ungrab_mouse();
      break;
    case ALLEGRO_EVENT_AUDIO_STREAM_FINISHED:
      if (hooks_.stream_finished) hooks_.stream_finished(const_cast<ALLEGRO_EVENT*>(&event));
      break;
    default:
      break;
  }
  return Window_Event_Result::handled;
}

void Z_Window::draw_frame() {
  if (imgui_ready_) {
    ImGui_ImplAllegro5_NewFrame();
    ImGui::NewFrame();
  }
  {
    Z_Dispatch_Scope scope;
    if (scene_) scene_->update();
  }
  al_clear_to_color(al_map_rgb(0, 0, 0));
  al_hold_bitmap_drawing(true);
  if (scene_) scene_->draw();
  al_hold_bitmap_drawing(false);
  if (imgui_ready_) {
    if (hooks_.draw_console) hooks_.draw_console();
    ImGui::Render();
    ImGui_ImplAllegro5_RenderDrawData(ImGui::GetDrawData());
  }
  al_flip_display();
  if (imgui_ready_) imgui_feed_.frame_done();
}

void Z_Window::set_scene(std::unique_ptr<Z_Scene> scene) {
  if (scene_) Z_ASSERT_MSG("! scene_");
  scene_ = std::move(scene);
  if (scene_ && hooks_.set_audio_mode) hooks_.set_audio_mode(scene_->audio_mode());
}

void Z_Window::set_bottom_scene(std::unique_ptr<Z_Scene> scene) {
  if (bottom_scene_) Z_ASSERT_MSG("! bottom_scene_");
  bottom_scene_ = std::move(scene);
}

void Z_Window::grab_mouse() {
  if (display_) al_grab_mouse(display_);
}

void Z_Window::release_mouse() {
  if (display_) al_ungrab_mouse();
}

void Z_Window::destroy_scene() {
  Z_ASSERT(scene_);
  scene_->reset();
  delete_in_slot(scene_);
}

void Z_Window::destroy_bottom_scene() {
  Z_ASSERT(bottom_scene_);
  bottom_scene_->reset();
  delete_in_slot(bottom_scene_);
}

std::unique_ptr<Z_Scene> Z_Window::release_scene() { return std::move(scene_); }

std::unique_ptr<Z_Scene> Z_Window::release_bottom_scene() { return std::move(bottom_scene_); }

void Z_Window::set_loading_progress(float fraction) {
  Z_ASSERT(scene_);
  scene_->update_progress(fraction);
}

void Z_Window::drain_events() {
  if (!event_queue_) return;
  ALLEGRO_EVENT event;
  while (al_get_next_event(event_queue_, &event)) {
    if (imgui_ready_) imgui_feed_.feed(event);
    if (event.type == ALLEGRO_EVENT_AUDIO_STREAM_FINISHED && hooks_.stream_finished) hooks_.stream_finished(&event);
    if (event.type == ALLEGRO_EVENT_DISPLAY_CLOSE) request_quit();
  }
}
