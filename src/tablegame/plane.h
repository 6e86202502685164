// Plane: one chip tile of a table's board. It may hide a bomb (placed during trap making),
// holds the hidden chip model created for the round, and shows the bomb or the chip when
// revealed. Its idle effect runs while the tile can still be played.
#pragma once

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"

namespace dz {

class Plane : public Component {
 public:
  static constexpr const char* kActiveChipKey = "ActiveChip";
  static constexpr const char* kIsRewardedChipKey = "IsRewardedChip";
  static constexpr const char* kRewardedChipKey = "RewardedChip";
  static constexpr float kTapFxSeconds = 1;

  std::vector<Ref<GameObject>> ActiveChips;  // templates, by chosen chip id
  Ref<Transform> chipsparent;
  std::vector<Ref<GameObject>> RewardedChips;  // templates, by rewarded chip id
  Ref<Transform> Rewardedparent;
  bool hasBomb = false;
  bool isRevealed = false;
  Ref<GameObject> bombPrefab;
  Ref<GameObject> chipPrefab;  // set by the table templates; the chips come from the lists above
  Ref<AudioSource> RevealAudioSource;
  AudioClipRef chipSound;
  AudioClipRef bombSound;
  Ref<GameObject> bombObj;
  Ref<GameObject> chipObj;
  Ref<GameObject> aiTapFXPrefab;
  Ref<GameObject> fx;  // carries a ParticleEffect

  // Hides a bomb here: a copy of bombPrefab at the tile, as its child. Returns the copy
  // (nullptr without a template; the tile still counts as armed).
  GameObject* PlaceBomb();
  // Marks the tile revealed, reports the result to the game before anything shows, then
  // shows the bomb or the chip.
  void Reveal(bool isPlayer);
  // Creates the hidden chip of the chosen (or rewarded) chip id and restarts the effect.
  void InitializeChip();
  void ClearAllChips();
  // Back to idle: no bomb, not revealed, effect hidden.
  void ClearBomb();
  // Tints the tile while it hides one of the player's own bombs, so the player sees where
  // they are through the round; only the player's board is ever marked.
  void MarkOwnBomb(bool marked);
  bool IsMarkedOwnBomb() const { return markedOwnBomb_; }
  static constexpr Color kOwnBombTint{0.94f, 0.45f, 0.40f, 1};
  void PlayAITapFX();
  void PlayChipSfx() { PlayRevealSound(chipSound); }
  void PlayBombSfx() { PlayRevealSound(bombSound); }

  static void Fields(FieldList<Plane>& f);

 private:
  bool markedOwnBomb_ = false;
  Color unmarkedColor_;  // the tile's authored colour, put back when the mark goes
  void PlayRevealSound(const AudioClipRef& clip);
};

}  // namespace dz
