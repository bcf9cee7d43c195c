// Fields and pastures: the farm land a shrine owns. Every one belongs to one shrine, which keeps
// it in its lists; a field runs through the year's states as the months change and its farmer
// works it. A pasture only tells its shrine when its water changes; its herd comes later.
#pragma once

#include <vector>

#include "buildings/building.h"
#include "media/z_masque_form.h"

class A_Build_Field;
class Hero;
class Hero_Farmer;
class Shrine;

class Agro : public Building {
 public:
  using Building::Building;

  // The shrine's id; a field adds its own members after it.
  void save(Z_Stream& stream) override;
  // A negative shrine id is refused; the shrine itself is looked up once the whole map is read.
  void load(Z_Stream& stream, std::vector<Load_Ref>& refs) override;
  bool test_equal(const Building& other) const override;
  void on_remove() override;
  // The link read from the record: false, after one log line, when it names no shrine.
  bool resolve_shrine(const Load_Ref& ref);

  Shrine* shrine_ = nullptr;
};

class Field : public Agro {
 public:
  enum State : int32_t { droughty = 0, watered, sown, growing, ripe, harvested };

  Field(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation);

  void save(Z_Stream& stream) override;
  void load(Z_Stream& stream, std::vector<Load_Ref>& refs) override;
  bool test_equal(const Building& other) const override;
  void draw(Span span) override;
  void refresh_graphics() override;
  void rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) override;
  void on_remove() override;
  // The tile's water came (true) or went (false): a dry field loses its crop and its farmer.
  void set_active(bool watered) override;

  A_Build_Field* field_atom() const;
  // One tick of the farmer's work; true when the sowing or harvest finished, with the goods id of
  // the harvested crop in crop (-1 for a sowing).
  bool work(int32_t& crop);
  void attach_farmer(Hero_Farmer* farmer);
  void detach_farmer();
  // The farmer working the field lets go of it.
  void send_farmer_away();
  // The month with activity `ended` gives way to one with `begun`; true when the state changed.
  bool new_month(int32_t ended, int32_t begun);

  int32_t state_ = droughty;
  float work_progress_ = 0.0f;
  Hero_Farmer* farmer_ = nullptr;
  // The field hand shown while a farmer works the field; no masque when none does.
  Z_Masque_Form worker_form_;

 private:
  void place_worker();
};

// One animal of a pasture's herd: resting in one of its poses, or walking to or from a neighbour.
struct Grazing_Animal {
  Z_Masque_Form form;
  // Index of the animal in the herd's list.
  int32_t kind = 0;
  int32_t sort_y = 0;
  Z_Point from;
  Z_Point to;
  // -1 while resting; 0 .. 1 along a walk.
  float progress = -1.0f;
  int32_t facing = 0;
  // Ticks until a resting animal changes pose; -1 never.
  int32_t countdown = -1;
  // 0 idle up, 1 down, 2 idle down, 3 up.
  int32_t pose = 0;
  // The columns a walking animal is drawn in; (-1, -1) for the whole sprite.
  Building::Span span{-1, -1};
};

class Pasture : public Agro {
 public:
  using Agro::Agro;
  // The herd follows the shrine link: the move countdown and each animal's walk and pose, in the
  // order drawn. A record older than herds holds none, and the map draws them when play begins.
  void save(Z_Stream& stream) override;
  void load(Z_Stream& stream, std::vector<Load_Ref>& refs) override;
  bool test_equal(const Building& other) const override;
  void draw(Span span) override;
  void rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) override;
  // A new herd of count resting animals, drawn from the game's generator.
  void random_herd(int32_t count);
  // One tick of walks and of the next move; nothing before the herd is set up.
  void update_animals();
  // One tick of the resting animals' pose changes.
  void count_down_idle();
  // The shepherd of the shrine tending this pasture, or null.
  const Hero* find_shepherd() const;

  std::vector<Grazing_Animal> animals_;
  int32_t move_countdown_ = -1;

  // The fence joins the edge neighbours that are pastures of the same shrine: one frame of the
  // sixteen per set of joined sides.
  void refresh_graphics() override;
  // Any change of water asks the shrine to hand its pastures out again.
  void set_active(bool watered) override;

 private:
  void add_idle_animal(int32_t kind, int32_t facing);
  void add_walking_animal(int32_t kind, Z_Point from, Z_Point to);
  void remove_animal(int32_t kind);
  void set_animal_state(Grazing_Animal& animal, int32_t pose);
  void set_animal_masque(Grazing_Animal& animal);
  void sort_animals();
};
