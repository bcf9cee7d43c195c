// The whole-map picture on a real display (Xvfb in the test run): its size for each frame, the
// same file whatever the chunk size, and the failures that leave no picture behind. Skipped
// without a display.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "buildings/walker.h"
#include "defs/a_build_all.h"
#include "defs/a_walker.h"
#include "core/tiles_geometry_impl.h"
#include "map_fixture.h"
#include "media/z_item_scene.h"
#include "media/z_png.h"
#include "core/z_signals.h"
#include "support/test_home.h"
#include "screenshot_fixture.h"

namespace {
// Takes whole-map pictures with take_screenshot and judges them from outside: by the PNG's header
// size, its raw bytes, one decoded pixel, or the log and the disk after a failure. The fixture's
// fixed clock makes repeated pictures compete for the same name, and screenshot_setup_ is the
// shared state through which a test changes folder and chunk sizes between shots. Reading in
// binary here lets two pictures be compared byte for byte.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(Screenshot_Display, the_picture_is_the_map_frame_and_the_same_for_any_chunk_size) {
  Tile_Scene& map = map_100(false);
  ASSERT_EQ(map.tile_x_, 100);
  ASSERT_EQ(map.tile_y_, 100);
  map.tick_counter_ = 55;
  ASSERT_TRUE(map.take_screenshot());
  const std::string first = map.screenshot_path_;
  EXPECT_EQ(std::filesystem::path(first).filename().string().rfind("screen_", 0), 0u);
  // A lattice of 100 x 100 tiles spans 100 * 104 + 52 = 10452 by 99 * 26 + 52 = 2626 pixels; the
  // played frame is 104 smaller each way.
  EXPECT_EQ(png_header_size(first), Z_Point(10348, 2522));
  EXPECT_EQ(map.tick_counter_, -1);
  EXPECT_EQ(scene_offset, map.offset_);

  // A second picture within the same second takes the next free name; both stay.
  Tile_Scene::screenshot_setup_.chunk_sizes = {256};
  ASSERT_TRUE(map.take_screenshot());
  const std::string second = map.screenshot_path_;
  EXPECT_EQ(second, first.substr(0, first.size() - 4) + "_2.png");
  EXPECT_TRUE(std::filesystem::exists(first));
  EXPECT_EQ(file_bytes(second), file_bytes(first));

  // Neither the zoom nor the camera changes the picture.
  map.zoom_ = 1.5f;
  map.set_offset({3000, 700}, true);
  Tile_Scene::screenshot_setup_.chunk_sizes = {};
  ASSERT_TRUE(map.take_screenshot());
  EXPECT_EQ(map.screenshot_path_, first.substr(0, first.size() - 4) + "_3.png");
  EXPECT_EQ(file_bytes(map.screenshot_path_), file_bytes(first));
  EXPECT_EQ(scene_offset, map.offset_);
}

TEST_F(Screenshot_Display, odd_rotations_and_the_editor_show_other_frames) {
  struct Case {
    bool editor;
    int32_t rotation;
    Z_Point size;
  };
  // Against the full 10452 x 2626 lattice, the odd rotation loses 208 x 52 and the editor 0 x 52.
  for (const Case c : {Case{false, 1, {10244, 2574}}, Case{true, 0, {10452, 2574}}}) {
    Tile_Scene& map = map_100(c.editor);
    map.rotation_ = c.rotation;
    ASSERT_TRUE(map.take_screenshot());
    EXPECT_EQ(png_header_size(map.screenshot_path_), c.size) << c.editor << " " << c.rotation;
    end_map();
  }
}

TEST_F(Screenshot_Display, failures_are_logged_and_leave_no_picture) {
  Tile_Scene& map = new_map({20, 20}, screen_);
  // Reading the log also empties it, so each later comparison sees only the lines of its own
  // attempt.
  lines();
  {
    // A regular file takes the place of the folder, so opening a path beneath it fails whatever
    // the user's rights.
    std::ofstream(folder_ + "plain") << "x";
    Tile_Scene::screenshot_setup_.folder = folder_ + "plain/";
    EXPECT_FALSE(map.take_screenshot());
    // The file name comes from screenshot_path_, which is set even when the file cannot be opened;
    // substr(7) cuts the screen_ that the expected text already holds.
    EXPECT_EQ(lines(), (Lines{"[Z_png_Writer::init] Cannot open file [" + folder_ + "plain/screen_" +
                                  std::filesystem::path(map.screenshot_path_).filename().string().substr(7) + "].",
                              "[Tile_Scene::take_screenshot] Screenshot failed."}));
    Tile_Scene::screenshot_setup_.folder = folder_;
  }
  {
    Tile_Scene::screenshot_setup_.chunk_sizes = {0};
    EXPECT_FALSE(map.take_screenshot());
    EXPECT_EQ(lines(), Lines{"[Tile_Scene::take_screenshot] Cannot create texture for full scene screenshot."});
    Tile_Scene::screenshot_setup_.chunk_sizes = {};
  }
  {
    // A write that fails part way: the file-size limit is lowered for this process only while
    // the picture is written; the signal the kernel sends for it is ignored meanwhile.
    map.tick_counter_ = 40;
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // By default SIGXFSZ ends the process; once ignored, the write returns an error instead, which
    // the picture code can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit low = old_limit;
    // Only the soft limit drops. The hard one stays, so an unprivileged process may raise the soft
    // one again.
    low.rlim_cur = 8 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    const bool ok = map.take_screenshot();
    // Limit and handler go back before the first check, because the limit holds for every file the
    // process writes.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok);
    const Lines logged = lines();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), "[Tile_Scene::take_screenshot] Screenshot failed.");
    EXPECT_FALSE(std::filesystem::exists(map.screenshot_path_));
    EXPECT_EQ(map.tick_counter_, -1);
    EXPECT_EQ(scene_offset, map.offset_);
  }
}

TEST_F(Screenshot_Display, a_road_shows_at_its_tiles_centre_in_the_picture) {
  A_Build_Path* road = building_kind<A_Build_Path>("base::road");
  road->minimap_color_ = al_map_rgb(250, 0, 250);
  grid_->supported_subsoils_ = "g";
  road->subsoil_.assign(4, 'g');
  activate({grid_, surface_, road});
  Tile_Scene& map = new_map({20, 20}, screen_);
  map.editor_ = false;
  const Z_Point tile{7, 9};
  ASSERT_NE(map.build(road, tile, 0, -1), nullptr);
  ASSERT_TRUE(map.take_screenshot());

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, map.screenshot_path_.c_str()));
  image.format = PNG_FORMAT_RGBA;
  // PNG_IMAGE_SIZE depends on the format, so RGBA has to be set before the buffer is sized at
  // width * height * 4 bytes.
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, px.data(), 0, nullptr));
  const Z_Bounds frame = map.map_frame(false);
  // Tile {7, 9} gives (14 + 1) * 52 + 52 = 832 across and 26 * 9 + 26 = 260 down in the scene;
  // taking off the frame's corner turns that into picture coordinates.
  const Z_Point centre = Z_Point{(2 * tile.x + tile.y % 2) * 52 + 52, 26 * tile.y + 26} - Z_Point{frame.left, frame.top};
  const uint8_t* p = px.data() + (static_cast<size_t>(centre.y) * image.width + centre.x) * 4;
  EXPECT_EQ((Rgb{p[0], p[1], p[2]}), (Rgb{250, 0, 250}));
}

namespace {
class Shot_Walker : public Walker {
 public:
  Shot_Walker(int32_t id, A_Walker* atom) : Walker(id, atom, WC_service_man) {}
  bool can_be_freed() const override { return true; }
};
}  // namespace

TEST_F(Screenshot_Display, walkers_outside_the_view_are_drawn_but_not_those_flagged_for_deletion) {
  A_Walker* man = add<A_Walker>("base::man");
  man->masque_ = surface_->masque_;
  man->offsets_ = {{10, 40}, {12, 42}, {14, 44}, {16, 46}};
  activate({grid_, surface_, man});
  Tile_Scene& map = new_map({40, 80}, screen_);
  map.editor_ = false;
  map.set_offset({0, 0}, true);
  map.visible_ = map.compute_visible();
  auto place = [&](Z_Point at) {
    auto* w = new Shot_Walker(map.game_.max_walker_id_, man);
    w->path_ = {at, tile_step(at, 2)};
    w->start_ = at;
    w->end_ = tile_step(at, 2);
    map.game_.walkers_[w->id_] = w;
    w->start_path();
    return w;
  };
  Shot_Walker* far = place({30, 70});
  Shot_Walker* gone = place({25, 60});
  gone->delete_flag_ = true;
  // The walker has to stand below the visible rows, or finding it after the picture would prove
  // nothing about the view.
  ASSERT_GT(far->pos_.y, map.visible_.bottom_ex);
  // Searches the walker lists of all tiles, not just the visible ones; the entries made for the
  // picture are still there when take_screenshot returns.
  auto listed = [&map](const Walker* w) {
    for (const Tile* t : map.tiles_)
      for (const Tile::Walker_Entry& e : t->walkers_)
        if (e.walker == w) return true;
    return false;
  };
  ASSERT_TRUE(map.take_screenshot());
  EXPECT_TRUE(listed(far));
  EXPECT_FALSE(listed(gone));
  for (auto& [id, w] : map.game_.walkers_) w->clear_current_tiles();
}
