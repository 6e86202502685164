/*
 * Checks how audio sources start, time, pause and end their sounds, without playing any. A
 * recording takes the place of the audio backend and stores each command the sources and the
 * listener send, while the engine runs in frames of fixed length. The tests compare two views: the
 * source's own state, such as its time and number of voices, and the recorded commands. The main
 * clip and the one-shots are separate voices of one source, and the listener's pause and volume
 * apply to all sources.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/audio/audio_listener.h"
#include "platform/content/content.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "support/audio_recording.h"

namespace dz {
namespace {

constexpr double kFrame = 0.125;  // exact in binary, so clip ends fall on frame boundaries

// Clip lengths are multiples of kFrame: a clip of n frames ends after exactly n frames.
class AudioSourceTest : public ::testing::Test {
 protected:
  // In frames of 0.125 s, music lasts 4, hit 2 and coin 3. The counts in the tests below follow
  // from these lengths.
  void SetUp() override {
    AudioClips::Clear();
    music = AudioClips::Add({"music", "music_a", 0.5f, {}});
    hit = AudioClips::Add({"hit", "hit", 0.25f, {}});
    coin = AudioClips::Add({"coin", "coin", 0.375f, {}});
  }
  void TearDown() override { AudioClips::Clear(); }

  AudioSource& MakeSource(const char* name, AudioClipRef clip = {}, bool loop = false) {
    GameObject& go = engine.CreateObject(name);
    auto& source = go.AddComponent<AudioSource>();
    // The clip is set after the component is added, so playing on awake finds no clip and stays
    // silent. Setting it earlier would add a Play event that the tests do not expect.
    source.clip = std::move(clip);
    source.loop = loop;
    return source;
  }
  void Frames(int n) { engine.RunFrames(n, kFrame); }

  AudioClipRef music, hit, coin;
  AudioRecording audio;  // declared before the engine: it outlives the sources
  Engine engine;
};

TEST_F(AudioSourceTest, OneShotsInOneFrameOverlapAndEndByTheirOwnLengths) {
  AudioSource& source = MakeSource("Player", music, true);
  source.Play();
  source.PlayOneShot(hit);
  source.PlayOneShot(coin, 0.5f);

  ASSERT_EQ(audio.PlayedClips(), (std::vector<std::string>{"music", "hit", "coin"}));
  const auto& events = audio.Events();
  EXPECT_FALSE(events[0].oneShot);
  EXPECT_TRUE(events[1].oneShot);
  EXPECT_TRUE(events[2].oneShot);
  EXPECT_FLOAT_EQ(events[2].volume, 0.5f);
  // Both one-shots belong to one frame, so neither may replace or delay the other.
  EXPECT_EQ(events[1].frame, events[2].frame);
  EXPECT_EQ(events[1].source, "Player");
  EXPECT_EQ(source.clip, music);  // one-shots leave the main clip alone
  EXPECT_EQ(source.voiceCount(), 3);
  EXPECT_TRUE(source.isPlaying());

  Frames(2);  // hit (2 frames) has ended, coin (3 frames) sounds on
  EXPECT_EQ(source.voiceCount(), 2);
  Frames(1);
  EXPECT_EQ(source.voiceCount(), 1);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheStartAndKeepsOneShots) {
  AudioSource& source = MakeSource("Music", music, true);
  source.Play();
  Frames(3);
  EXPECT_DOUBLE_EQ(source.time(), 0.375);
  source.PlayOneShot(hit);
  source.Play();
  EXPECT_DOUBLE_EQ(source.time(), 0);
  // The restarted music and the hit: Play replaces the main voice and leaves the one-shot
  // sounding.
  EXPECT_EQ(source.voiceCount(), 2);
  // A one-shot is recorded as a Play too, so the first Play, the hit and the restart make 3. The
  // restart sends no Stop of its own.
  EXPECT_EQ(audio.Count(AudioEventKind::Play), 3);
  EXPECT_EQ(audio.Count(AudioEventKind::Stop), 0);
}

// Whether the caller's Update runs before or after the source's, the frame in which a sound
// starts does not count towards its position.
TEST_F(AudioSourceTest, TheFrameThatStartsASoundDoesNotAdvanceIt) {
  struct Starter : Component {
    std::function<void()> action;
    void Update() override {
      // The exchange empties the action before calling it, so it runs in one frame only, and an
      // action that set a new one would not have it erased.
      if (action) std::exchange(action, nullptr)();
    }
  };
  // One starter is created before the source and one after it, to have their updates run on either
  // side of the source's.
  GameObject& early = engine.CreateObject("early");
  auto& before = early.AddComponent<Starter>();
  AudioSource& source = MakeSource("Music", music, true);
  GameObject& late = engine.CreateObject("late");
  auto& after = late.AddComponent<Starter>();
  Frames(1);  // everything started

  before.action = [&source] { source.Play(); };
  Frames(1);
  EXPECT_DOUBLE_EQ(source.time(), 0);
  Frames(1);
  EXPECT_DOUBLE_EQ(source.time(), kFrame);

  // The music already stands at 0.125 here, so a time of 0 after the next frame shows a restart
  // whose own frame was not counted.
  after.action = [&source] { source.Play(); };
  Frames(1);
  EXPECT_DOUBLE_EQ(source.time(), 0);
  Frames(1);
  EXPECT_DOUBLE_EQ(source.time(), kFrame);

  before.action = [this, &source] { source.PlayOneShot(hit); };  // two frames long
  Frames(2);
  // Two frames have run but only the second counts, so one frame of the hit is left. Counting the
  // starting frame would have ended it here.
  EXPECT_EQ(source.voiceCount(), 2);
  Frames(1);
  EXPECT_EQ(source.voiceCount(), 1);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseContinues) {
  AudioSource& source = MakeSource("Music", music);
  source.Pause();  // not playing: nothing to hold
  EXPECT_TRUE(audio.Events().empty());

  source.Play();
  Frames(2);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.IsPaused());
  Frames(10);  // far past the clip's length: held sounds do not end
  EXPECT_DOUBLE_EQ(source.time(), 0.25);
  // A paused sound still holds its voice, although isPlaying is false.
  EXPECT_EQ(source.voiceCount(), 1);

  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  Frames(1);
  // Two frames before the pause and one after it make 0.375; the ten frames between them count for
  // nothing.
  EXPECT_DOUBLE_EQ(source.time(), 0.375);
  Frames(1);
  EXPECT_FALSE(source.isPlaying());  // the remaining two frames ran out
  EXPECT_EQ(audio.Count(AudioEventKind::Pause), 1);
  EXPECT_EQ(audio.Count(AudioEventKind::Resume), 1);
}

TEST_F(AudioSourceTest, PlaybackEndsAfterTheClipUnlessItLoops) {
  struct Case {
    bool loop;
    bool loopAfterPlay;  // the flag as changed after Play; Play's value rules
    int frames;
    bool playing;
    double time;
  };
  // Time wraps at the clip's length: a looping sound is at 0 after 4 frames and at 0.125 after 5,
  // and 41 frames are ten rounds and one frame. A sound that has ended reports 0. In the rows
  // where the two flags differ, the value at the time of Play decides.
  const Case cases[] = {
      {false, false, 3, true, 0.375}, {false, false, 4, false, 0},  // the clip is 4 frames
      {false, true, 9, false, 0},     {true, true, 4, true, 0},
      {true, true, 5, true, 0.125},   {true, false, 41, true, 0.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "loop " << c.loop << ", frames " << c.frames);
    AudioSource& source = MakeSource("Music", music, c.loop);
    source.Play();
    source.loop = c.loopAfterPlay;
    Frames(c.frames);
    EXPECT_EQ(source.isPlaying(), c.playing);
    EXPECT_DOUBLE_EQ(source.time(), c.time);
    EXPECT_EQ(source.clip, music);
    // Each case makes its own source, and this one must not go on sounding into the next case.
    Destroy(source.gameObject());
  }
}

TEST_F(AudioSourceTest, PlaybackRunsOnRealTimeWhileTheGameIsPaused) {
  AudioSource& source = MakeSource("Music", music);
  source.Play();
  Time::set_timeScale(0);
  Frames(2);
  // With the time scale at 0 the two frames still add 0.25 s, so positions follow unscaled time.
  EXPECT_DOUBLE_EQ(source.time(), 0.25);
}

TEST_F(AudioSourceTest, ListenerPauseFreezesEverySourceAndIsRecorded) {
  AudioSource& source = MakeSource("Music", music);
  source.Play();
  source.PlayOneShot(hit);
  Frames(1);
  AudioListener::set_pause(true);
  AudioListener::set_pause(true);  // no change, nothing sent
  Frames(8);
  // Unlike Pause on the source itself, a paused listener leaves isPlaying true; only the position
  // and the voices stand still.
  EXPECT_TRUE(source.isPlaying());
  EXPECT_DOUBLE_EQ(source.time(), kFrame);
  EXPECT_EQ(source.voiceCount(), 2);

  AudioListener::set_pause(false);
  Frames(1);
  EXPECT_DOUBLE_EQ(source.time(), 0.25);
  // One frame of the hit ran before the listener's pause and one after it.
  EXPECT_EQ(source.voiceCount(), 1);  // hit ran its two frames
  EXPECT_EQ(audio.Count(AudioEventKind::ListenerPause), 1);
  EXPECT_EQ(audio.Count(AudioEventKind::ListenerUnpause), 1);
}

TEST_F(AudioSourceTest, ListenerVolumeIsClampedAndRecorded) {
  const struct {
    float set;
    float expected;
  } cases[] = {{0.25f, 0.25f},
               {2.0f, 1.0f},
               {-1.0f, 0.0f},
               {std::numeric_limits<float>::quiet_NaN(), 0.0f},
               {1.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    // None of the expected values is 0.5, so each case is a real change and must send one event.
    // The Clear after it drops the event of this reset.
    AudioListener::set_volume(0.5f);
    audio.Clear();
    AudioListener::set_volume(c.set);
    // Values are held between 0 and 1, and a NaN, which compares false with everything, must end
    // as 0 and not slip through the limits.
    EXPECT_FLOAT_EQ(AudioListener::volume(), c.expected);
    ASSERT_EQ(audio.Count(AudioEventKind::ListenerVolume), 1);
    EXPECT_FLOAT_EQ(audio.Events().back().volume, c.expected);
  }
  audio.Clear();
  // The last case left the volume at 1, so this sets the same value again and must send nothing.
  AudioListener::set_volume(1.0f);  // unchanged
  EXPECT_TRUE(audio.Events().empty());
}

// Does not use the fixture, which holds a recording of its own and would already have replaced the
// backend.
TEST(AudioRecordingTest, PutsTheListenerAndTheBackendBack) {
  AudioBackend* before = &AudioBackend::Current();
  {
    // Changes the volume and the pause inside the block; leaving it destroys the recording, which
    // must put back both and the former backend. Otherwise one test's pause would freeze the
    // sources of the next.
    AudioRecording recording;
    EXPECT_NE(&AudioBackend::Current(), before);
    AudioListener::set_volume(0.3f);
    AudioListener::set_pause(true);
  }
  EXPECT_EQ(&AudioBackend::Current(), before);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_FALSE(AudioListener::pause());
}

TEST_F(AudioSourceTest, StopDisableAndDestroyLeaveNothingSounding) {
  AudioSource& stopped = MakeSource("Stopped", music, true);
  stopped.Play();
  stopped.PlayOneShot(hit);
  stopped.Stop();
  EXPECT_EQ(stopped.voiceCount(), 0);
  EXPECT_FALSE(stopped.isPlaying());
  EXPECT_DOUBLE_EQ(stopped.time(), 0);
  stopped.Stop();  // nothing left to stop: not sent again

  AudioSource& disabled = MakeSource("Disabled", music, true);
  disabled.Play();
  disabled.set_enabled(false);
  EXPECT_FALSE(disabled.isPlaying());

  AudioSource& destroyed = MakeSource("Destroyed", {}, false);
  destroyed.PlayOneShot(hit);
  // Taken while the source exists, because the last event is checked after it has been destroyed.
  const ObjectId destroyedId = destroyed.Id();
  MakeSource("Silent");  // never played: destroying it sends nothing
  Destroy(destroyed.gameObject());
  Destroy(engine.Find("Silent"));
  // Destroy takes effect at the end of a frame, so one frame must run before the events are read.
  Frames(1);

  std::vector<std::string> stoppedSources;
  for (const AudioEvent& e : audio.Events()) {
    if (e.kind == AudioEventKind::Stop) stoppedSources.push_back(e.source);
  }
  // One Stop for each source that was sounding, in the order they were silenced. The second Stop
  // call and the silent source add none.
  EXPECT_EQ(stoppedSources, (std::vector<std::string>{"Stopped", "Disabled", "Destroyed"}));
  EXPECT_EQ(audio.Events().back().sourceId, destroyedId);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
  GameObject& go = engine.CreateObject("Music");
  // Inactive first, so that the clip is in place when the source is enabled; on an active object
  // it would come too late to play on awake.
  go.SetActive(false);
  auto& source = go.AddComponent<AudioSource>();
  source.clip = music;
  EXPECT_TRUE(audio.Events().empty());
  go.SetActive(true);
  EXPECT_TRUE(source.isPlaying());
  go.SetActive(false);
  go.SetActive(true);
  // One Play for each activation: switching the object off ends the sound, and switching it on
  // starts it again.
  EXPECT_EQ(audio.PlayedClips(), (std::vector<std::string>{"music", "music"}));

  LogCapture log;
  MakeSource("NoClip");  // playOnAwake without a clip is silent
  EXPECT_TRUE(log.Records().empty());
}

TEST_F(AudioSourceTest, RefusedPlaysWarnAndSendNothing) {
  LogCapture log;
  AudioSource& source = MakeSource("Sfx", music);
  source.set_enabled(false);
  source.Play();
  source.PlayOneShot(hit);
  MakeSource("Other").PlayOneShot(AudioClipRef());
  EXPECT_TRUE(audio.Events().empty());
  // The disabled source refuses Play and PlayOneShot with the same words. The missing clip has a
  // message of its own and is not in this count.
  EXPECT_EQ(log.Count("cannot play"), 2);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "AudioSource 'Other': PlayOneShot was called without a clip."));
}

// A LoadContext for records without references.
class NoReferences : public LoadContext {
 public:
  // A clip is looked up by name at once and never put off as a reference to another object, so any
  // call here is a failure.
  void ResolveLater(std::string, std::function<bool(GameObject*)>) override { ADD_FAILURE(); }
};

TEST_F(AudioSourceTest, ClipsAreReadByNameFromSceneFields) {
  NoReferences ctx;
  const ComponentType* type = ComponentRegistry::Find("AudioSource");
  ASSERT_NE(type, nullptr);
  std::vector<std::string> names;
  for (const auto& f : type->fields) names.push_back(f.name);
  // Fixes both the names and the order of the fields that scene files can set.
  EXPECT_EQ(names, (std::vector<std::string>{"clip", "loop", "volume", "playOnAwake"}));

  AudioSource& source = MakeSource("Sfx");
  std::string error;
  EXPECT_TRUE(ReadFields(source, {{"clip", "coin"}, {"loop", true}, {"volume", 0.5}}, ctx, error))
      << error;
  // The name must resolve to the very clip registered in SetUp, not to a copy.
  EXPECT_EQ(source.clip, coin);
  EXPECT_TRUE(ReadFields(source, {{"clip", nullptr}}, ctx, error)) << error;
  // Null is a valid value that clears the clip, unlike an unknown name, which is an error.
  EXPECT_FALSE(source.clip);

  const struct {
    nlohmann::json value;
    const char* message;
  } bad[] = {{"cheer", "clip: unknown audio clip 'cheer'"},
             {7, "clip: an audio clip is written as its name or null"}};
  for (const auto& c : bad) {
    SCOPED_TRACE(c.value.dump());
    error.clear();
    EXPECT_FALSE(ReadFields(source, {{"clip", c.value}}, ctx, error));
    EXPECT_EQ(error, c.message);
  }
  // Writing is the reverse of reading: a clip becomes its name and an empty reference becomes
  // null, so a saved field can be read back.
  EXPECT_EQ(nlohmann::json(coin), "coin");
  EXPECT_EQ(nlohmann::json(AudioClipRef()), nullptr);
}

}  // namespace
}  // namespace dz
