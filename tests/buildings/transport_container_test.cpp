// The partner container: ordered by way length, equal lengths in the order they came, one entry
// per partner.
#include "buildings/transport_container.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "core/geometry_test_util.h"

namespace {
std::vector<std::pair<int32_t, int32_t>> entries(const Transport_Container& c) {
  return {c.items_.begin(), c.items_.end()};
}
}  // namespace

TEST(Transport_Container, partners_come_by_way_length_and_equal_lengths_by_arrival) {
  Transport_Container c;
  c.t_add(5, 10);
  c.t_add(3, 11);
  c.t_add(5, 12);
  c.t_add(4, 13);
  EXPECT_EQ(entries(c), (std::vector<std::pair<int32_t, int32_t>>{{3, 11}, {4, 13}, {5, 10}, {5, 12}}));
  c.t_remove(5, 10);
  c.t_add(5, 10);
  EXPECT_EQ(entries(c), (std::vector<std::pair<int32_t, int32_t>>{{3, 11}, {4, 13}, {5, 12}, {5, 10}}));
  // Erasing where the search stands gives the next entry and frees the id.
  auto next = c.erase(c.items_.begin());
  EXPECT_EQ(next->second, 13);
  EXPECT_FALSE(c.t_contains(11));
}

TEST(Transport_Container, only_the_ids_added_are_in) {
  Transport_Container c;
  EXPECT_FALSE(c.t_contains(0));
  EXPECT_FALSE(c.t_contains(-1));
  c.t_add(7, 40);
  EXPECT_TRUE(c.t_contains(40));
  EXPECT_FALSE(c.t_contains(39));
  EXPECT_FALSE(c.t_contains(4000));
  struct Row {
    const char* name;
    std::function<void()> call;
    const char* code;
  };
  const Row rows[] = {
      {"twice", [&] { c.t_add(2, 40); }, "! bits_[fast_id]"},
      {"never in", [&] { c.t_remove(7, 3); }, "bits_[fast_id]"},
      {"at another length", [&] { c.t_remove(8, 40); }, "Item not found"},
  };
  for (const Row& row : rows) EXPECT_EQ(failed_check_code(row.call), row.code) << row.name;
}
