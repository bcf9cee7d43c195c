// Tends up to AGRO_COUNT of the shrine's watered pastures, which the shrine hands out, and makes
// their goods at a steady rate into the shrine's store: at most two goods, in goods id order.
#pragma once

#include <array>
#include <vector>

#include "buildings/hero.h"

class Pasture;

class Hero_Shepherd : public Hero {
 public:
  // What one entry makes: progress per tick, progress so far, goods id (-1: nothing).
  struct Production {
    float rate_ = 0.0f;
    float progress_ = 0.0f;
    int32_t goods_ = -1;
    bool operator==(const Production&) const = default;
  };

  using Hero::Hero;

  void save(Z_Stream& stream) const override;
  bool load(Z_Stream& stream, std::vector<Load_Ref>& refs, int32_t slot) override;
  bool link(const Load_Ref& ref) override;
  bool test_equal(const Hero& other) const override;
  // True while an entry made progress or stored.
  bool update() override;
  catalogue::Locale_Text status_key() const override;

  // Takes one more pasture and works out the two entries again from all it holds.
  void add_pasture(Pasture* pasture);
  bool has_pasture(const Pasture* pasture) const;
  // Lets go of a pasture; with none left, the entries make nothing.
  void remove_pasture(const Pasture* pasture);
  // Lets go of every pasture; the entries make nothing.
  void clear_pastures();
  // Each run of pastures of one kind, in set order, is shuffled and gets new herds: the herd's
  // animal count shared out, the first pastures of the run taking the odd animals.
  void shuffle_pastures();

  // In the order the pastures were handed over (or read back).
  std::vector<Pasture*> pastures_;
  std::array<Production, 2> production_{};
};
