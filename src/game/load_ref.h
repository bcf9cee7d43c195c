// A link read from a map record before the object it names exists; resolved once the whole map
// has been read.
#pragma once

#include <cstdint>

struct Load_Ref {
  int32_t source_ = 0;
  int32_t source_id_ = 0;
  int32_t source_index_ = 0;
  int32_t target_ = 0;
  int32_t target_id_ = 0;
};

// The kinds of object a link names, as the record stores them.
inline constexpr int32_t PLT_field = 0;
inline constexpr int32_t PLT_agro = 1;
inline constexpr int32_t PLT_shrine = 2;
inline constexpr int32_t PLT_pasture = 3;
inline constexpr int32_t PLT_service_man = 4;
inline constexpr int32_t PLT_transport_man = 5;
inline constexpr int32_t PLT_caravan_man = 6;
inline constexpr int32_t PLT_hero = 7;
inline constexpr int32_t PLT_house = 8;
inline constexpr int32_t PLT_nomad = 9;
