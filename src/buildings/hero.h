// A job of a shrine: a worker slot filled with a job kind. The base keeps the kind, the shrine,
// whether the job has its workers, the checkpoints the player set and the route planned through
// them; each kind of work adds its own tick, record and status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogues/catalogue_tables.h"
#include "catalogues/locale_fallback.h"
#include "game/load_ref.h"
#include "core/z_point.h"

class A_Hero_All;
class Shrine;
class Walker;
class Z_Stream;

class Hero {
 public:
  Hero(A_Hero_All* atom, Shrine* shrine);
  virtual ~Hero();
  Hero(const Hero&) = delete;
  Hero& operator=(const Hero&) = delete;

  virtual void save(Z_Stream& stream) const;
  // Reads the record written by save; slot is the job's place in its shrine, for the links it
  // queues. False, after one log line naming the field, when the record cannot be right.
  virtual bool load(Z_Stream& stream, std::vector<Load_Ref>& refs, int32_t slot);
  // Resolves one queued link once the whole map is read; false (after a log line) when the link
  // names nothing fitting.
  virtual bool link(const Load_Ref& ref);
  // Logs every difference from the clone's job; false when any.
  virtual bool test_equal(const Hero& other) const;
  // Lets go of what the job holds outside itself (its walker).
  virtual void release() {}
  // One tick while working; true while the job counts as busy.
  virtual bool update() { return false; }
  // The key of the job's status text while it works.
  virtual catalogue::Locale_Text status_key() const { return catalogue::LT_hero_no_employees; }
  // The checkpoints changed.
  virtual void notify_shrine(bool recompute_route);
  // The shrine's fields or pastures changed.
  virtual void request_refresh() {}
  virtual std::vector<Z_Point> compute_route() const { return {}; }

  // The full and short status texts of the job while it works.
  const catalogue::Status_Label& status_text() const;
  void pop_checkpoint();
  void update_route();
  bool route_up_to_date() const;
  A_Hero_All* get_atom() const { return atom_; }

  A_Hero_All* atom_ = nullptr;
  Shrine* shrine_ = nullptr;
  bool working_ = false;
  std::vector<Z_Point> checkpoints_;
  std::vector<Z_Point> route_;
};

// Whether two walkers work for the same job: the same shrine and slot, or both for none. Logs the
// owner's "TE_ID:" line when they differ.
bool same_job(const char* owner, const Hero* mine, const Hero* other);


// The status text pair made from the key, whatever the pair's place among the status labels; an
// empty pair for a key that makes none or without a language.
const catalogue::Status_Label& status_label(catalogue::Locale_Text key);

// "V(2){ ZGP{1,2}, ZGP{3,4}, }\V": a list of tile positions in the comparison lines.
std::string grid_points_text(const std::vector<Z_Point>& points);
