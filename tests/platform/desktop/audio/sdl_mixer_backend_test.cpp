/*
 * Drives the SDL_mixer audio backend and checks the result through SDL_mixer's own channel queries
 * as well as the backend's. A source has one main channel, which Play reuses, plus any number of
 * overlapping one-shots. Pause touches the main sound alone, while Stop ends both. The listener's
 * volume and pause lie on top of each source's own. A second backend cannot open while one is
 * alive, so each test has to let go of its own.
 */
#include "platform/desktop/audio/sdl_mixer_backend.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio/audio_listener.h"

namespace dz::desktop {
namespace {

// These tests run with SDL's dummy audio driver (see tests/CMakeLists.txt): it plays in real
// time into nowhere, so the clips are long enough never to end during a test.
const AudioClip kMusic{"music", "music_a", 6.0f, nullptr};
const AudioClip kOtherMusic{"other music", "music_b", 6.0f, nullptr};
const AudioClip kEffect{"effect", "coin", 30.0f, nullptr};

// The backend is asked about sources by id, so each tag needs a different one.
const AudioSourceTag kBackground{ObjectId{1, 1}, "Background"};
const AudioSourceTag kPlayer{ObjectId{2, 1}, "Player"};

// Passing -1 makes Mix_Volume report the volume without changing it.
int MixVolume(int channel) { return Mix_Volume(channel, -1); }

// The test run names the dummy driver; a run by hand should not sound either.
void UseSilentDriverUnlessNamed() { setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0); }

class SdlMixerBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseSilentDriverUnlessNamed();
    std::string error;
    backend_ = SdlMixerAudioBackend::Open(error);
    ASSERT_TRUE(backend_) << error;
  }

  SdlMixerAudioBackend& mixer() { return *backend_; }

  // Destroying it closes the mixer, which lets the next test open one.
  std::unique_ptr<SdlMixerAudioBackend> backend_;
};

TEST_F(SdlMixerBackendTest, EachSourceKeepsOneMainChannelAndPlayReplacesWhatItPlays) {
  mixer().Play(kBackground, kMusic, 0.5f, /*loop=*/true);
  const int channel = mixer().MainChannelOf(kBackground.id);
  ASSERT_GE(channel, 0);
  EXPECT_EQ(Mix_Playing(channel), 1);
  // Volume 0.5 of MIX_MAX_VOLUME (128) is 64.
  EXPECT_EQ(MixVolume(channel), 64);

  mixer().Play(kBackground, kOtherMusic, 1.0f, /*loop=*/true);
  EXPECT_EQ(mixer().MainChannelOf(kBackground.id), channel);
  // With -1, SDL_mixer counts all playing channels: one here means the old music was replaced, not
  // joined.
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(MixVolume(channel), MIX_MAX_VOLUME);

  mixer().Play(kPlayer, kMusic, 1.0f, /*loop=*/false);
  const int other = mixer().MainChannelOf(kPlayer.id);
  EXPECT_GE(other, 0);
  EXPECT_NE(other, channel);
  EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(SdlMixerBackendTest, OneShotsOverlapAndTheOldestMakesWayWhenEveryChannelIsBusy) {
  mixer().Play(kBackground, kMusic, 1.0f, true);
  for (int i = 0; i < 3; ++i) mixer().PlayOneShot(kPlayer, kEffect, 1.0f);
  EXPECT_EQ(mixer().OneShotCountOf(kPlayer.id), 3);
  EXPECT_EQ(Mix_Playing(-1), 4);

  const AudioSourceTag crowd{ObjectId{3, 1}, "Crowd"};
  const int channels = mixer().ChannelCount();
  // Four channels are busy already (one music, three one-shots), so this fills the remaining
  // channels - 4.
  for (int i = 4; i < channels; ++i) mixer().PlayOneShot(crowd, kEffect, 1.0f);
  ASSERT_EQ(Mix_Playing(-1), channels);

  // The player's first one-shot is the oldest: it goes, the music stays.
  mixer().PlayOneShot(crowd, kEffect, 1.0f);
  EXPECT_EQ(mixer().ChannelCount(), channels);
  EXPECT_EQ(mixer().OneShotCountOf(kPlayer.id), 2);
  // The crowd filled channels - 4 and then took over the player's oldest, which makes channels -
  // 3.
  EXPECT_EQ(mixer().OneShotCountOf(crowd.id), channels - 3);
  EXPECT_GE(mixer().MainChannelOf(kBackground.id), 0);

  // A main sound never cuts one short: there are more channels for it.
  mixer().Play(kPlayer, kMusic, 1.0f, true);
  // With every channel busy, Play adds channels instead of evicting, so the number playing rises
  // by exactly one.
  EXPECT_GT(mixer().ChannelCount(), channels);
  EXPECT_EQ(Mix_Playing(-1), channels + 1);
}

TEST_F(SdlMixerBackendTest, PauseHoldsOnlyTheMainSoundAndStopSilencesAllOfTheSource) {
  mixer().Play(kPlayer, kMusic, 1.0f, true);
  mixer().PlayOneShot(kPlayer, kEffect, 1.0f);
  mixer().Play(kBackground, kOtherMusic, 1.0f, true);
  const int main = mixer().MainChannelOf(kPlayer.id);

  mixer().Pause(kPlayer);
  EXPECT_EQ(Mix_Paused(main), 1);
  EXPECT_EQ(Mix_Paused(-1), 1) << "the one-shot and the other source go on";
  mixer().Resume(kPlayer);
  EXPECT_EQ(Mix_Paused(main), 0);

  // Stopping while paused is the awkward case: a pause left behind would hold the next Play
  // silent.
  mixer().Pause(kPlayer);
  mixer().Stop(kPlayer);
  EXPECT_EQ(Mix_Playing(main), 0);
  EXPECT_EQ(mixer().MainChannelOf(kPlayer.id), -1);
  EXPECT_EQ(mixer().OneShotCountOf(kPlayer.id), 0);
  EXPECT_EQ(Mix_Playing(-1), 1);

  // Play after Stop starts afresh, un-paused.
  mixer().Play(kPlayer, kMusic, 1.0f, true);
  EXPECT_EQ(Mix_Paused(mixer().MainChannelOf(kPlayer.id)), 0);
}

TEST_F(SdlMixerBackendTest, TheListenersVolumeAndPauseReachEveryChannel) {
  // The raw pointer is taken before ownership moves to AudioBackend, because backend_ is empty
  // from then on. It is valid until SetCurrent(nullptr) at the end.
  SdlMixerAudioBackend* mixer = backend_.get();
  AudioBackend::SetCurrent(std::move(backend_));

  mixer->Play(kBackground, kMusic, 0.8f, true);
  mixer->PlayOneShot(kPlayer, kEffect, 1.0f);
  const int music = mixer->MainChannelOf(kBackground.id);
  AudioListener::set_volume(0.5f);
  EXPECT_EQ(MixVolume(music), 51);  // 0.8 × 0.5 of 128
  AudioListener::set_volume(0.0f);
  EXPECT_EQ(MixVolume(music), 0);
  AudioListener::set_volume(1.0f);
  // 0.8 × 128 is 102.4, cut to 102. Getting it back after a volume of zero shows that the source's
  // volume is stored apart from the listener's.
  EXPECT_EQ(MixVolume(music), 102) << "the source's own volume was kept";

  mixer->Pause(kBackground);
  AudioListener::set_pause(true);
  // Two channels are paused: the music, now held by both its source and the listener, and the
  // one-shot, held by the listener alone.
  EXPECT_EQ(Mix_Paused(-1), 2);
  // Started while the listener is paused: held until it un-pauses.
  mixer->Play(kPlayer, kOtherMusic, 1.0f, true);
  const int late = mixer->MainChannelOf(kPlayer.id);
  EXPECT_EQ(Mix_Paused(late), 1);
  EXPECT_EQ(MixVolume(late), MIX_MAX_VOLUME);

  AudioListener::set_pause(false);
  // The late sound has no pause of its own, so lifting the listener's pause starts it. The music
  // needs its source's Resume as well.
  EXPECT_EQ(Mix_Paused(late), 0);
  EXPECT_EQ(Mix_Paused(music), 1) << "the source still holds its music";
  EXPECT_EQ(Mix_Paused(-1), 1);

  AudioBackend::SetCurrent(nullptr);  // closes the mixer
}

TEST(SdlMixerBackendOpenTest, ReportsWhyItCannotOpenAndOpensAgainLater) {
  UseSilentDriverUnlessNamed();
  std::string error;
  auto first = SdlMixerAudioBackend::Open(error);
  ASSERT_TRUE(first) << error;
  EXPECT_FALSE(SdlMixerAudioBackend::Open(error));
  EXPECT_NE(error.find("already open"), std::string::npos) << error;
  // Closes the first backend, so that the next failure comes from the driver name and not from the
  // mixer being open.
  first.reset();

  // Copied into a string because the setenv below may invalidate the pointer getenv returned. It
  // is not null: the variable was set at the top of the test if it was missing.
  const std::string driver = std::getenv("SDL_AUDIODRIVER");
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  error.clear();
  EXPECT_FALSE(SdlMixerAudioBackend::Open(error));
  EXPECT_NE(error.find("no_such_driver"), std::string::npos) << error;
  // Put back before the last Open, and for the tests that follow in this process.
  setenv("SDL_AUDIODRIVER", driver.c_str(), 1);

  auto again = SdlMixerAudioBackend::Open(error);
  ASSERT_TRUE(again) << error;
  again->Play(kPlayer, kMusic, 1.0f, true);
  EXPECT_GE(again->MainChannelOf(kPlayer.id), 0);
}

}  // namespace
}  // namespace dz::desktop
