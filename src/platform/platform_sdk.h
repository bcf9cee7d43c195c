// Our own stand-in for the distribution platform's client library: the user is always signed in
// locally, achievements and statistics live in a small text file in the configuration folder, and
// every answer reaches its listeners from process_data, once per frame, on the game's one thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform_sdk {

using User_Id = uint64_t;

// Failure reasons handed to the failure callbacks.
enum Failure_Reason : int { failure_undefined = 0, failure_connection = 1, failure_storage = 2 };

// Bits of the operational state.
enum : uint32_t { operational_signed_in = 1u << 0, operational_logged_on = 1u << 1 };

enum Listener_Type : int {
  listener_operational_state = 0,
  listener_overlay_initialization = 1,
  listener_overlay_visibility = 2,
  listener_stats_retrieve = 3,
  listener_stats_store = 4,
  listener_type_count = 5,
};

struct Listener {
  virtual ~Listener() = default;
};

struct Operational_State_Listener : Listener {
  static constexpr Listener_Type type = listener_operational_state;
  virtual void on_operational_state_changed(uint32_t state) = 0;
};

struct Overlay_Initialization_Listener : Listener {
  static constexpr Listener_Type type = listener_overlay_initialization;
  virtual void on_overlay_state_changed(int state) = 0;
};

struct Overlay_Visibility_Listener : Listener {
  static constexpr Listener_Type type = listener_overlay_visibility;
  virtual void on_overlay_visibility_changed(bool visible) = 0;
};

struct Stats_Retrieve_Listener : Listener {
  static constexpr Listener_Type type = listener_stats_retrieve;
  virtual void on_stats_retrieve_success(User_Id user) = 0;
  virtual void on_stats_retrieve_failure(User_Id user, Failure_Reason reason) = 0;
};

struct Stats_Store_Listener : Listener {
  static constexpr Listener_Type type = listener_stats_store;
  virtual void on_stats_store_success() = 0;
  virtual void on_stats_store_failure(Failure_Reason reason) = 0;
};

class Listener_Registrar {
 public:
  void register_listener(Listener_Type type, Listener* listener);
  void unregister_listener(Listener_Type type, Listener* listener);
  // The listeners of one type, in registration order.
  std::vector<Listener*> listeners(Listener_Type type) const;

 private:
  std::vector<Listener*> listeners_[listener_type_count];
};

// A listener that registers itself for its lifetime, when the library is running.
template <typename L>
class Self_Registering_Listener : public L {
 public:
  Self_Registering_Listener();
  ~Self_Registering_Listener() override;
  Self_Registering_Listener(const Self_Registering_Listener&) = delete;
  Self_Registering_Listener& operator=(const Self_Registering_Listener&) = delete;
};

// The text form of the achievements file and its reader. A text that is too long, or has a line
// that is not one of the two record forms with a safe name and a whole number, is refused.
class Stats;
std::string stats_file_text(const Stats& stats);
bool parse_stats_file(const std::string& text, Stats& stats);

class User {
 public:
  // Both arguments are accepted for the caller's sake and ignored: the local user needs no login.
  void sign_in(int, int);
  // The closing request at shut-down.
  void sign_out();
  bool signed_in() const { return signed_in_; }
  User_Id id() const;

 private:
  friend class Runtime;
  bool signed_in_ = false;
};

class Stats {
 public:
  // Asks for the statistics and achievements of a user (0 = the signed-in user); the answer
  // arrives through the statistics-retrieve listeners.
  void request_user_stats_and_achievements(User_Id user);
  void set_stat_int(const std::string& name, int value);
  int get_stat_int(const std::string& name) const;
  void set_achievement(const std::string& key);
  void get_achievement(const std::string& key, bool& unlocked, uint32_t& unlock_time) const;
  // Writes the file; the answer arrives through the statistics-store listeners.
  void store_stats_and_achievements();
  std::string get_achievement_display_name(const std::string& key) const;

  // How many stores were asked for since start; diagnostics for tests.
  int stores_requested() const { return stores_requested_; }

 private:
  friend class Runtime;
  friend std::string stats_file_text(const Stats& stats);
  friend bool parse_stats_file(const std::string& text, Stats& stats);
  std::map<std::string, uint32_t> achievements_;  // key -> unlock time (seconds since 1970)
  std::map<std::string, int> stats_;
  int stores_requested_ = 0;
};

struct Init_Options {
  std::string client_id;
  std::string client_secret;
  // The folder that holds the achievements file; empty keeps everything in memory.
  std::string config_path;
};

// The user id of the local player.
constexpr User_Id local_user_id = (User_Id{2} << 56) | 1;
// The file in the configuration folder that keeps achievements and statistics.
constexpr const char* stats_file_name = "platform_stats.ini";

void init(const Init_Options& options);
void shutdown();
bool initialized();
// Delivers every answer queued before this call to its listeners.
void process_data();

// Null while the library is not running.
Listener_Registrar* listener_registrar();
User* user();
Stats* stats();

template <typename L>
Self_Registering_Listener<L>::Self_Registering_Listener() {
  if (Listener_Registrar* r = listener_registrar()) r->register_listener(L::type, this);
}

template <typename L>
Self_Registering_Listener<L>::~Self_Registering_Listener() {
  if (Listener_Registrar* r = listener_registrar()) r->unregister_listener(L::type, this);
}

}  // namespace platform_sdk
