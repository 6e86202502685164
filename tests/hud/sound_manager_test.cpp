/*
 * Checks that the sound manager plays the right clip on the right audio source, and that a missing
 * source or clip gives one warning and no sound. The fixture builds a fully wired manager in a
 * bare engine; a test changes its fields, calls a play method or steps a frame, then reads the
 * recorded audio events and the captured log. Adding the component runs Awake, which settles who
 * the single shared instance is, while Start and its music wait for the next engine step. The last
 * tests cover that instance's handover and the filling of the fields from a scene description.
 */
#include "hud/sound_manager.h"
#include "platform/content/content.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"
#include "support/audio_recording.h"

namespace dz {
namespace {

// These texts are compared with what the manager logs, so a reworded warning there has to be
// changed here too.
constexpr const char* kBackgroundWarning =
    "Sound_Manager: No background audio source or clips assigned.";
constexpr const char* kSfxWarning = "Sound_Manager: Missing SFX AudioSource or AudioClip.";
constexpr const char* kClickWarning = "Sound_Manager: Missing Click AudioSource or AudioClip.";

// Builds a clip in memory, without the clip library. The name fills the first two fields, so tests
// can recognise the clip by the literal they passed in.
AudioClipRef Clip(const char* name, float length = 0.5f) {
  return AudioClipRef(std::make_shared<const AudioClip>(AudioClip{name, name, length, {}}));
}

// Gives each test a fresh engine, recording and log. Nothing steps the engine on its own, so a
// manager stays silent until a test calls a play method or steps a frame.
class SoundManagerTest : public ::testing::Test {
 protected:
  // A manager wired the way the gameplay scene wires it, on sources of its own.
  // The sources exist before the manager wakes, as when a scene is built.
  Sound_Manager& MakeManager(const std::string& name = "SoundManager") {
    GameObject& go = engine.CreateObject(name);
    AudioSource& bg = AddSource(go, "BG");
    AudioSource& click = AddSource(go, "Click");
    AudioSource& sfx = AddSource(go, "Sfx");
    // Awake runs inside this call, before any field below is set. The fields only need to be in
    // place by the first step, when Start reads them, which is why a test can still change them
    // after MakeManager returns.
    auto& manager = go.AddComponent<Sound_Manager>();
    manager.BG_audioSource = bg;
    manager.Click_audioSource = click;
    manager.Player_Sfx_audioSource = sfx;
    manager.BG_Mainmenu_AudioClips = menuMusic;
    manager.BG_AudioClips = {gameMusic};
    manager.Btn_AudioClips = {Clip("open"), Clip("click"), Clip("back")};
    manager.Hit_Sfx = Clip("hit");
    manager.SwingWeapon = Clip("swing");
    manager.GrabSfx = Clip("grab");
    manager.CollectSFX = Clip("coin");
    manager.StealSFX = Clip("steal");
    return manager;
  }
  // Ends a case: the manager and its sources are gone after this frame.
  void Discard(Sound_Manager& manager) {
    // Destroy only marks the object; the step reaches the end of the frame, where it is removed.
    // The caller's reference dangles afterwards.
    Destroy(manager.gameObject());
    engine.Step(1.0 / 60);
  }
  // The source's object name is what the recorded events carry, so it becomes the part before the
  // colon in Played().
  AudioSource& AddSource(GameObject& parent, const char* name) {
    return engine.CreateObject(name, &parent.transform()).AddComponent<AudioSource>();
  }
  // The Play events, as "source:clip" with a trailing "*" for one-shots.
  std::vector<std::string> Played() const {
    // Keeps the order of the events and skips pauses, resumes and stops. Background music reads
    // "BG:game_music", a one-shot hit reads "Sfx:hit*".
    std::vector<std::string> out;
    for (const AudioEvent& e : audio.Events()) {
      if (e.kind == AudioEventKind::Play)
        out.push_back(e.source + ":" + e.clip + (e.oneShot ? "*" : ""));
    }
    return out;
  }

  // Kept as members so that tests can compare a source's clip with the very one the manager was
  // given.
  AudioClipRef menuMusic = Clip("menu_music", 30);
  AudioClipRef gameMusic = Clip("game_music", 30);
  AudioRecording audio;  // declared before the engine: it outlives the sources
  Engine engine;
  LogCapture log;
};

// With playOnStart the music comes from the pool, without it the main-menu clip plays. The third
// case turns looping off and still expects the pool's clip: the loop flag reaches the source but
// does not affect the choice.
TEST_F(SoundManagerTest, SceneStartPlaysThePoolOrTheMainMenuMusic) {
  const struct {
    bool playOnStart;
    bool loopBackground;
    const char* expected;
  } cases[] = {
      {true, true, "game_music"}, {false, true, "menu_music"}, {true, false, "game_music"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // The recording spans the whole test, so without this the size check and Events()[0] would see
    // the previous case.
    audio.Clear();
    Sound_Manager& manager = MakeManager();
    manager.playOnStart = c.playOnStart;
    manager.loopBackground = c.loopBackground;
    engine.Step(1.0 / 60);
    ASSERT_EQ(Played(), (std::vector<std::string>{std::string("BG:") + c.expected}));
    EXPECT_EQ(audio.Events()[0].loop, c.loopBackground);
    EXPECT_TRUE(manager.BG_audioSource->isPlaying());
    engine.Step(1.0 / 60);  // Start runs once
    EXPECT_EQ(Played().size(), 1u);
    Discard(manager);
  }
  // Matches on the shared prefix, so a warning of either kind from any of the three cases fails
  // here.
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "Sound_Manager"));
}

TEST_F(SoundManagerTest, APoolOfOneAlwaysPlaysThatClip) {
  Sound_Manager& manager = MakeManager();
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    // A new seed for each round varies the draw; with one entry every draw has to land on index 0.
    Random::InitState(seed);
    manager.PlayRandomBG_Music();
    EXPECT_EQ(manager.BG_audioSource->clip, gameMusic);
  }
  // The engine is never stepped, so Start adds nothing and the twenty events are exactly the
  // twenty calls. Picking the clip that is already set still starts it again.
  EXPECT_EQ(Played(), std::vector<std::string>(20, "BG:game_music"));
}

TEST_F(SoundManagerTest, APoolPickCanLandOnEveryClip) {
  Sound_Manager& manager = MakeManager();
  manager.BG_AudioClips = {Clip("a"), Clip("b"), Clip("c")};
  // The fixed seed makes the run repeatable. With an even draw from three clips, 200 picks would
  // miss one with a chance of about 2e-35, so a missing name means the index range is wrong.
  Random::InitState(7);
  std::set<std::string> picked;
  for (int i = 0; i < 200; ++i) {
    manager.PlayRandomBG_Music();
    picked.insert(manager.BG_audioSource->clip.name());
  }
  EXPECT_EQ(picked, (std::set<std::string>{"a", "b", "c"}));  // the last index included
}

// Each case removes one thing from a complete manager and names the method that needs it, so the
// warning can have only that cause.
TEST_F(SoundManagerTest, MissingMusicWarnsAndPlaysNothing) {
  const struct {
    const char* name;
    std::function<void(Sound_Manager&)> breakIt;
    void (Sound_Manager::*play)();
  } cases[] = {
      {"empty pool", [](Sound_Manager& m) { m.BG_AudioClips.clear(); },
       &Sound_Manager::PlayRandomBG_Music},
      {"empty pool entry", [](Sound_Manager& m) { m.BG_AudioClips = {AudioClipRef()}; },
       &Sound_Manager::PlayRandomBG_Music},
      {"no source for the pool", [](Sound_Manager& m) { m.BG_audioSource.reset(); },
       &Sound_Manager::PlayRandomBG_Music},
      {"no main-menu clip", [](Sound_Manager& m) { m.BG_Mainmenu_AudioClips = AudioClipRef(); },
       &Sound_Manager::PlayMainmenuBG_Music},
      {"no source for the main menu", [](Sound_Manager& m) { m.BG_audioSource.reset(); },
       &Sound_Manager::PlayMainmenuBG_Music},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sound_Manager& manager = MakeManager();
    c.breakIt(manager);
    // The count of one below must belong to this call alone.
    log.Clear();
    (manager.*c.play)();
    EXPECT_EQ(log.Records().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, kBackgroundWarning));
    // The recording is not cleared between cases, so this also requires that the step in Discard
    // started no music on a manager being destroyed.
    EXPECT_TRUE(Played().empty());
    Discard(manager);
  }
}

TEST_F(SoundManagerTest, StopPauseAndResumeActOnTheBackgroundSource) {
  Sound_Manager& manager = MakeManager();
  manager.PlayMainmenuBG_Music();
  manager.PauseBG_Music();
  EXPECT_TRUE(manager.BG_audioSource->IsPaused());
  manager.ResumeBG_Music();
  EXPECT_TRUE(manager.BG_audioSource->isPlaying());
  manager.StopBG_Music();
  EXPECT_FALSE(manager.BG_audioSource->isPlaying());
  // One event for each call shows that the requests reached the source, beyond the state it
  // reports.
  EXPECT_EQ(audio.Count(AudioEventKind::Pause), 1);
  EXPECT_EQ(audio.Count(AudioEventKind::Resume), 1);
  EXPECT_EQ(audio.Count(AudioEventKind::Stop), 1);

  manager.BG_audioSource.reset();  // without a source they do nothing, quietly
  audio.Clear();
  manager.PauseBG_Music();
  manager.ResumeBG_Music();
  manager.StopBG_Music();
  EXPECT_TRUE(audio.Events().empty());
  // The log was never cleared in this test, so this covers the calls made with a source as well.
  EXPECT_TRUE(log.Records().empty());
}

TEST_F(SoundManagerTest, EachEffectPlaysItsClipOnThePlayerSource) {
  // The trailing "*" is part of the expectation: effects have to be one-shots, which can overlap
  // on their shared source.
  const std::pair<void (Sound_Manager::*)(), const char*> cases[] = {
      {&Sound_Manager::PlayHit_Sfx, "Sfx:hit*"},
      {&Sound_Manager::PlaySwingWeapon_Sfx, "Sfx:swing*"},
      {&Sound_Manager::PlayGrabSfx, "Sfx:grab*"},
      {&Sound_Manager::PlayStealSfx, "Sfx:steal*"},
      {&Sound_Manager::PlayCollectCashSfx, "Sfx:coin*"},
  };
  Sound_Manager& manager = MakeManager();
  for (const auto& [play, expected] : cases) {
    SCOPED_TRACE(expected);
    audio.Clear();
    (manager.*play)();
    EXPECT_EQ(Played(), (std::vector<std::string>{expected}));
  }
}

TEST_F(SoundManagerTest, TwoEffectsInOneFrameBothSound) {
  Sound_Manager& manager = MakeManager();
  // Lets Start play its background music now, so that the clear below drops it and only the three
  // calls remain.
  engine.Step(1.0 / 60);
  audio.Clear();
  manager.PlayCollectCashSfx();
  manager.PlaySFX(manager.CollectSFX);
  manager.PlayClick(manager.ButtonClip(ButtonSound::Click));
  EXPECT_EQ(Played(), (std::vector<std::string>{"Sfx:coin*", "Sfx:coin*", "Click:click*"}));
  EXPECT_EQ(audio.Events()[0].frame, audio.Events()[1].frame);
  // The second coin did not cut off the first. The click is not counted, as it sounds on its own
  // source.
  EXPECT_EQ(manager.Player_Sfx_audioSource->voiceCount(), 2);
}

TEST_F(SoundManagerTest, MissingSourceOrClipWarnsForEffectsAndClicks) {
  enum class Missing { Source, Clip };
  const struct {
    bool click;
    Missing missing;
    const char* warning;
  } cases[] = {{false, Missing::Source, kSfxWarning},
               {false, Missing::Clip, kSfxWarning},
               {true, Missing::Source, kClickWarning},
               {true, Missing::Clip, kClickWarning}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warning);
    // Two cases share each warning text, so the second trace tells them apart.
    SCOPED_TRACE(c.missing == Missing::Source ? "no source" : "no clip");
    Sound_Manager& manager = MakeManager();
    // When the source is the missing part the clip is a real one, so only one of the two causes is
    // tested at a time.
    AudioClipRef clip = c.missing == Missing::Clip ? AudioClipRef() : Clip("x");
    if (c.missing == Missing::Source) {
      (c.click ? manager.Click_audioSource : manager.Player_Sfx_audioSource).reset();
    }
    log.Clear();
    c.click ? manager.PlayClick(clip) : manager.PlaySFX(clip);
    EXPECT_EQ(log.Records().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
    EXPECT_TRUE(Played().empty());
    Discard(manager);
  }
}

TEST_F(SoundManagerTest, AButtonSoundTheSceneDidNotGiveWarnsOnClick) {
  Sound_Manager& manager = MakeManager();
  // Leaves "open" and "click" at indices 0 and 1. Back would be index 2, past the end, and has to
  // come back as an empty clip instead of an out-of-range read.
  manager.Btn_AudioClips.resize(2);
  EXPECT_EQ(manager.ButtonClip(ButtonSound::OpenMode).name(), "open");
  EXPECT_FALSE(manager.ButtonClip(ButtonSound::Back));
  manager.PlayClick(manager.ButtonClip(ButtonSound::Back));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, kClickWarning));
}

TEST_F(SoundManagerTest, ASecondManagerDestroysItselfUntilTheFirstIsGone) {
  Sound_Manager& first = MakeManager("First");
  EXPECT_EQ(Sound_Manager::instance, &first);

  Sound_Manager& second = MakeManager("Second");  // Awake runs as it is added
  // The duplicate is only marked at this point and stays alive until the frame ends, so
  // MakeManager could still finish wiring it.
  EXPECT_TRUE(second.gameObject().IsDestroying());
  EXPECT_EQ(Sound_Manager::instance, &first);
  engine.Step(1.0 / 60);
  EXPECT_EQ(engine.Find("Second"), nullptr);
  EXPECT_EQ(Played(), (std::vector<std::string>{"BG:game_music"}));  // only the first started

  Destroy(first.gameObject());
  engine.Step(1.0 / 60);
  EXPECT_FALSE(Sound_Manager::instance);  // destroyed with its scene: absent

  Sound_Manager& third = MakeManager("Third");
  EXPECT_EQ(Sound_Manager::instance, &third);
  EXPECT_FALSE(third.gameObject().IsDestroying());
}

// A manager on its way out (destroyed this frame, removed at its end) no longer counts, so
// the manager that replaces it in the same frame takes over.
TEST_F(SoundManagerTest, AManagerDestroyedThisFrameGivesWayAtOnce) {
  Sound_Manager& old = MakeManager("Old");
  Destroy(old.gameObject());
  Sound_Manager& replacement = MakeManager("New");
  EXPECT_FALSE(replacement.gameObject().IsDestroying());
  EXPECT_EQ(Sound_Manager::instance, &replacement);
  engine.Step(1.0 / 60);
  // Old is really removed during the step, and its removal must not clear an instance that already
  // points to the replacement.
  EXPECT_EQ(Sound_Manager::instance, &replacement);
}

// Resolves object paths once the description has been read, as the scene loader does.
class PathResolver : public LoadContext {
 public:
  explicit PathResolver(Engine& engine) : engine_(engine) {}
  void ResolveLater(std::string path, std::function<bool(GameObject*)> assign) override {
    pending_.emplace_back(std::move(path), std::move(assign));
  }
  // Call this after the objects exist. The list is not emptied, so a second call would run the
  // same assignments again.
  bool ResolveAll() {
    bool ok = true;
    // The assignment stands before "&& ok" so that it still runs after an earlier failure. An
    // unknown path passes null, and the callback's result decides whether that counts as a
    // failure.
    for (auto& [path, assign] : pending_) ok = assign(engine_.Find(path)) && ok;
    return ok;
  }

 private:
  Engine& engine_;
  std::vector<std::pair<std::string, std::function<bool(GameObject*)>>> pending_;
};

TEST_F(SoundManagerTest, ASceneSetsEveryFieldByNameAndPath) {
  ASSERT_TRUE(
      AudioClips::Load(ContentPaths::BuiltIn() / "audio" / "clips.json"));
  const ComponentType* type = ComponentRegistry::Find("Sound_Manager");
  ASSERT_NE(type, nullptr);
  std::vector<std::string> names;
  for (const auto& f : type->fields) names.push_back(f.name);
  // The comparison is ordered: adding, renaming or moving a registered field fails here, a
  // reminder to extend the description below, which sets all seventeen.
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "BG_audioSource", "Click_audioSource", "BG_Mainmenu_AudioClips", "BG_AudioClips",
                "Btn_AudioClips", "loopBackground", "playOnStart", "Player_Sfx_audioSource",
                "Hit_Sfx", "SwingWeapon", "GrabSfx", "CollectSFX", "StealSFX", "PurchaseSfx",
                "PlaceSfx", "SellSfx", "StolenSfx"}));

  GameObject& root = engine.CreateObject("Sound");
  AddSource(root, "Music");
  AddSource(root, "Buttons");
  AddSource(root, "Player");
  auto& manager = root.AddComponent<Sound_Manager>();
  // Sources are given as object paths and clips as library names. The null for StealSFX stands for
  // a clip left out on purpose and must read as an empty one, not as an error.
  const nlohmann::json description = {{"BG_audioSource", "Sound/Music"},
                                      {"Click_audioSource", "Sound/Buttons"},
                                      {"Player_Sfx_audioSource", "Sound/Player"},
                                      {"BG_Mainmenu_AudioClips", "music_a"},
                                      {"BG_AudioClips", {"music_a", "music_b"}},
                                      {"Btn_AudioClips", {"click", "click", "click"}},
                                      {"loopBackground", false},
                                      {"playOnStart", false},
                                      {"Hit_Sfx", "hit"},
                                      {"SwingWeapon", "swing"},
                                      {"GrabSfx", "grab"},
                                      {"CollectSFX", "coin"},
                                      {"StealSFX", nullptr},
                                      {"PurchaseSfx", "coin"},
                                      {"PlaceSfx", "grab"},
                                      {"SellSfx", "coin"},
                                      {"StolenSfx", "hit"}};
  PathResolver resolver(engine);
  std::string error;
  // Clip names are looked up during this call, but source paths only join the resolver's queue, so
  // the source fields must not be used before ResolveAll.
  ASSERT_TRUE(ReadFields(manager, description, resolver, error)) << error;
  ASSERT_TRUE(resolver.ResolveAll());
  EXPECT_EQ(manager.BG_audioSource->name(), "Music");
  EXPECT_EQ(manager.Player_Sfx_audioSource->name(), "Player");
  EXPECT_EQ(manager.BG_AudioClips.size(), 2u);
  EXPECT_EQ(manager.BG_AudioClips[1].name(), "music_b");
  EXPECT_EQ(manager.CollectSFX.name(), "coin");
  EXPECT_FALSE(manager.StealSFX);
  EXPECT_EQ(manager.PlaceSfx.name(), "grab");
  EXPECT_EQ(manager.StolenSfx.name(), "hit");
  EXPECT_FALSE(manager.loopBackground);

  error.clear();
  // The first name is known and the second is not, so the message has to give the field and the
  // zero-based position, [1].
  EXPECT_FALSE(ReadFields(manager, {{"BG_AudioClips", {"music_a", "jingle"}}}, resolver, error));
  EXPECT_EQ(error, "BG_AudioClips: [1] unknown audio clip 'jingle'");
}

}  // namespace
}  // namespace dz
