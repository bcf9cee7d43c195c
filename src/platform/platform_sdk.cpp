// The platform client stand-in: a queue of answers delivered by process_data, the local user and
// the achievements file. Answers queued while process_data runs wait for the next frame, so one
// call never loops on itself.
#include "platform/platform_sdk.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "platform/platform_sdk_storage.h"
#include "core/z_console.h"
#include "core/z_file_write.h"

namespace platform_sdk {

namespace {
constexpr size_t max_file_bytes = 64 * 1024;
// Achievements and statistics share this limit.
constexpr size_t max_records = 4096;
constexpr size_t max_name_length = 64;

// Names hold no blanks or line breaks, so each stays a single word in the space-separated lines of
// the achievements file.
bool safe_name(const std::string& name) {
  if (name.empty() || name.size() > max_name_length) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-' ||
           c == '.';
  });
}

// A whole decimal number, optionally negative, inside [lo, hi]; the bounds used here fit in 11
// digits, so a longer text is out of range before it could overflow.
bool parse_number(const std::string& text, long long lo, long long hi, long long& out) {
  // With a leading minus the digits start at index 1, so "-" alone has none and is refused. On
  // failure out keeps its old value.
  const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() == start || text.size() - start > 11) return false;
  long long v = 0;
  for (size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  if (start) v = -v;
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

std::string join_path(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}
}  // namespace

// Holds the whole state of the running library: listeners, user, statistics, storage and waiting
// answers. Requests queue closures, and process later runs them through deliver.
class Runtime {
 public:
  // The storage_ member is declared before config_path_ and so is built first; its initializer
  // must read options.config_path, as config_path_ does not exist yet.
  explicit Runtime(const Init_Options& options)
      : storage_(options.config_path.empty() ? std::string() : join_path(options.config_path, storage_folder_name)),
        config_path_(options.config_path) {
    load();
  }

  void queue(std::function<void()> answer) { queue_.push_back(std::move(answer)); }

  template <typename L, typename F>
  void deliver(F call) {
    // This loops over a copy of the list, so callbacks may register or unregister freely; a
    // listener added meanwhile is not called in this round.
    for (Listener* l : registrar_.listeners(L::type)) {
      // A callback may unregister another listener; only those still registered are called.
      std::vector<Listener*> now = registrar_.listeners(L::type);
      // This check must come before the cast: a listener destroyed by an earlier callback has
      // unregistered itself, and its pointer may no longer be touched.
      if (std::find(now.begin(), now.end(), l) == now.end()) continue;
      if (auto* typed = dynamic_cast<L*>(l)) call(*typed);
    }
  }

  void process() {
    std::vector<std::function<void()>> batch;
    // Swapping empties queue_ before the first answer runs, so whatever the callbacks queue lands
    // there for the next call and the batch is not changed during the loop.
    batch.swap(queue_);
    for (auto& answer : batch) answer();
  }

  bool store() {
    // Without a folder everything stays in memory, and the store counts as a success.
    if (config_path_.empty()) return true;
    return write_file_replacing(file_path(), stats_file_text(stats_), "platform stats");
  }

  std::string file_path() const { return join_path(config_path_, stats_file_name); }

  Listener_Registrar registrar_;
  User user_;
  Stats stats_;
  Storage storage_;

 private:
  void load() {
    if (config_path_.empty()) return;
    const std::string path = file_path();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) {
      // Reads up to one byte more than allowed: a file over 65536 bytes yields 65537, which
      // parse_stats_file refuses by its length. A shorter file sets the stream's fail bit, so the
      // check below asks for bad() only.
      text.resize(max_file_bytes + 1);
      in.read(text.data(), static_cast<std::streamsize>(text.size()));
      text.resize(static_cast<size_t>(in.gcount()));
    }
    // The parser fills its target line by line, so a separate object keeps half of a refused file
    // out of stats_.
    Stats loaded;
    if (in.bad() || !parse_stats_file(text, loaded)) {
      // Keep the unreadable file for the player to inspect; the next store starts afresh.
      std::filesystem::rename(path, path + ".bad", ec);
      z_error() << "[platform] Cannot read achievements file " << path << ", kept as .bad.";
      return;
    }
    stats_.achievements_ = std::move(loaded.achievements_);
    stats_.stats_ = std::move(loaded.stats_);
  }

  std::string config_path_;
  std::vector<std::function<void()>> queue_;
};

namespace {
// Null while the library is not running. The pointers given out by user(), stats() and the other
// accessors point into this object and end with it.
std::unique_ptr<Runtime> runtime;
}

void Listener_Registrar::register_listener(Listener_Type type, Listener* listener) {
  // The type indexes the array, so its range is checked first. A listener already in the list is
  // not added twice, or it would get each answer twice.
  if (type < 0 || type >= listener_type_count || !listener) return;
  auto& list = listeners_[type];
  if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void Listener_Registrar::unregister_listener(Listener_Type type, Listener* listener) {
  if (type < 0 || type >= listener_type_count) return;
  auto& list = listeners_[type];
  list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

std::vector<Listener*> Listener_Registrar::listeners(Listener_Type type) const {
  if (type < 0 || type >= listener_type_count) return {};
  return listeners_[type];
}

// The flag changes at once, while the listeners hear of it from a later process_data, with both
// state bits set (1 | 2 = 3).
void User::sign_in(int, int) {
  signed_in_ = true;
  if (!runtime) return;
  runtime->queue([] {
    runtime->deliver<Operational_State_Listener>([](Operational_State_Listener& l) {
      l.on_operational_state_changed(operational_signed_in | operational_logged_on);
    });
  });
}

// No answer is queued, so listeners are not told.
void User::sign_out() { signed_in_ = false; }

User_Id User::id() const { return signed_in_ ? local_user_id : 0; }

void Stats::request_user_stats_and_achievements(User_Id user) {
  if (!runtime) return;
  const User_Id who = user == 0 ? local_user_id : user;
  // Success is decided when the request is made; signing out before the delivery does not change
  // the answer.
  const bool ok = runtime->user_.signed_in() && who == local_user_id;
  runtime->queue([who, ok] {
    runtime->deliver<Stats_Retrieve_Listener>([who, ok](Stats_Retrieve_Listener& l) {
      if (ok)
        l.on_stats_retrieve_success(who);
      else
        l.on_stats_retrieve_failure(who, failure_connection);
    });
  });
}

void Stats::set_stat_int(const std::string& name, int value) {
  // An existing name can still be updated when the records are full; a new one is then silently
  // ignored, as is an unsafe name.
  if (safe_name(name) && (stats_.count(name) || stats_.size() + achievements_.size() < max_records))
    stats_[name] = value;
}

int Stats::get_stat_int(const std::string& name) const {
  auto it = stats_.find(name);
  return it == stats_.end() ? 0 : it->second;
}

void Stats::set_achievement(const std::string& key) {
  // A repeated unlock keeps the first unlock time.
  if (!safe_name(key) || achievements_.count(key)) return;
  if (stats_.size() + achievements_.size() >= max_records) return;
  achievements_[key] = static_cast<uint32_t>(std::time(nullptr));
}

void Stats::get_achievement(const std::string& key, bool& unlocked, uint32_t& unlock_time) const {
  auto it = achievements_.find(key);
  unlocked = it != achievements_.end();
  unlock_time = unlocked ? it->second : 0;
}

// The file is written within this call; only the result waits for process_data. The request is
// counted even when the library is not running.
void Stats::store_stats_and_achievements() {
  ++stores_requested_;
  if (!runtime) return;
  const bool ok = runtime->store();
  runtime->queue([ok] {
    runtime->deliver<Stats_Store_Listener>([ok](Stats_Store_Listener& l) {
      if (ok)
        l.on_stats_store_success();
      else
        l.on_stats_store_failure(failure_storage);
    });
  });
}

std::string Stats::get_achievement_display_name(const std::string& key) const { return key; }

// Writes lines such as "stat wins 3", achievements first and each group in name order, so equal
// contents give equal text.
std::string stats_file_text(const Stats& stats) {
  std::ostringstream out;
  for (const auto& [key, time] : stats.achievements_) out << "achievement " << key << ' ' << time << '\n';
  for (const auto& [name, value] : stats.stats_) out << "stat " << name << ' ' << value << '\n';
  return out.str();
}

bool parse_stats_file(const std::string& text, Stats& stats) {
  if (text.size() > max_file_bytes) return false;
  std::istringstream in(text);
  std::string line;
  size_t records = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string kind, name, number, extra;
    // Exactly three words are accepted; a fourth refuses the whole text.
    if (!(words >> kind >> name >> number) || (words >> extra)) return false;
    // Each non-empty line counts towards the limit, repeated names included; for those the last
    // line wins.
    if (!safe_name(name) || ++records > max_records) return false;
    long long v = 0;
    // The bounds match the stored types, so the casts lose nothing: "achievement mission_1 -5"
    // fails the lower bound of 0 and ends in the refusal below.
    if (kind == "achievement" && parse_number(number, 0, UINT32_MAX, v))
      stats.achievements_[name] = static_cast<uint32_t>(v);
    else if (kind == "stat" && parse_number(number, INT32_MIN, INT32_MAX, v))
      stats.stats_[name] = static_cast<int>(v);
    else
      return false;
  }
  return true;
}

void init(const Init_Options& options) {
  // A second call is ignored, new options included, until shutdown. Self-registering listeners
  // must be constructed after init, since they register only in their constructor.
  if (runtime) return;
  runtime = std::make_unique<Runtime>(options);
}

// Answers still waiting are dropped. Must not be called from a listener callback, because process
// is then still running on this object.
void shutdown() { runtime.reset(); }

bool initialized() { return runtime != nullptr; }

void process_data() {
  if (runtime) runtime->process();
}

Listener_Registrar* listener_registrar() { return runtime ? &runtime->registrar_ : nullptr; }
User* user() { return runtime ? &runtime->user_ : nullptr; }
Stats* stats() { return runtime ? &runtime->stats_ : nullptr; }
Storage* client_storage() { return runtime ? &runtime->storage_ : nullptr; }

}  // namespace platform_sdk
