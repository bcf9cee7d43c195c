// Prices, balance and the checked readers of a foreign city.
#include "game/city.h"

#include "defs/a_city.h"
#include "defs/a_goods_all.h"
#include "game/tile_scene.h"
#include "shell/z_check.h"

namespace {
// The running game's difficulty; a city exists only inside a running map.
float difficulty() {
  Z_ASSERT(tscene());
  return tscene()->game_.difficulty_;
}
}  // namespace

City::City(int32_t id, A_City* atom) : id_(id), atom_(atom) {
  Z_ASSERT_AS(atom_, "atom_");
  export_current_.assign(atom_->export_goods_.size(), 0);
  export_limits_.assign(atom_->export_goods_.size(), 0);
  import_current_.assign(atom_->import_goods_.size(), 0);
  import_limits_.assign(atom_->import_goods_.size(), 0);
  recompute_prices();
}

void City::recompute_prices() {
  const float s = (request_mood_ + prestige_mood_) + trade_mood_;
  const float x = static_cast<float>(static_cast<int32_t>(s));
  import_factor_ = (1.0f - x / 500.0f) + 0.1f;
  export_factor_ = (x / 500.0f + 1.0f) - 0.1f;
  tier_ = x <= 25.0f ? 2 : x <= 50.0f ? 3 : x <= 75.0f ? 4 : 5;
  update_balance();
}

void City::update_balance() {
  int32_t balance = 0;
  for (size_t i = 0; i < export_limits_.size(); ++i) balance += export_price(i) * export_limits_[i];
  for (size_t i = 0; i < import_limits_.size(); ++i) balance -= import_price(i) * import_limits_[i];
  balance_ = balance;
}

int32_t City::export_goods(size_t idx) const {
  Z_ASSERT_AS(idx < atom_->export_goods_.size(), "idx < atom_->export_goods_.size()");
  return atom_->export_goods_[idx] ? atom_->export_goods_[idx]->id() : -1;
}

int32_t City::export_current(size_t idx) const {
  Z_ASSERT_AS(idx < export_current_.size(), "idx < export_current_.size()");
  return export_current_[idx];
}

int32_t City::export_limit(size_t idx) const {
  Z_ASSERT_AS(idx < export_limits_.size(), "idx < export_limits_.size()");
  return export_limits_[idx];
}

int32_t City::export_price(size_t idx) const {
  Z_ASSERT_AS(idx < atom_->export_prices_.size(), "idx < atom_->export_prices_.size()");
  const float price = static_cast<float>(atom_->export_prices_[idx]) * export_factor_ * (difficulty() * 0.5f + 1.0f);
  return static_cast<int32_t>(price);
}

int32_t City::import_goods(size_t idx) const {
  Z_ASSERT_AS(idx < atom_->import_goods_.size(), "idx < atom_->import_goods_.size()");
  return atom_->import_goods_[idx] ? atom_->import_goods_[idx]->id() : -1;
}

int32_t City::import_current(size_t idx) const {
  Z_ASSERT_AS(idx < import_current_.size(), "idx < import_current_.size()");
  return import_current_[idx];
}

int32_t City::import_limit(size_t idx) const {
  Z_ASSERT_AS(idx < import_limits_.size(), "idx < import_limits_.size()");
  return import_limits_[idx];
}

int32_t City::import_price(size_t idx) const {
  Z_ASSERT_AS(idx < atom_->import_prices_.size(), "idx < atom_->import_prices_.size()");
  const float price = static_cast<float>(atom_->import_prices_[idx]) * import_factor_ * (1.0f - difficulty() * 0.5f);
  return static_cast<int32_t>(price);
}
