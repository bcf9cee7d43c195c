// The registry of objects by id behind the walkers and the houses: id order whatever the order of
// registration, objects taken out one by one, and a stepping pass that deletes the flagged objects
// and leaves those registered meanwhile for the next pass, as the tick expects of its walkers.
#include "game/id_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {
struct Item {
  explicit Item(int32_t id, std::vector<int32_t>* gone = nullptr) : id_(id), gone_(gone) {}
  ~Item() {
    if (gone_) gone_->push_back(id_);
  }
  int32_t id_;
  std::vector<int32_t>* gone_;
  bool delete_flag_ = false;
  // What the item does on its step; it may register or look up others.
  std::function<void()> on_step;
};

std::vector<int32_t> ids(const Id_Registry<Item>& registry) {
  std::vector<int32_t> out;
  for (const auto& [id, item] : registry) out.push_back(id);
  return out;
}

struct Id_Registry_Test : ::testing::Test {
  ~Id_Registry_Test() override {
    for (const auto& [id, item] : registry) delete item;
  }
  Item* add(int32_t id) {
    auto* item = new Item(id, &gone);
    registry[id] = item;
    return item;
  }
  // One pass; returns the ids stepped, in order.
  std::vector<int32_t> pass() {
    std::vector<int32_t> stepped;
    registry.step_or_delete([&](Item& item) {
      stepped.push_back(item.id_);
      if (item.on_step) item.on_step();
    });
    return stepped;
  }
  Id_Registry<Item> registry;
  std::vector<int32_t> gone;
};
}  // namespace

TEST_F(Id_Registry_Test, iterates_and_finds_in_id_order_whatever_the_registration_order) {
  for (const int32_t id : {5, 2, 9, 7}) add(id);
  EXPECT_EQ(ids(registry), (std::vector<int32_t>{2, 5, 7, 9}));
  EXPECT_EQ(registry.size(), 4u);
  EXPECT_EQ(registry.find(7)->second->id_, 7);
  EXPECT_EQ(registry.find(6), registry.end());
  EXPECT_EQ(registry.count(9), 1u);
  // Registering an id again replaces its object in place.
  Item* again = registry[5];
  registry[5] = again;
  EXPECT_EQ(registry.size(), 4u);
  delete registry.find(2)->second;
  EXPECT_EQ(registry.erase(2), 1u);
  EXPECT_EQ(registry.erase(2), 0u);
  EXPECT_EQ(ids(registry), (std::vector<int32_t>{5, 7, 9}));
}

TEST_F(Id_Registry_Test, objects_taken_out_one_by_one_leave_the_rest_found_counted_and_in_order) {
  // As a map torn down takes its houses out, lowest id first: every erase leaves the registry
  // whole, across the sweeps that close its holes.
  std::vector<int32_t> left;
  for (int32_t id = 1; id <= 40; ++id) {
    add(id * 2);
    left.push_back(id * 2);
  }
  for (int32_t id = 2; id <= 60; id += 2) {
    delete registry.find(id)->second;
    EXPECT_EQ(registry.erase(id), 1u);
    left.erase(left.begin());
    ASSERT_EQ(ids(registry), left);
    EXPECT_EQ(registry.size(), left.size());
    EXPECT_EQ(registry.find(id), registry.end());
    EXPECT_EQ(registry.begin()->first, left.front());
    // The first entry at or above an id taken out is the next one left.
    EXPECT_EQ(registry.lower_bound(id)->first, id + 2);
  }
  // An id taken out may be registered again, in its place.
  add(30);
  EXPECT_EQ(registry.size(), left.size() + 1);
  EXPECT_EQ(registry.begin()->first, 30);
  EXPECT_EQ(registry.lower_bound(81), registry.end());
}

TEST_F(Id_Registry_Test, a_pass_deletes_the_flagged_and_steps_the_rest_in_id_order) {
  for (const int32_t id : {1, 2, 3, 4}) add(id);
  registry.find(2)->second->delete_flag_ = true;
  // While the pass runs, a deleted object is found nowhere and not counted.
  registry.find(3)->second->on_step = [&] {
    EXPECT_EQ(registry.find(2), registry.end());
    EXPECT_EQ(registry.size(), 3u);
    EXPECT_EQ(ids(registry), (std::vector<int32_t>{1, 3, 4}));
  };
  EXPECT_EQ(pass(), (std::vector<int32_t>{1, 3, 4}));
  EXPECT_EQ(gone, (std::vector<int32_t>{2}));
  EXPECT_EQ(ids(registry), (std::vector<int32_t>{1, 3, 4}));
  EXPECT_EQ(registry.size(), 3u);
}

TEST_F(Id_Registry_Test, objects_registered_during_a_pass_wait_for_the_next) {
  // A table of registrations made by the step of one object: above every id (the usual new walker)
  // and below the pass's last id, before and after the object stepping.
  struct Case {
    const char* name;
    std::vector<int32_t> added;
  };
  const Case cases[] = {{"above every id", {20, 21}}, {"below, before the stepping one", {3}},
                        {"below, after the stepping one", {15}}, {"both", {3, 15, 30}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [id, item] : registry) delete item;
    registry.clear();
    for (const int32_t id : {2, 4, 10, 16}) add(id);
    registry.find(10)->second->on_step = [&] {
      for (const int32_t id : c.added) add(id);
    };
    registry.find(4)->second->delete_flag_ = true;
    EXPECT_EQ(pass(), (std::vector<int32_t>{2, 10, 16}));
    registry.find(10)->second->on_step = nullptr;
    std::vector<int32_t> next{2, 10, 16};
    next.insert(next.end(), c.added.begin(), c.added.end());
    std::sort(next.begin(), next.end());
    EXPECT_EQ(pass(), next);
    EXPECT_EQ(ids(registry), next);
  }
}
