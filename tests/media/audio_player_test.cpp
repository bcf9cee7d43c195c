// The audio player on Allegro's real mixer graph. ALSOFT_DRIVERS=null gives OpenAL a device that
// plays into nothing, so installation, streams, end events and the pool run without a sound card.
#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "../core/core_fixture.h"
#include "../support/test_home.h"
#include "media/z_audio_player.h"

namespace {

// A short silent 16-bit stereo WAV file.
std::string write_wav(const std::string& path, uint32_t frames) {
  std::string bytes;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    bytes.push_back(static_cast<char>(v & 0xff));
    bytes.push_back(static_cast<char>(v >> 8));
  };
  const uint32_t data_size = frames * 4;
  bytes += "RIFF";
  u32(36 + data_size);
  bytes += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(2);
  u32(44100);
  u32(44100 * 4);
  u16(4);
  u16(16);
  bytes += "data";
  u32(data_size);
  bytes.append(data_size, '\0');
  vm_test::write_file(path, bytes);
  return path;
}

ALLEGRO_EVENT finished_event(ALLEGRO_AUDIO_STREAM* stream) {
  ALLEGRO_EVENT e{};
  e.type = ALLEGRO_EVENT_AUDIO_STREAM_FINISHED;
  e.any.source = al_get_audio_stream_event_source(stream);
  return e;
}

struct Holder {
  ALLEGRO_SAMPLE* sample_ = nullptr;
};

class Audio_Player_Test : public Core_Var_Test {
 protected:
  void SetUp() override {
    Core_Var_Test::SetUp();
    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_acodec_addon());
  }
  void TearDown() override {
    if (al_is_audio_installed()) al_uninstall_audio();
    Core_Var_Test::TearDown();
  }
};

TEST_F(Audio_Player_Test, InstallationLogsEachStepAndFindsADriver) {
  ASSERT_TRUE(install_audio());
  const Lines log = lines();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "Allegro audio instalation...");
  EXPECT_EQ(log[1].rfind("Default driver value: ", 0), 0u) << log[1];
  const std::string& last = log.back();
  EXPECT_EQ(last.rfind("Driver: '", 0), 0u) << last;
  EXPECT_EQ(last.substr(last.size() - std::string("' installation successful.").size()), "' installation successful.");
  for (size_t i = 2; i + 1 < log.size(); ++i) {
    EXPECT_NE(log[i].find("' failed to "), std::string::npos) << log[i];
  }
  for (const std::string& line : log) EXPECT_EQ(line.find("Advanced audio installation failed"), std::string::npos);
  EXPECT_TRUE(al_is_audio_installed());
}

TEST_F(Audio_Player_Test, WithoutAudioThePlayerStaysSilent) {
  if (al_is_audio_installed()) al_uninstall_audio();
  Z_Audio_Player player;
  EXPECT_FALSE(player.init());
  EXPECT_EQ(lines(), Lines{"[Z_Audio_Player::init] Audio not installed."});
  player.set_mode(0);
  player.update();
  Holder h;
  player.play_sample(&h, -1);
  ALLEGRO_EVENT wrong{};
  player.stream_finished(&wrong);  // not even checked while silent
  player.shutdown();
  EXPECT_EQ(player.mode(), -1);
  EXPECT_EQ(player.instance(0), nullptr);
  EXPECT_TRUE(lines().empty());
}

TEST_F(Audio_Player_Test, PlaysEffectsStreamsAndEndEventsOnTheNullDevice) {
  ASSERT_TRUE(install_audio());
  const std::string dir = vm_test::make_temp_dir("audio");
  const std::string wav = write_wav(dir + "/quiet.wav", 4410);
  ALLEGRO_EVENT_QUEUE* queue = al_create_event_queue();
  ASSERT_NE(queue, nullptr);
  std::vector<int16_t> pcm(2 * 4410, 0);
  ALLEGRO_SAMPLE* data =
      al_create_sample(pcm.data(), 4410, 44100, ALLEGRO_AUDIO_DEPTH_INT16, ALLEGRO_CHANNEL_CONF_2, false);
  ASSERT_NE(data, nullptr);
  {
    Z_Audio_Player player;
    ASSERT_TRUE(player.init(queue));
    lines();
    EXPECT_NE(player.instance(15), nullptr);
    EXPECT_EQ(player.instance(16), nullptr);

    // Volumes: applied at init, and again for an accepted change after start-up.
    EXPECT_FLOAT_EQ(player.mixer_gains().music, 1.0f);
    started_ = true;
    v_audio_master_volume.set("80");
    v_audio_ambient.set("0");
    EXPECT_FLOAT_EQ(player.mixer_gains().master, 0.8f);
    EXPECT_FLOAT_EQ(player.mixer_gains().ambient, 0.0f);
    v_audio_ambient.set("1");

    // Effects: a holder without data plays nothing, one with data plays on the next instance.
    Holder silent;
    Holder loud{data};
    // Whether a short sample is still audible depends on the machine's speed, so the player's
    // decisions are read from its mixing records and the instances' data.
    player.play_sample(&silent, -1);
    player.play_sample(&loud, 5);
    player.play_sample(&loud, 5);  // the same holder and id: not played again
    EXPECT_EQ(player.mix().next_instance(), 2);
    EXPECT_EQ(player.mix().played()[0].holder, &silent);
    EXPECT_EQ(player.mix().played()[1].holder, &loud);
    EXPECT_EQ(player.mix().played()[1].id, 5);
    EXPECT_EQ(al_get_sample_data(al_get_sample(player.instance(0))), nullptr);
    EXPECT_EQ(al_get_sample_data(al_get_sample(player.instance(1))), al_get_sample_data(data));
    player.stop_samples();
    EXPECT_FALSE(al_get_sample_instance_playing(player.instance(1)));

    // Menu music opens silent and fades in; its end starts it again in menu mode.
    Audio_Tracks tracks;
    tracks.menu_track = wav;
    tracks.music_tracks = {dir + "/nosuch.ogg"};
    tracks.ambient_tracks[ambient_city] = {wav};
    player.set_tracks(tracks);
    player.set_mix_params(Audio_Mix_Params{0.5f, 0.5f, 0.5f, 2.0f, 2.0f, 5.0f});
    player.set_mode(0);
    player.update();
    ALLEGRO_AUDIO_STREAM* menu = player.stream(stream_menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(al_is_event_source_registered(queue, al_get_audio_stream_event_source(menu)));
    EXPECT_LT(al_get_audio_stream_gain(menu), 0.5f);
    ALLEGRO_EVENT end = finished_event(menu);
    player.stream_finished(&end);
    ASSERT_NE(player.stream(stream_menu), nullptr);

    // Game mode: a missing track is reported, the ambient loops open silent, and a loop that
    // ends comes back at the gain it had.
    player.set_mode(1);
    player.update();
    EXPECT_EQ(lines(), Lines{"[Z_Audio_Player::load_game_stream] Cannot load stream, [" + dir + "/nosuch.ogg]"});
    ALLEGRO_AUDIO_STREAM* city = player.stream(ambient_stream(ambient_city));
    ASSERT_NE(city, nullptr);
    EXPECT_FLOAT_EQ(al_get_audio_stream_gain(city), 0.0f);
    EXPECT_EQ(player.stream(ambient_stream(ambient_port)), nullptr);
    al_set_audio_stream_gain(city, 0.4f);
    end = finished_event(city);
    player.stream_finished(&end);
    ASSERT_NE(player.stream(ambient_stream(ambient_city)), nullptr);
    EXPECT_FLOAT_EQ(al_get_audio_stream_gain(player.stream(ambient_stream(ambient_city))), 0.4f);

    // The menu track does not loop in game mode; its source leaves the queue.
    menu = player.stream(stream_menu);
    ALLEGRO_EVENT_SOURCE* menu_source = al_get_audio_stream_event_source(menu);
    end = finished_event(menu);
    player.stream_finished(&end);
    EXPECT_EQ(player.stream(stream_menu), nullptr);
    EXPECT_FALSE(al_is_event_source_registered(queue, menu_source));

    ALLEGRO_EVENT other{};
    other.type = ALLEGRO_EVENT_TIMER;
    EXPECT_THROW(player.stream_finished(&other), std::runtime_error);

    // The frame update draws the tuning window between the music and the ambient steps.
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().DisplaySize = ImVec2(800.0f, 600.0f);
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    v_show_audio_tuning.set("1");
    ImGui::NewFrame();
    player.update();
    ImGui::Render();
    ImGui::DestroyContext();
    EXPECT_EQ(player.mix().gain_history().size(), 5u);

    player.shutdown();
    EXPECT_FALSE(player.initialised());
    EXPECT_EQ(player.stream(ambient_stream(ambient_city)), nullptr);
    EXPECT_EQ(player.instance(0), nullptr);
    player.update();
  }
  al_destroy_sample(data);
  al_destroy_event_queue(queue);
}

// The shut-down stops the voice's update thread, and the library can lose the wake-up that says
// the thread has ended. Cycles of start and shut-down, each with an effect playing, run on one
// processor with busy threads beside them, so that the shutting thread is preempted anywhere;
// every shut-down must end. The cycles run on a thread of their own: a hang fails the test instead
// of holding it.
TEST_F(Audio_Player_Test, EveryShutDownEndsUnderLoad) {
  ASSERT_TRUE(install_audio());
  std::vector<int16_t> pcm(2 * 4410, 0);
  ALLEGRO_SAMPLE* data =
      al_create_sample(pcm.data(), 4410, 44100, ALLEGRO_AUDIO_DEPTH_INT16, ALLEGRO_CHANNEL_CONF_2, false);
  ASSERT_NE(data, nullptr);
  Holder loud{data};
  constexpr int rounds = 150;
  cpu_set_t one{};
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu() >= 0 ? sched_getcpu() : 0, &one);
  std::atomic<bool> done{false};
  std::vector<std::thread> load;
  for (int i = 0; i < 2; ++i)
    load.emplace_back([&] {
      pthread_setaffinity_np(pthread_self(), sizeof one, &one);
      while (!done.load(std::memory_order_relaxed)) {
      }
    });
  std::promise<int> ended;
  std::future<int> result = ended.get_future();
  std::thread cycles([&] {
    // The library's threads begin on this thread's processor.
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    int count = 0;
    for (; count < rounds; ++count) {
      Z_Audio_Player player;
      if (!player.init()) break;
      player.play_sample(&loud, -1);
      player.shutdown();
    }
    ended.set_value(count);
  });
  const bool in_time = result.wait_for(std::chrono::seconds(150)) == std::future_status::ready;
  done.store(true);
  for (std::thread& t : load) t.join();
  if (!in_time) {
    // The stuck thread can be neither joined nor left behind a returning test.
    std::fprintf(stderr, "An audio shut-down did not end within 150 seconds.\n");
    std::_Exit(1);
  }
  cycles.join();
  EXPECT_EQ(result.get(), rounds);
  al_destroy_sample(data);
}

}  // namespace
