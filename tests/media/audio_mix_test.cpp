// The audio player's decisions with a fake device and a hand-driven clock: volumes, music modes
// and the cross-fade, stream ends, ambient targets and gain steps, the effect pool and its repeat
// guard, stream failures, the terrain survey and the tuning plots.
#include <gtest/gtest.h>

#include <cmath>

#include "../core/core_fixture.h"
#include "audio_fakes.h"
#include "media/z_audio_mix.h"
#include "media/z_audio_player.h"

namespace {

// Ambient streams have their own index from 0 to ambient_slot_count - 1. ambient_stream() turns
// that into the index shared with the menu and game streams, which is the one the device's
// streams_ and stream_finished() take.
constexpr int city_slot = ambient_stream(ambient_city);
constexpr int port_slot = ambient_stream(ambient_port);

// The fixture joins a fake device and the mix under test, with known parameters and track names.
// Tests move the clock by hand, call the mix and then read the device's public records.
class Audio_Mix_Test : public Core_Var_Test {
 protected:
  void SetUp() override {
    Core_Var_Test::SetUp();
    // The tests' numbers rest on these values: shares are compared with limits of 0.5, the 2.0 is
    // the ambient mix speed, and the 5.0 is the pause in seconds after a game track.
    mix_.params_ = Audio_Mix_Params{0.5f, 0.5f, 0.5f, 1.0f, 2.0f, 5.0f};
    mix_.tracks_.menu_track = "menu.ogg";
    mix_.tracks_.music_tracks = {"m1.ogg", "m2.ogg"};
    // The lists stand in slot order: city, port, agro, nature, desert. Only city has two tracks,
    // so it is the one loop where a different draw shows as a different path.
    mix_.tracks_.ambient_tracks = {
        {{"city1.ogg", "city2.ogg"}, {"port.ogg"}, {"agro.ogg"}, {"nature.ogg"}, {"desert.ogg"}}};
  }

  // A frame at the given time.
  void frame(double t, const Ambient_Terrain* terrain = nullptr) {
    // The clock has to be set first, because the mix reads the time from the device during the
    // update.
    dev_.time_ = t;
    mix_.update(terrain);
  }

  // The device is declared before the mix because the mix is built on it. Members are constructed
  // in this order and destroyed in reverse, so the device outlives the mix.
  Fake_Audio_Device dev_;
  Z_Audio_Mix mix_{dev_};
};

// At the same percentage the mixers get different gains: master and sounds take volume / 100,
// music and ambient take volume / 50. So 50 gives 0.5 and 1.0, and 100 gives 1.0 and 2.0. A switch
// at 0 gives 0 whatever the volume.
TEST_F(Audio_Mix_Test, VolumeGainsFollowVolumesAndSwitches) {
  struct Row {
    const char* volume;
    const char* on;
    Mixer_Gains expected;
  };
  const Row rows[] = {
      {"50", "1", {0.5f, 1.0f, 0.5f, 1.0f}},
      {"100", "1", {1.0f, 2.0f, 1.0f, 2.0f}},
      {"0", "1", {0.0f, 0.0f, 0.0f, 0.0f}},
      {"100", "0", {0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const Row& row : rows) {
    for (Z_Var* v : {&v_audio_master_volume, &v_audio_music_volume, &v_audio_sounds_volume, &v_audio_ambient_volume})
      v->set(row.volume);
    for (Z_Var* v : {&v_audio_master, &v_audio_music, &v_audio_sounds, &v_audio_ambient}) v->set(row.on);
    const Mixer_Gains g = volume_gains();
    EXPECT_FLOAT_EQ(g.master, row.expected.master) << row.volume << " " << row.on;
    EXPECT_FLOAT_EQ(g.music, row.expected.music) << row.volume << " " << row.on;
    EXPECT_FLOAT_EQ(g.sounds, row.expected.sounds) << row.volume << " " << row.on;
    EXPECT_FLOAT_EQ(g.ambient, row.expected.ambient) << row.volume << " " << row.on;
  }
  // Each switch silences only its own mixer.
  v_audio_music.set("0");
  // The last row left the switches off and the volumes at 100, so the master has to be switched on
  // again before its gain can be 1.0.
  v_audio_master.set("1");
  EXPECT_FLOAT_EQ(volume_gains().music, 0.0f);
  EXPECT_FLOAT_EQ(volume_gains().master, 1.0f);
}

// Before activate() the calls must neither reach the device nor change the mode: set_mode(0)
// leaves it at -1. Activation then sends the mixer gains once and makes one play record for each
// of the 16 pool instances.
TEST_F(Audio_Mix_Test, InactiveMixTouchesNothing) {
  mix_.set_mode(0);
  frame(101.0);
  mix_.apply_volumes();
  mix_.play_sample({&dev_, nullptr}, -1);
  mix_.stop_samples();
  mix_.stream_finished(stream_menu);
  EXPECT_EQ(mix_.mode(), -1);
  EXPECT_TRUE(dev_.opened_.empty());
  EXPECT_EQ(dev_.mixer_sets_, 0);
  EXPECT_TRUE(dev_.silenced_.empty());
  EXPECT_EQ(dev_.stops_, 0);

  mix_.activate();
  EXPECT_EQ(dev_.mixer_sets_, 1);
  EXPECT_EQ(mix_.played().size(), 16u);
  // Until a scene asks for music, a frame does nothing.
  frame(102.0);
  EXPECT_TRUE(dev_.opened_.empty());
}

TEST_F(Audio_Mix_Test, PlayerTakesTheVolumeHookForItsLifetime) {
  {
    Z_Audio_Player player;
    EXPECT_TRUE(static_cast<bool>(var_hooks.apply_volumes));
    // After start-up an accepted change reaches the player, which is silent without a device.
    started_ = true;
    v_audio_music_volume.set("70");
    EXPECT_EQ(v_audio_music_volume.int_value_, 70);
  }
  // The player's destructor has to empty the hook, or a later volume change would call into a
  // destroyed object.
  EXPECT_FALSE(static_cast<bool>(var_hooks.apply_volumes));
}

// Mode -1 means "keep the current mode", and asking for the mode already set must not restart the
// fade: the calls at 100.5 leave its start at 100.0.
TEST_F(Audio_Mix_Test, SetModeIgnoresKeepAndRepeatsAndRestartsAFade) {
  mix_.activate();
  mix_.set_mode(-1);
  EXPECT_EQ(mix_.mode(), -1);
  dev_.time_ = 100.0;
  mix_.set_mode(0);
  EXPECT_EQ(mix_.mode(), 0);
  EXPECT_DOUBLE_EQ(mix_.fade_start(), 100.0);
  dev_.time_ = 100.5;
  mix_.set_mode(0);
  mix_.set_mode(-1);
  EXPECT_DOUBLE_EQ(mix_.fade_start(), 100.0);
  EXPECT_EQ(mix_.mode(), 0);
  // A switch during a fade starts the fade again from 0.
  dev_.streams_[city_slot] = Fake_Audio_Device::Stream{"city1.ogg", 0.7f};
  mix_.set_mode(1);
  EXPECT_DOUBLE_EQ(mix_.fade_start(), 100.5);
  // The first game track is due at the moment of the switch. The pause applies only between
  // tracks.
  EXPECT_DOUBLE_EQ(mix_.next_game_time(), 100.5);
  // The loop planted at gain 0.7 is muted by the switch itself, without waiting for a frame, so
  // the ambient sound rises from silence again.
  EXPECT_FLOAT_EQ(dev_.stream_gain(city_slot), 0.0f);
  for (float t : mix_.targets()) EXPECT_FLOAT_EQ(t, 0.0f);
}

// The fade lasts 1.5 s. At 110.75 half of it has passed (0.75 / 1.5), so both tracks stand at 0.5.
// A fade_start() of -1 means that no fade is running.
TEST_F(Audio_Mix_Test, MenuToGameCrossFadesThenDropsTheMenuTrack) {
  mix_.activate();
  dev_.time_ = 100.0;
  mix_.set_mode(0);
  frame(100.0);
  EXPECT_EQ(dev_.path(stream_menu), "menu.ogg");
  EXPECT_FLOAT_EQ(dev_.stream_gain(stream_menu), 0.0f);
  // This frame comes 1.6 s after the switch, past the end of the fade, so the gain is held at 1
  // and the fade is marked as over.
  frame(101.6);
  EXPECT_FLOAT_EQ(dev_.stream_gain(stream_menu), 1.0f);
  EXPECT_DOUBLE_EQ(mix_.fade_start(), -1.0);

  dev_.time_ = 110.0;
  mix_.set_mode(1);
  frame(110.0);
  EXPECT_EQ(dev_.path(stream_game), "m1.ogg");
  EXPECT_FLOAT_EQ(dev_.stream_gain(stream_game), 0.0f);
  EXPECT_FLOAT_EQ(dev_.stream_gain(stream_menu), 1.0f);
  // The ambient loops open along with the game track but at gain 0. With no shares surveyed yet,
  // nothing raises them.
  for (int k = 0; k < ambient_slot_count; ++k) {
    EXPECT_TRUE(dev_.has_stream(ambient_stream(k)));
    EXPECT_FLOAT_EQ(dev_.stream_gain(ambient_stream(k)), 0.0f);
  }
  frame(110.75);
  EXPECT_FLOAT_EQ(dev_.stream_gain(stream_game), 0.5f);
  EXPECT_FLOAT_EQ(dev_.stream_gain(stream_menu), 0.5f);
  frame(111.5);
  EXPECT_FLOAT_EQ(dev_.stream_gain(stream_game), 1.0f);
  // At exactly 1.5 s the fade still counts as running, so the menu stream exists. The first frame
  // beyond that time destroys it and ends the fade.
  EXPECT_TRUE(dev_.has_stream(stream_menu));
  frame(111.6);
  EXPECT_FALSE(dev_.has_stream(stream_menu));
  EXPECT_DOUBLE_EQ(mix_.fade_start(), -1.0);
  EXPECT_EQ(dev_.path(stream_game), "m1.ogg");
}

TEST_F(Audio_Mix_Test, AmbientLoopsRiseFromSilenceAtTheMixSpeed) {
  v_audio_music.set("0");  // no music scaling, to see the plain targets
  mix_.activate();
  // A city share of 0.8 is above the limit of 0.5, so city gets the full target of 1 and the other
  // loops 0.
  mix_.shares_ = Ambient_Shares{0.8f, 0.0f, 0.0f, 0.0f, false};
  dev_.time_ = 10.0;
  mix_.set_mode(1);
  frame(10.0);
  EXPECT_FLOAT_EQ(dev_.stream_gain(city_slot), 0.0f);
  EXPECT_FLOAT_EQ(mix_.targets()[ambient_city], 1.0f);
  // Mix speed 2: a frame of 0.1 s moves a gain by at most 0.05.
  frame(10.1);
  EXPECT_NEAR(dev_.stream_gain(city_slot), 0.05f, 1e-5);
  frame(10.2);
  EXPECT_NEAR(dev_.stream_gain(city_slot), 0.10f, 1e-5);
  // The 2.3 s since the last frame allow a step of 2.3 / 2 = 1.15, more than the 0.9 still to go,
  // so the gain stops at the target.
  frame(12.5);
  EXPECT_FLOAT_EQ(dev_.stream_gain(city_slot), 1.0f);
  EXPECT_FLOAT_EQ(dev_.stream_gain(port_slot), 0.0f);
  // Back to the menu: the loops fade out and are not reopened when they end.
  frame(20.0);
  // Unlike the switch to mode 1, the switch to mode 0 does not mute the loops: they sink step by
  // step from the gain they have.
  mix_.set_mode(0);
  // The step covers the 0.1 s since the frame at 20.0, so the gain falls to 1 - 0.1 / 2 = 0.95.
  frame(20.1);
  EXPECT_NEAR(dev_.stream_gain(city_slot), 0.95f, 1e-5);
  mix_.stream_finished(city_slot);
  frame(20.2);
  EXPECT_FALSE(dev_.has_stream(city_slot));
}

TEST_F(Audio_Mix_Test, SteppedGainMovesTowardTheTargetByAtMostTheStep) {
  struct Row {
    float gain, target, step, expected;
  };
  // The first two rows are further from the target than one step and move by 0.05 up or down. The
  // next two are only 0.02 away and must land on the target, not swing past it.
  const Row rows[] = {{0.0f, 1.0f, 0.05f, 0.05f},
                      {1.0f, 0.0f, 0.05f, 0.95f},
                      {0.5f, 0.52f, 0.05f, 0.52f},
                      {0.5f, 0.48f, 0.05f, 0.48f},
                      {0.3f, 0.3f, 0.05f, 0.3f}};
  for (const Row& r : rows)
    EXPECT_FLOAT_EQ(stepped_gain(r.gain, r.target, r.step), r.expected) << r.gain << "->" << r.target;
}

// The step is the elapsed time divided by the speed, which has no value at speed 0. The gain then
// takes its target at once, even in the frame that opens the loop.
TEST_F(Audio_Mix_Test, MixSpeedZeroJumpsToTheTarget) {
  v_audio_music.set("0");
  mix_.params_.ambient_mix_speed = 0.0f;
  mix_.activate();
  mix_.shares_ = Ambient_Shares{0.8f, 0.0f, 0.0f, 0.0f, false};
  dev_.time_ = 10.0;
  mix_.set_mode(1);
  frame(10.0);
  EXPECT_FLOAT_EQ(dev_.stream_gain(city_slot), 1.0f);
}

// The limits are tried in order: city, then agro, then nature, and the first share that reaches
// its limit takes the whole target. If none does, the loops share it in proportion.
TEST_F(Audio_Mix_Test, AmbientTargetsByShares) {
  struct Row {
    Ambient_Shares shares;
    std::array<float, ambient_slot_count> expected;  // city, port, agro, nature, desert
  };
  // A share equal to its limit counts as reaching it. A port replaces city only where city has
  // won, so it changes nothing in the third and sixth rows. In the fifth, the shares add up to
  // 0.4, which gives 0.2 / 0.4 = 0.5 for city and 0.05 / 0.4 = 0.125 for nature. In the seventh
  // they add up to only 0.1, and every loop stays silent.
  const Row rows[] = {
      {{0.5f, 0.6f, 0.6f, 0.0f, false}, {1, 0, 0, 0, 0}},
      {{0.5f, 0.6f, 0.6f, 0.0f, true}, {0, 1, 0, 0, 0}},
      {{0.2f, 0.5f, 0.6f, 0.0f, true}, {0, 0, 1, 0, 0}},
      {{0.2f, 0.1f, 0.7f, 0.0f, false}, {0, 0, 0, 1, 0}},
      {{0.2f, 0.1f, 0.05f, 0.05f, false}, {0.5f, 0, 0.25f, 0.125f, 0.125f}},
      {{0.2f, 0.1f, 0.05f, 0.05f, true}, {0.5f, 0, 0.25f, 0.125f, 0.125f}},
      {{0.05f, 0.05f, 0.0f, 0.0f, false}, {0, 0, 0, 0, 0}},
      {{0.0f, 0.0f, 0.0f, 0.0f, false}, {0, 0, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    const auto t = ambient_target_gains(r.shares, mix_.params_);
    for (int k = 0; k < ambient_slot_count; ++k)
      EXPECT_FLOAT_EQ(t[k], r.expected[k]) << "slot " << k << " city share " << r.shares.city;
  }
}

// The scaling applies only while music is switched on and a game track is in its slot; otherwise
// city keeps its full target of 1. Under music, a setting of 50 gives 0.25 and 100 gives 0.5, and
// with v_audio_awm off the target is 0.
TEST_F(Audio_Mix_Test, AmbientUnderMusicIsScaledBySetting) {
  struct Row {
    const char* music_on;
    const char* awm_on;
    const char* awm_volume;
    bool game_track;
    float expected_city;
  };
  const Row rows[] = {
      {"1", "1", "50", true, 0.25f}, {"1", "0", "50", true, 0.0f},  {"0", "1", "50", true, 1.0f},
      {"1", "1", "50", false, 1.0f}, {"1", "1", "100", true, 0.5f},
  };
  for (const Row& r : rows) {
    // A new device and mix for each row keep the streams and targets of one row out of the next.
    Fake_Audio_Device dev;
    Z_Audio_Mix mix(dev);
    mix.params_ = mix_.params_;
    mix.shares_ = Ambient_Shares{0.8f, 0.0f, 0.0f, 0.0f, false};
    v_audio_music.set(r.music_on);
    v_audio_awm.set(r.awm_on);
    v_audio_awm_volume.set(r.awm_volume);
    mix.activate();
    mix.set_mode(1);
    // The track is put straight into the device, so update_ambient() can be tested alone, without
    // the music step that would open one.
    if (r.game_track) dev.streams_[stream_game] = Fake_Audio_Device::Stream{"m1.ogg", 1.0f};
    mix.update_ambient();
    EXPECT_FLOAT_EQ(mix.targets()[ambient_city], r.expected_city)
        << r.music_on << r.awm_on << " " << r.awm_volume << " " << r.game_track;
  }
}

// With ambient sound on, the next track waits for the 5 s pause: 50 + 5 = 55. With it off the
// pause would be plain silence, so the next track is due at once, at 50.
TEST_F(Audio_Mix_Test, GameTrackEndWaitsForThePauseOnlyWithAmbientOn) {
  struct Row {
    const char* ambient_on;
    double next_at;
  };
  for (const Row& r : {Row{"1", 55.0}, Row{"0", 50.0}}) {
    Fake_Audio_Device dev;
    Z_Audio_Mix mix(dev);
    mix.params_ = mix_.params_;
    mix.tracks_ = mix_.tracks_;
    v_audio_ambient.set(r.ambient_on);
    dev.randoms_ = {0, 1};
    mix.activate();
    dev.time_ = 40.0;
    mix.set_mode(1);
    mix.update(nullptr);
    EXPECT_EQ(dev.path(stream_game), "m1.ogg");
    dev.time_ = 50.0;
    mix.stream_finished(stream_game);
    EXPECT_FALSE(dev.has_stream(stream_game));
    EXPECT_DOUBLE_EQ(mix.next_game_time(), r.next_at) << r.ambient_on;
    dev.time_ = r.next_at - 0.1;
    // With ambient off, next_at - 0.1 is 49.9, before the track ended. The check is skipped there
    // because the clock must not run backwards.
    if (dev.time_ >= 50.0) {
      mix.update(nullptr);
      EXPECT_FALSE(dev.has_stream(stream_game)) << r.ambient_on;
    }
    // The next track is chosen anew.
    dev.randoms_ = {1};
    // With a single value in the list, each draw returns 1 however many were made before, so the
    // choice must be the second track.
    dev.time_ = r.next_at;
    mix.update(nullptr);
    EXPECT_TRUE(dev.has_stream(stream_game));
    EXPECT_EQ(dev.path(stream_game), "m2.ogg");
  }
}

TEST_F(Audio_Mix_Test, MenuTrackLoopsOnlyInMenuMode) {
  mix_.activate();
  mix_.set_mode(0);
  frame(100.0);
  mix_.stream_finished(stream_menu);
  // The new stream is opened inside stream_finished() itself, with no frame in between. That makes
  // two opens in all.
  EXPECT_EQ(dev_.path(stream_menu), "menu.ogg");
  EXPECT_EQ(dev_.opened_.size(), 2u);

  mix_.set_mode(1);
  // The menu track is still fading out here, so it can end on its own. In game mode its slot is
  // then emptied, and later frames leave it empty.
  frame(100.5);
  mix_.stream_finished(stream_menu);
  EXPECT_FALSE(dev_.has_stream(stream_menu));
  frame(101.0);
  EXPECT_FALSE(dev_.has_stream(stream_menu));
}

TEST_F(Audio_Mix_Test, AmbientLoopEndStartsANewLoopOfItsKindAtTheSameGain) {
  // Each stream that opens takes one draw, even from a list of one track. The first frame uses six
  // zeros, for the game track and five loops, and the seventh value picks city2.ogg for the new
  // loop.
  dev_.randoms_ = {0, 0, 0, 0, 0, 0, 1};
  mix_.activate();
  mix_.set_mode(1);
  frame(100.0);
  EXPECT_EQ(dev_.path(city_slot), "city1.ogg");
  // A gain that is neither 0 nor 1 shows that the new loop takes over the old one's gain instead
  // of starting at a default.
  dev_.streams_[city_slot]->gain = 0.3f;
  mix_.stream_finished(city_slot);
  EXPECT_EQ(dev_.path(city_slot), "city2.ogg");
  EXPECT_FLOAT_EQ(dev_.stream_gain(city_slot), 0.3f);
  // An event of no stream of the player changes nothing.
  const auto opened = dev_.opened_.size();
  // Both values lie just outside the valid slots. The fake's streams_.at() throws for them, so the
  // mix has to turn them away before it asks the device.
  mix_.stream_finished(-1);
  mix_.stream_finished(stream_slot_count);
  EXPECT_EQ(dev_.opened_.size(), opened);
}

// An empty list has no track to choose. That is a normal setup, not a failure, so nothing is
// opened and nothing is logged.
TEST_F(Audio_Mix_Test, EmptyTrackListsOpenNothing) {
  mix_.tracks_ = Audio_Tracks{};
  mix_.activate();
  mix_.set_mode(0);
  frame(100.0);
  mix_.set_mode(1);
  frame(101.0);
  frame(102.0);
  EXPECT_TRUE(dev_.opened_.empty());
  EXPECT_TRUE(lines().empty());
}

TEST_F(Audio_Mix_Test, StreamFailuresAreLoggedOnceAndRetried) {
  dev_.results_["menu.ogg"] = Stream_Open::cannot_load;
  mix_.activate();
  mix_.set_mode(0);
  frame(100.0);
  frame(100.1);
  frame(100.2);
  EXPECT_EQ(dev_.opened_.size(), 3u);
  // Three frames made three attempts but one line. lines() also clears what it returns, so the
  // same single line expected further down is a new one.
  EXPECT_EQ(lines(), Lines{"[Z_Audio_Player::load_menu_stream] Cannot load stream, [menu.ogg]"});
  dev_.results_.clear();
  frame(100.3);
  EXPECT_TRUE(dev_.has_stream(stream_menu));
  // Once the slot played, a new failure is worth a line again.
  dev_.results_["menu.ogg"] = Stream_Open::cannot_load;
  // The end of the track reopens it at once, and that attempt fails. The success at 100.3 had
  // reset the slot's failure mark, so the line is logged again.
  mix_.stream_finished(stream_menu);
  EXPECT_EQ(lines(), Lines{"[Z_Audio_Player::load_menu_stream] Cannot load stream, [menu.ogg]"});
}

// Only cannot_load leaves a slot empty. After a failed attach or gain the stream stays in its
// slot, so the second frame does not open it again. It retries only port.ogg, without a second
// line.
TEST_F(Audio_Mix_Test, AttachAndGainFailuresKeepTheStream) {
  dev_.results_["m1.ogg"] = Stream_Open::cannot_attach;
  dev_.results_["city1.ogg"] = Stream_Open::cannot_set_gain;
  dev_.results_["port.ogg"] = Stream_Open::cannot_load;
  dev_.results_["agro.ogg"] = Stream_Open::cannot_attach;
  mix_.activate();
  mix_.set_mode(1);
  frame(100.0);
  frame(100.1);
  EXPECT_TRUE(dev_.has_stream(stream_game));
  EXPECT_TRUE(dev_.has_stream(city_slot));
  EXPECT_FALSE(dev_.has_stream(port_slot));
  EXPECT_EQ(lines(), (Lines{"[Z_Audio_Player::load_game_stream] Cannot attach stream to mixer, [m1.ogg]",
                            "[Z_Audio_Player::load_ambient_stream] Cannot set stream gain, [city1.ogg]",
                            "[Z_Audio_Player::load_ambient_stream] Cannot load stream, [port.ogg]",
                            "[Z_Audio_Player::load_ambient_stream] Cannot attach stream to mixer, [agro.ogg]"}));
}

// The load methods need an empty slot and an ambient index below ambient_slot_count. The frame has
// already filled the menu slot, and ambient_slot_count is one past the last index.
TEST_F(Audio_Mix_Test, LoadingIntoAFullSlotIsAFailedCheck) {
  mix_.activate();
  mix_.set_mode(0);
  frame(100.0);
  EXPECT_THROW(mix_.load_menu_stream(), std::runtime_error);
  EXPECT_THROW(mix_.load_ambient_stream(ambient_slot_count, 0.0f), std::runtime_error);
}

TEST_F(Audio_Mix_Test, RepeatGuardSkipsTheSameSampleWithTheSameIdRightAfterItself) {
  mix_.activate();
  int a = 0;
  int b = 0;
  auto* data = reinterpret_cast<ALLEGRO_SAMPLE*>(&dev_);  // never dereferenced by the fake
  // Both samples share the same data, so only the holder's address tells them apart. The guard
  // must compare holders, not data.
  const Audio_Sample_Ref sa{&a, data};
  const Audio_Sample_Ref sb{&b, data};
  mix_.play_sample(sa, 7);
  mix_.play_sample(sa, 7);  // same tick: once
  EXPECT_EQ(dev_.plays_.size(), 1u);
  mix_.play_sample(sa, 8);  // next tick
  mix_.play_sample(sb, 8);  // another sample in the same tick
  mix_.play_sample(sa, 8);  // not right after itself any more
  EXPECT_EQ(dev_.plays_.size(), 4u);
  mix_.play_sample(sa, -1);
  mix_.play_sample(sa, -1);
  ASSERT_EQ(dev_.plays_.size(), 6u);
  // The skipped call took no instance: four plays used 0 to 3, so the next two get 4 and 5. An id
  // of -1 turns the guard off, which is why both are played.
  EXPECT_EQ(dev_.plays_[4].index, 4);
  EXPECT_EQ(dev_.plays_[5].index, 5);
  EXPECT_EQ(mix_.played()[5].id, -1);
  EXPECT_EQ(mix_.played()[5].holder, &a);
}

TEST_F(Audio_Mix_Test, PoolIsRoundRobinOverSixteenInstances) {
  mix_.activate();
  int a = 0;
  auto* data = reinterpret_cast<ALLEGRO_SAMPLE*>(&dev_);
  for (int i = 0; i < 17; ++i) mix_.play_sample({&a, data}, i);
  ASSERT_EQ(dev_.plays_.size(), 17u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dev_.plays_[i].index, i);
  // The seventeenth play wraps round to instance 0, so the next one due is 1.
  EXPECT_EQ(dev_.plays_[16].index, 0);
  EXPECT_EQ(mix_.next_instance(), 1);
  // The guard looks back across the wrap: instance 0 played id 16 last.
  mix_.play_sample({&a, data}, 16);
  EXPECT_EQ(dev_.plays_.size(), 17u);
  mix_.stop_samples();
  EXPECT_EQ(dev_.stops_, 1);
}

TEST_F(Audio_Mix_Test, SmallOrEmptyPools) {
  int a = 0;
  auto* data = reinterpret_cast<ALLEGRO_SAMPLE*>(&dev_);
  // With no instances there is no next index to take and no last play to compare with, so the call
  // must return before it does either.
  dev_.pool_ = 0;
  mix_.activate();
  mix_.play_sample({&a, data}, -1);
  EXPECT_TRUE(dev_.plays_.empty());

  Fake_Audio_Device dev;
  dev.pool_ = 3;
  Z_Audio_Mix mix(dev);
  mix.activate();
  for (int i = 0; i < 4; ++i) mix.play_sample({&a, data}, -1);
  ASSERT_EQ(dev.plays_.size(), 4u);
  EXPECT_EQ(dev.plays_[3].index, 0);
}

TEST_F(Audio_Mix_Test, SampleWithoutDataPlaysNothing) {
  mix_.activate();
  int holder = 0;
  mix_.play_sample({&holder, nullptr}, 3);
  mix_.play_sample({&holder, nullptr}, 3);
  EXPECT_TRUE(dev_.plays_.empty());
  // One entry for two calls: the first silenced instance 0 and was recorded, and the guard then
  // dropped the second as a repeat. A sample without data still uses up an instance.
  EXPECT_EQ(dev_.silenced_, std::vector<int>{0});
  EXPECT_EQ(mix_.next_instance(), 1);
  // No holder at all is nothing to play.
  mix_.play_sample({nullptr, nullptr}, -1);
  EXPECT_EQ(mix_.next_instance(), 1);
  // The holder overload of the player reads the data member.
  struct Holder {
    ALLEGRO_SAMPLE* sample_ = nullptr;
  } h;
  Z_Audio_Player player;
  player.play_sample(&h, 1);
  // The cast gives the null pointer a type, from which the overload learns its holder type. The
  // player was never initialised, so both calls must simply do nothing.
  player.play_sample(static_cast<const Holder*>(nullptr), 1);
  EXPECT_FALSE(player.initialised());
}

// The first flag decides alone when it is true. Only when it is false does the second choose
// between agro and city.
TEST_F(Audio_Mix_Test, ShrineKinds) {
  EXPECT_EQ(ambient_shrine_kind(true, true), Ambient_Building::city_and_agro);
  EXPECT_EQ(ambient_shrine_kind(true, false), Ambient_Building::city_and_agro);
  EXPECT_EQ(ambient_shrine_kind(false, true), Ambient_Building::agro);
  EXPECT_EQ(ambient_shrine_kind(false, false), Ambient_Building::city);
}

TEST_F(Audio_Mix_Test, SurveySharesOfUniformViews) {
  struct Row {
    std::vector<std::string> rows;
    Ambient_Shares expected;
  };
  // At weight 1 the tiles count equally, and a share is a part of all tiles seen. Path tiles count
  // for both city and agro, so shares can add up to more than 1. A port sets only its flag. In the
  // last row, 4 of 12 tiles are houses (1/3) and 2 are fields (1/6).
  const Row rows[] = {
      {{"hhhh", "hhhh", "hhhh"}, {1, 0, 0, 0, false}},
      {{"....", "....", "...."}, {0, 0, 0, 1, false}},
      {{"wwww", "wwww", "wwww"}, {0, 0, 1, 0, false}},
      {{"oooo", "oooo", "oooo"}, {0, 0, 0, 0, false}},
      {{"pppp", "pppp", "pppp"}, {1, 1, 0, 0, false}},
      {{"ffff", "ffff", "ffff"}, {0, 1, 0, 0, false}},
      {{"bbbb", "bbbb", "bbPb"}, {0, 0, 0, 0, true}},
      {{"hh..", "hh..", "hh.."}, {0.5f, 0, 0, 0.5f, false}},
      {{"hh..", "ffww", "hh.."}, {1.0f / 3, 1.0f / 6, 1.0f / 6, 1.0f / 3, false}},
  };
  for (const Row& r : rows) {
    Fake_Terrain terrain(r.rows);
    Ambient_Shares s;
    survey_terrain(terrain, 1.0f, s);
    EXPECT_NEAR(s.city, r.expected.city, 1e-6) << r.rows[0];
    EXPECT_NEAR(s.agro, r.expected.agro, 1e-6) << r.rows[0];
    EXPECT_NEAR(s.nature, r.expected.nature, 1e-6) << r.rows[0];
    EXPECT_NEAR(s.desert, r.expected.desert, 1e-6) << r.rows[0];
    EXPECT_EQ(s.port_detected, r.expected.port_detected) << r.rows[0];
  }
}

TEST_F(Audio_Mix_Test, SurveyWeighsTheCentreMore) {
  const std::vector<std::string> centre = {".....", "..h..", "....."};
  const std::vector<std::string> corner = {"h....", ".....", "....."};
  // With one house on dry land, the city share is the weight of the house's tile divided by the
  // weight of the whole view.
  auto city = [](const std::vector<std::string>& rows, float weight) {
    Fake_Terrain terrain(rows);
    Ambient_Shares s;
    survey_terrain(terrain, weight, s);
    return s.city;
  };
  EXPECT_NEAR(city(centre, 1.0f), 1.0f / 15, 1e-6);
  EXPECT_NEAR(city(corner, 1.0f), 1.0f / 15, 1e-6);
  EXPECT_GT(city(centre, 3.0f), 1.0f / 15);
  EXPECT_LT(city(corner, 3.0f), 1.0f / 15);
  // The centre tile weighs distance_weight: 3 / (3 + the other fourteen, each between 1 and 3).
  EXPECT_LT(city(centre, 3.0f), 3.0f / 17);
}

TEST_F(Audio_Mix_Test, SurveyOfAnEmptyOrThinView) {
  Fake_Terrain terrain({"hhPh", "hhhh"});
  Ambient_Shares s{0.1f, 0.2f, 0.3f, 0.4f, true};
  terrain.visible_ = Visible_Tiles{2, 0, 2, 1};  // one column: nothing to survey
  survey_terrain(terrain, 2.0f, s);
  EXPECT_FLOAT_EQ(s.city, 0.1f);
  EXPECT_FLOAT_EQ(s.desert, 0.4f);
  // The column holds the port at (2, 0), yet the flag goes from true to false: it is cleared
  // before the view is found too thin, while the shares keep their old values.
  EXPECT_FALSE(s.port_detected);
  // One row: no vertical distance, and no division by its zero half-height.
  terrain.visible_ = Visible_Tiles{0, 1, 3, 1};
  survey_terrain(terrain, 2.0f, s);
  EXPECT_FLOAT_EQ(s.city, 1.0f);
  EXPECT_FLOAT_EQ(s.desert, 0.0f);
}

TEST_F(Audio_Mix_Test, MapIsSurveyedAtMostFourTimesASecond) {
  Fake_Terrain houses({"hhhh", "hhhh"});
  Fake_Terrain land({"....", "...."});
  mix_.activate();
  mix_.set_mode(1);
  frame(100.0, &houses);
  EXPECT_FLOAT_EQ(mix_.shares_.city, 1.0f);
  // Only 0.2 s have passed since the last survey, less than the quarter second required, so the
  // new map is not looked at yet. At 100.3 it is.
  frame(100.2, &land);
  EXPECT_FLOAT_EQ(mix_.shares_.city, 1.0f);
  frame(100.3, &land);
  EXPECT_FLOAT_EQ(mix_.shares_.city, 0.0f);
  EXPECT_FLOAT_EQ(mix_.shares_.desert, 1.0f);
  // Without a map the shares stay as they were.
  frame(101.0, nullptr);
  EXPECT_FLOAT_EQ(mix_.shares_.desert, 1.0f);
  // update() accepts a missing map by leaving out the survey. ambient_targets() itself requires
  // one, so its callers have to check first.
  EXPECT_THROW(mix_.ambient_targets(nullptr), std::runtime_error);
}

TEST_F(Audio_Mix_Test, TuningHistoryKeepsThreeHundredFrames) {
  mix_.activate();
  mix_.shares_ = Ambient_Shares{0.8f, 0.0f, 0.0f, 0.0f, false};
  mix_.set_mode(1);
  frame(100.0);
  // 301 records of five values would make 1505. The history is cut to 300 frames, 300 * 5 = 1500,
  // with the newest frame at the end.
  for (int i = 0; i < 301; ++i) mix_.record_history();
  EXPECT_EQ(mix_.target_history().size(), 1500u);
  EXPECT_EQ(mix_.gain_history().size(), 1500u);
  const auto& t = mix_.target_history();
  // Five values per frame in slot order: the city target and four zeros.
  EXPECT_FLOAT_EQ(t[t.size() - 5], mix_.targets()[ambient_city]);
  EXPECT_FLOAT_EQ(t[t.size() - 4], 0.0f);
}

}  // namespace
