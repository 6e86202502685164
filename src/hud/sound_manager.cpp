/*
 * Keeps one live manager and routes its sounds down two paths. Background music goes through
 * PlayBackground, which replaces the clip on its source and restarts it, while effects and clicks
 * go through PlayOnce, which layers a single shot on theirs. Both check the source and clip first,
 * so callers can pass an unassigned clip and get a warning instead of a sound. Awake settles which
 * manager is the instance, and Start picks the opening music.
 */
#include "hud/sound_manager.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"

namespace dz {
namespace {

constexpr const char* kNoBackgroundWarning =
    "Sound_Manager: No background audio source or clips assigned.";
constexpr const char* kNoSfxWarning = "Sound_Manager: Missing SFX AudioSource or AudioClip.";
constexpr const char* kNoClickWarning = "Sound_Manager: Missing Click AudioSource or AudioClip.";

// A manager whose object is marked for destruction is on its way out: it no longer counts.
bool IsLive(const Sound_Manager* manager) {
  // The null test comes first because `instance` is empty until a manager has woken.
  return manager && !manager->gameObject().IsDestroying();
}

// Plays `clip` once on `source`, or logs `warning` when either is missing.
void PlayOnce(const Ref<AudioSource>& source, const AudioClipRef& clip, const char* warning) {
  AudioSource* player = source.get();
  if (!player || !clip) {
    Log::Warning(warning);
    return;
  }
  player->PlayOneShot(clip);
}

}  // namespace

void Sound_Manager::Awake() {
  Sound_Manager* current = instance.get();
  // The first live manager keeps its place, and the newcomer removes its whole game object, not
  // just this component. A manager already being destroyed does not block its successor, which
  // matters when one scene replaces another.
  if (current != this && IsLive(current)) {
    Destroy(gameObject());
    return;
  }
  instance = Ref<Sound_Manager>(this);
}

void Sound_Manager::Start() {
  if (playOnStart) {
    PlayRandomBG_Music();
  } else {
    PlayMainmenuBG_Music();
  }
}

void Sound_Manager::PlayRandomBG_Music() {
  // An empty pool has to be caught before the draw, since no index would be valid. With four clips
  // the draw must give 0 to 3, so the code relies on Range leaving out its upper bound.
  if (!BG_audioSource || BG_AudioClips.empty()) {
    Log::Warning(kNoBackgroundWarning);
    return;
  }
  const int index = Random::Range(0, static_cast<int>(BG_AudioClips.size()));
  PlayBackground(BG_AudioClips[static_cast<size_t>(index)]);
}

void Sound_Manager::PlayMainmenuBG_Music() { PlayBackground(BG_Mainmenu_AudioClips); }

void Sound_Manager::PlayBackground(const AudioClipRef& music) {
  AudioSource* source = BG_audioSource.get();
  // A pool entry the scene left empty counts as no clip assigned.
  if (!source || !music) {
    Log::Warning(kNoBackgroundWarning);
    return;
  }
  // The clip and loop flag are set before Play so that they apply to this playback. The flag is
  // read each time, so changing loopBackground takes effect with the next track.
  source->clip = music;
  source->loop = loopBackground;
  source->Play();
}

void Sound_Manager::StopBG_Music() {
  if (AudioSource* source = BG_audioSource.get()) source->Stop();
}

void Sound_Manager::PauseBG_Music() {
  if (AudioSource* source = BG_audioSource.get()) source->Pause();
}

void Sound_Manager::ResumeBG_Music() {
  if (AudioSource* source = BG_audioSource.get()) source->UnPause();
}

void Sound_Manager::PlayHit_Sfx() { PlaySFX(Hit_Sfx); }
void Sound_Manager::PlaySwingWeapon_Sfx() { PlaySFX(SwingWeapon); }
void Sound_Manager::PlayGrabSfx() { PlaySFX(GrabSfx); }
void Sound_Manager::PlayStealSfx() { PlaySFX(StealSFX); }
void Sound_Manager::PlayCollectCashSfx() { PlaySFX(CollectSFX); }

// Returns a reference to the manager's own field, so it is valid only as long as the manager. A
// new HudAction needs its own case here, or it falls through to the purchase sound.
const AudioClipRef& Sound_Manager::ActionClip(HudAction action) const {
  switch (action) {
    case HudAction::Purchase: return PurchaseSfx;
    case HudAction::Placement: return PlaceSfx;
    case HudAction::Sale: return SellSfx;
    // Shares its clip with PlayStealSfx, so calling both for one theft would play the sound twice.
    case HudAction::Theft: return StealSFX;
    case HudAction::TheftFromPlayer: return StolenSfx;
  }
  return PurchaseSfx;  // not reached: every action is listed
}

void Sound_Manager::PlayActionSfx(HudAction action) { PlaySFX(ActionClip(action)); }

void Sound_Manager::PlaySFX(const AudioClipRef& clip) {
  PlayOnce(Player_Sfx_audioSource, clip, kNoSfxWarning);
}

void Sound_Manager::PlayClick(const AudioClipRef& clip) {
  PlayOnce(Click_audioSource, clip, kNoClickWarning);
}

AudioClipRef Sound_Manager::ButtonClip(ButtonSound sound) const {
  // The unsigned cast lets one comparison cover both ends, as a negative value would become a huge
  // index. With two clips assigned, Back (2) fails the test and yields an empty clip.
  const auto index = static_cast<size_t>(sound);
  return index < Btn_AudioClips.size() ? Btn_AudioClips[index] : AudioClipRef();
}

void Sound_Manager::Fields(FieldList<Sound_Manager>& f) {
  f("BG_audioSource", &Sound_Manager::BG_audioSource)("Click_audioSource",
                                                      &Sound_Manager::Click_audioSource)(
      "BG_Mainmenu_AudioClips", &Sound_Manager::BG_Mainmenu_AudioClips)(
      "BG_AudioClips", &Sound_Manager::BG_AudioClips)("Btn_AudioClips",
                                                      &Sound_Manager::Btn_AudioClips)(
      "loopBackground", &Sound_Manager::loopBackground)("playOnStart", &Sound_Manager::playOnStart)(
      "Player_Sfx_audioSource", &Sound_Manager::Player_Sfx_audioSource)(
      "Hit_Sfx", &Sound_Manager::Hit_Sfx)("SwingWeapon", &Sound_Manager::SwingWeapon)(
      "GrabSfx", &Sound_Manager::GrabSfx)("CollectSFX", &Sound_Manager::CollectSFX)(
      "StealSFX", &Sound_Manager::StealSFX)("PurchaseSfx", &Sound_Manager::PurchaseSfx)(
      "PlaceSfx", &Sound_Manager::PlaceSfx)("SellSfx", &Sound_Manager::SellSfx)(
      "StolenSfx", &Sound_Manager::StolenSfx);
}

DZ_REGISTER_COMPONENT(Sound_Manager);

}  // namespace dz
