// A map kind set with a road, a hall and two benches, and the byte helpers the map record's tests
// use to find and patch the parts of a saved map.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "buildings/building_fixture.h"
#include "data/z_stream_memory.h"
#include "defs/a_build_all.h"

class Map_Record : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    road_ = kind<A_Build_Path>("base::road", {1, 1}, 10);
    hall_ = kind<A_Build_Passive>("base::hall", {3, 2}, 1000);
    bench_ = kind<A_Build_Decor>("base::bench", {1, 1}, 25);
    spare_ = kind<A_Build_Decor>("base::spare", {1, 1}, 25);
    activate({grid_, surface_, wheat_, people_, road_, hall_, bench_, spare_});
  }

  // A 10 x 10 map with a few buildings, made in the editor or in play.
  std::string small_map(bool editor = false) {
    Tile_Scene& map = editor ? new_map({10, 10}) : new_play_map({10, 10});
    for (int x = 1; x < 8; ++x) map.build(road_, {x, 5}, 0, -1);
    map.build(hall_, {3, 7}, 1, -1);
    map.build(bench_, {8, 2}, 0, -1);
    map.ground_ends_[0] = {1, 5};
    map.game_.money_ = 5000;
    return save_map();
  }
  // Where the map part begins: right after the residents count.
  size_t map_part_offset(const std::string& bytes) {
    Z_Stream_Memory stream;
    stream.open_write();
    stream.bytes() = bytes;
    stream.close();
    stream.open_read();
    EXPECT_TRUE(Tile_Scene::skip_content_sections(stream));
    return stream.read_position();
  }
  static void put_int(std::string& bytes, size_t at, int32_t value) {
    char raw[4];
    Z_Stream::encode_int(value, raw);
    std::memcpy(&bytes[at], raw, 4);
  }

  A_Build_Path* road_ = nullptr;
  A_Build_Passive* hall_ = nullptr;
  A_Build_Decor* bench_ = nullptr;
  A_Build_Decor* spare_ = nullptr;
};
