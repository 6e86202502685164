// Sound_Manager: the one place that plays background music, button clicks and the player's
// effects. Each scene that needs sound holds one; other components reach it through the
// static `instance`. Sound on/off is not kept here: the settings panel pauses the whole
// output through AudioListener.
//
// Missing sources or clips never stop the game: the operation logs its warning and does
// nothing.
#pragma once

#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "hud/hud_action.h"

namespace dz {

// What each element of Btn_AudioClips is for.
enum class ButtonSound { OpenMode = 0, Click = 1, Back = 2 };

class Sound_Manager : public Component {
 public:
  // Scene-supplied sources and clips; the two flags default to true.
  Ref<AudioSource> BG_audioSource;           // background music
  Ref<AudioSource> Click_audioSource;        // button clicks
  AudioClipRef BG_Mainmenu_AudioClips;       // the main-menu music
  std::vector<AudioClipRef> BG_AudioClips;   // the gameplay music pool
  std::vector<AudioClipRef> Btn_AudioClips;  // indexed by ButtonSound
  bool loopBackground = true;                // background music loops
  bool playOnStart = true;  // at start: a gameplay pool pick (true) or the main-menu music
  Ref<AudioSource> Player_Sfx_audioSource;  // the player's effects
  AudioClipRef Hit_Sfx;
  AudioClipRef SwingWeapon;
  AudioClipRef GrabSfx;
  AudioClipRef CollectSFX;
  AudioClipRef StealSFX;     // the player's own theft
  AudioClipRef PurchaseSfx;  // the actions' sounds (PlayActionSfx); StealSFX is the theft's
  AudioClipRef PlaceSfx;
  AudioClipRef SellSfx;
  AudioClipRef StolenSfx;  // a rival's theft from the player's base

  // The live manager; empty when none is, including once its scene has been unloaded.
  static inline Ref<Sound_Manager> instance;

  // Becomes `instance`, or destroys its own object when a live manager already is.
  void Awake() override;
  // Plays the scene-start music: PlayRandomBG_Music or PlayMainmenuBG_Music by playOnStart.
  void Start() override;

  // A clip picked uniformly from BG_AudioClips, looped by loopBackground.
  void PlayRandomBG_Music();
  void PlayMainmenuBG_Music();
  void StopBG_Music();
  void PauseBG_Music();
  void ResumeBG_Music();

  // Each plays its clip through PlaySFX; bound from scenes (widgets, animation events).
  void PlayHit_Sfx();
  void PlaySwingWeapon_Sfx();
  void PlayGrabSfx();
  void PlayStealSfx();
  void PlayCollectCashSfx();
  // The sound of one of the HUD's actions, through PlaySFX.
  void PlayActionSfx(HudAction action);
  const AudioClipRef& ActionClip(HudAction action) const;

  // One effect on Player_Sfx_audioSource, overlapping whatever it plays.
  void PlaySFX(const AudioClipRef& clip);
  // One click on Click_audioSource; callers pass an element of Btn_AudioClips.
  void PlayClick(const AudioClipRef& clip);

  // The element of Btn_AudioClips for `sound`, or an empty clip when the scene gave fewer
  // (PlayClick then warns rather than the caller reading past the end).
  AudioClipRef ButtonClip(ButtonSound sound) const;

  static void Fields(FieldList<Sound_Manager>& f);

 private:
  // Sets `music` on BG_audioSource with loopBackground and plays it; warns when either is
  // missing.
  void PlayBackground(const AudioClipRef& music);
};

}  // namespace dz
