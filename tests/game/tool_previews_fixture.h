// A map kind set with a hall, a bench and a post that needs rock, and the same map with fake range
// pictures, for the tests of the tools' previews and of the previews a shrine's window starts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "buildings/building_fixture.h"
#include "catalogues/a_ui_texture.h"
#include "defs/a_build_all.h"
#include "media/z_item_scene.h"
#include "media/z_png.h"
#include "media/z_texture.h"
#include "sets/game_data.h"

class Tool_Previews : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    hall_ = kind<A_Build_Passive>("base::hall", {3, 2});
    bench_ = kind<A_Build_Decor>("base::bench");
    post_ = kind<A_Build_Passive>("base::post");
    // The post needs rock under one corner of its tile.
    other_grid_->supported_subsoils_ = "r";
    post_->subsoil_ = "rggg";
    pump_ = kind<A_Build_Irrig_Pump>("base::pump");
    activate({grid_, other_grid_, surface_, hall_, bench_, post_, pump_});
  }
  A_Build_Irrig_Pump* pump_ = nullptr;
  A_Build_Passive* hall_ = nullptr;
  A_Build_Decor* bench_ = nullptr;
  A_Build_Passive* post_ = nullptr;
};

// The map with interface masques for the range pictures; every masque frame is a distinct fake
// picture of the zoom table, so that a test can tell which frame lies where.
class Range_Previews : public Tool_Previews {
 protected:
  void SetUp() override {
    Tool_Previews::SetUp();
    Game_Data& data = *game_data_;
    images_ = add<A_Ui_Texture>("test_images");
    auto masque = [&](int32_t A_Ui_Texture::*member, int first, int count) {
      images_->*member = static_cast<int32_t>(data.ui_masques_.size());
      Ui_Masque m;
      m.zoom = true;
      m.first = first;
      m.count = count;
      m.size = {104, 52};
      data.ui_masques_.push_back(m);
    };
    masque(&A_Ui_Texture::range_trans_sides, 100, 4);
    masque(&A_Ui_Texture::range_agro_empty, 200, 9);
    masque(&A_Ui_Texture::range_check_range, 300, 4);
    masque(&A_Ui_Texture::range_check_preview, 400, 16);
    masque(&A_Ui_Texture::range_port, 500, 8);
    saved_lookup_ = texture_lookup.zoom;
    texture_lookup.zoom = [this](int id) -> const Z_Texture* {
      return id >= 100 && id < 600 ? &fakes_[static_cast<size_t>(id)] : nullptr;
    };
    data.ui_texture_atom_ = images_;

    shrine_ = kind<A_Build_Shrine>("base::shrine", {2, 2});
    farm_ = kind<A_Build_Shrine>("base::farm", {3, 2});
    field_ = kind<A_Build_Field>("base::field", {2, 2});
    farm_->agros_ = {field_};
    store_ = kind<A_Build_Warehouse>("base::store", {2, 2});
    road_ = kind<A_Build_Path>("base::road");
    activate({grid_, surface_, shrine_, farm_, field_, store_, road_});
  }
  void TearDown() override {
    if (map_) end_map();
    game_data_->ui_texture_atom_ = nullptr;
    texture_lookup.zoom = saved_lookup_;
    Tool_Previews::TearDown();
  }
  const Z_Texture* picture(int id) const { return &fakes_[static_cast<size_t>(id)]; }
  // The entries of the item that show the picture, by offset.
  static std::vector<Z_Point> offsets_of(const Z_Scene_Item& item, const Z_Texture* texture) {
    std::vector<Z_Point> out;
    for (const auto& entry : item.draw_list_)
      if (item.texture_of(entry) == texture) out.push_back(entry.offset);
    return out;
  }
  // Writes a plain picture of the size for a corner.
  static std::string corner_file(const std::string& dir, const std::string& name, Z_Point size) {
    const std::string path = dir + "/" + name;
    Z_png_Writer writer(path, size);
    EXPECT_TRUE(writer.init());
    std::vector<uint8_t> row(static_cast<size_t>(size.x) * 4, 200);
    for (int y = 0; y < size.y; ++y) writer.set_row(y, row.data());
    EXPECT_TRUE(writer.write());
    return path;
  }

  A_Ui_Texture* images_ = nullptr;
  std::array<Z_Texture, 600> fakes_;
  std::function<const Z_Texture*(int)> saved_lookup_;
  A_Build_Shrine* shrine_ = nullptr;
  A_Build_Shrine* farm_ = nullptr;
  A_Build_Field* field_ = nullptr;
  A_Build_Warehouse* store_ = nullptr;
  A_Build_Path* road_ = nullptr;
};
