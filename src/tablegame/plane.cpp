/*
 * Holds one tile's hidden content, a bomb or a chip, and shows it when the tile is revealed.
 * InitializeChip and PlaceBomb create the models beforehand, Reveal picks between them by hasBomb
 * and reports the result to the table game, and ClearBomb returns the tile to its unbombed,
 * unrevealed state. Which chip is used comes from the stored preferences.
 */
#include "tablegame/plane.h"

#include <fmt/format.h>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/foundation/log.h"
#include "platform/render/renderer.h"
#include "platform/storage/prefs.h"
#include "tablegame/board_manager.h"
#include "tablegame/shown.h"

namespace dz {
namespace {

void DestroyChildren(const Ref<Transform>& parent) {
  Transform* p = parent.get();
  if (!p) return;
  // The index moves on while the count is read afresh, so this relies on Destroy leaving the child
  // in place until the loop is done.
  for (int i = 0; i < p->childCount(); ++i) Destroy(&p->GetChild(i)->gameObject());
}

// A template's copy by index, or nullptr when the index is outside the list.
GameObject* TemplateAt(const std::vector<Ref<GameObject>>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)].get();
}

}  // namespace

GameObject* Plane::PlaceBomb() {
  // Set before the prefab check, so a tile without a bomb model still counts as bombed; callers
  // must then accept a null bomb.
  hasBomb = true;
  GameObject* prefab = bombPrefab.get();
  if (!prefab) return nullptr;
  GameObject* bomb = Instantiate(*prefab, transform().position(), transform().rotation(), &transform());
  bomb->SetActive(true);
  bombObj = Ref<GameObject>(bomb);
  return bomb;
}

void Plane::Reveal(bool /*isPlayer*/) {
  isRevealed = true;
  if (BoardManager* game = BoardManager::Instance.get()) game->NotifyTileResult(hasBomb);
  SetShown(fx, false);
  // A bomb that HideBombs or the random placement switched off becomes visible again here; on a
  // bombed tile the chip is not shown.
  SetShown(hasBomb ? bombObj : chipObj, true);
}

void Plane::InitializeChip() {
  ClearAllChips();
  // One flag picks the id's key, the parent and the model list together. With the flag at 1 and a
  // rewarded id of 2 the tile gets RewardedChips[2] under Rewardedparent; an unset id counts as 0.
  const bool rewarded = Prefs::GetInt(kIsRewardedChipKey, 0) == 1;
  const int id = rewarded ? Prefs::GetInt(kRewardedChipKey, 0) : Prefs::GetInt(kActiveChipKey, 0);
  Transform* parent = (rewarded ? Rewardedparent : chipsparent).get();
  GameObject* model = TemplateAt(rewarded ? RewardedChips : ActiveChips, id);
  if (!model) {
    // A chip id outside the lists would index past them; the tile stays without a chip
    // (a reveal then shows nothing but the spent tile).
    Log::Error(fmt::format("❌ Chip ID {} has no model on {}", id, name()));
  } else {
    GameObject* chip = Instantiate(*model, parent ? parent : &transform());
    chip->SetActive(false);
    chipObj = Ref<GameObject>(chip);
  }
  SetShown(fx, true);
  Log::Message(fmt::format("🚀 Chip Initialized → ID:{} | Rewarded:{}", id, rewarded ? "True" : "False"));
}

void Plane::ClearAllChips() {
  DestroyChildren(chipsparent);
  DestroyChildren(Rewardedparent);
}

void Plane::MarkOwnBomb(bool marked) {
  MeshRenderer* look = GetComponent<MeshRenderer>();
  // Marking twice would save the tint as the unmarked colour and lose the real one, so an
  // unchanged mark does nothing.
  if (marked == markedOwnBomb_ || !look || look->materials.empty()) return;
  Color& color = look->materials.front().color;
  if (marked) unmarkedColor_ = color;
  color = marked ? kOwnBombTint : unmarkedColor_;
  markedOwnBomb_ = marked;
}

void Plane::ClearBomb() {
  MarkOwnBomb(false);
  if (GameObject* bomb = bombObj.get()) Destroy(bomb);
  bombObj.reset();
  hasBomb = false;
  isRevealed = false;
  // The chip model is kept; InitializeChip replaces it and shows fx again.
  SetShown(fx, false);
}

void Plane::PlayAITapFX() {
  GameObject* prefab = aiTapFXPrefab.get();
  if (!prefab) {
    Log::Warning("⚠️ AI Tap FX missing on " + name());
    return;
  }
  GameObject* effect = Instantiate(*prefab, transform().position(), transform().rotation(), &transform());
  effect->SetActive(true);
  Destroy(effect, kTapFxSeconds);
  Log::Message("✨ AI Tap FX played on " + name());
}

void Plane::PlayRevealSound(const AudioClipRef& clip) {
  AudioSource* source = RevealAudioSource.get();
  if (!clip || !source) {
    Log::Warning("Sound_Manager: Missing SFX AudioSource or AudioClip.");
    return;
  }
  source->PlayOneShot(clip);
}

void Plane::Fields(FieldList<Plane>& f) {
  f("ActiveChips", &Plane::ActiveChips)("chipsparent", &Plane::chipsparent)(
      "RewardedChips", &Plane::RewardedChips)("Rewardedparent", &Plane::Rewardedparent)("hasBomb", &Plane::hasBomb)(
      "isRevealed", &Plane::isRevealed)("bombPrefab", &Plane::bombPrefab)("chipPrefab", &Plane::chipPrefab)(
      "RevealAudioSource", &Plane::RevealAudioSource)("chipSound", &Plane::chipSound)("bombSound", &Plane::bombSound)(
      "bombObj", &Plane::bombObj)("chipObj", &Plane::chipObj)("aiTapFXPrefab", &Plane::aiTapFXPrefab)("fx", &Plane::fx);
}

DZ_REGISTER_COMPONENT(Plane);

}  // namespace dz
