// The character carousel, the chosen character in the gameplay scene, the backpack's weapon
// in the player's hands and the respawn flow, on the shipped scenes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "economy/game_manager.h"
#include "flow/backpack_manager.h"
#include "flow/character_manager.h"
#include "flow/character_selection.h"
#include "flow/menu_test_scene.h"
#include "flow/rewarded_test_ads.h"
#include "platform/content/assets.h"
#include "platform/content/content.h"
#include "platform/physics/character_controller.h"
#include "platform/render/character_look.h"
#include "platform/ui/model_preview.h"
#include "platform/storage/prefs.h"
#include "player/character_weapons.h"
#include "player/third_person_controller.h"

namespace dz {
namespace {

using test::InstantRewards;

TEST(CharacterSelectionTest, StepsWrapAroundAndTheMenuStartsOnTheFirst) {
  test::ShippedGame game{"MainMenu", {{"ActivePlayer", 2}}};
  game.Object("Canvas/CharacterSelection").SetActive(true);
  game.RunFor(0.05);
  auto& carousel = game.Get<CharacterSelection>("Canvas/CharacterSelection");
  EXPECT_EQ(Prefs::GetInt("ActivePlayer", -1), 0);  // reset when the panel first opens
  ASSERT_EQ(carousel.GetCharacterCount(), 3);
  const struct {
    const char* button;
    int index;
  } steps[] = {{"PreviousButton", 2}, {"NextItemButton", 0}, {"NextItemButton", 1},
               {"NextItemButton", 2}, {"NextItemButton", 0}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.button);
    ASSERT_TRUE(game.Click(std::string("Canvas/CharacterSelection/") + s.button));
    EXPECT_EQ(carousel.GetCurrentCharacterIndex(), s.index);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(game.IsShown("Canvas/CharacterSelection/Items/Item" + std::to_string(i)), i == s.index);
  }
  EXPECT_EQ(Prefs::GetInt("ActivePlayer", -1), 0);  // stepping stores nothing
}

// Each card of the carousel shows the character the gameplay scene gives the player for it:
// the preview's template has that character's look.
TEST(CharacterSelectionTest, EachCardShowsTheCharacterTheGameChoosesForIt) {
  struct Look {
    float height, build, headSize, stride;
    Color skin, shirt, pants, shoes, hatColor;
    CharacterHat hat;
    bool operator==(const Look&) const = default;
  };
  const auto lookOf = [](const CharacterLook& l) {
    return Look{l.height, l.build, l.headSize, l.stride, l.skin, l.shirt, l.pants, l.shoes, l.hatColor, l.hat};
  };
  std::vector<Look> shown;
  {
    test::ShippedGame menu{"MainMenu"};
    const ContentLibrary* library = menu.engine().FindService<AssetLoader>()->library();
    for (int i = 0; i < 3; ++i) {
      const auto& preview =
          menu.Get<ModelPreview>("Canvas/CharacterSelection/Items/Item" + std::to_string(i) + "/Model");
      const GameObject* model = library->FindTemplate(preview.model);
      ASSERT_NE(model, nullptr) << preview.model;
      ASSERT_NE(model->GetComponent<CharacterLook>(), nullptr) << preview.model;
      shown.push_back(lookOf(*model->GetComponent<CharacterLook>()));
    }
  }
  for (int chosen = 0; chosen < 3; ++chosen) {
    SCOPED_TRACE(chosen);
    test::ShippedGame game{"GamePlay", {{"ActivePlayer", chosen}}};
    game.RunFor(0.1);
    const auto& models = CharacterManager::Instance->ActivePlayers;
    ASSERT_EQ(models.size(), 3u);
    const CharacterLook* look = models[chosen]->gameObject().GetComponent<CharacterLook>();
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(lookOf(*look) == shown[chosen]);
  }
}

// The stored choice decides the model shown, the controller's animator and its weapon set;
// the backpack's weapon (the first, on a fresh install) is in that set's hands.
TEST(CharacterManagerTest, TheChosenCharacterBringsItsAnimatorAndWeaponSet) {
  for (int chosen = 0; chosen < 3; ++chosen) {
    SCOPED_TRACE(chosen);
    test::ShippedGame game{"GamePlay", {{"ActivePlayer", chosen}}};
    game.RunFor(0.1);
    auto& controller = game.Get<ThirdPersonController>("Player");
    const auto& models = CharacterManager::Instance->ActivePlayers;
    ASSERT_EQ(models.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(models[i]->gameObject().activeSelf(), i == chosen) << i;
    GameObject& model = models[chosen]->gameObject();
    EXPECT_EQ(&model.transform().parent()->gameObject(), &game.Object("Player"));
    EXPECT_EQ(controller.animator.get(), models[chosen].get());
    CharacterWeapons* weapons = controller.CharacterWeapons.get();
    ASSERT_NE(weapons, nullptr);
    EXPECT_EQ(weapons, model.GetComponentInParent<CharacterWeapons>());
    Transform* bat = model.transform().Find("Hands/Bat");
    Transform* sword = model.transform().Find("Hands/Sword");
    ASSERT_TRUE(bat && sword);
    EXPECT_TRUE(bat->gameObject().activeInHierarchy());
    EXPECT_FALSE(sword->gameObject().activeInHierarchy());
    EXPECT_EQ(weapons->CurrentWeapon.get(), bat->gameObject().GetComponent<WeaponDamageHandler>());
    EXPECT_TRUE(game.IsShown("Canvas/PlayerControls/AttackButton"));
  }
}

// Two videos unlock the sword; it is then the weapon in the player's hands and the stored
// choice, and a later run starts with it.
TEST(BackPackTest, AWeaponUnlockedByVideosIsTheOneThePlayerAttacksWith) {
  InstantRewards rewards;
  {
    test::ShippedGame game{"GamePlay"};
    game.RunFor(0.1);
    auto& backpack = game.Get<BackPackManager>("Canvas");
    ASSERT_EQ(backpack.Weapons.size(), 2u);
    EXPECT_TRUE(backpack.Weapons[0].IsUnlocked());  // the start counted one video for the bat
    ASSERT_TRUE(game.Click("Canvas/BackPackButton"));
    game.RunFor(0.5);
    ASSERT_TRUE(game.Click("Canvas/BackPackPanel/Content/Slot_sword"));  // locked: stays bat
    EXPECT_EQ(backpack.CurrentSelectedWeapon, 0);
    ASSERT_TRUE(game.Click("Canvas/BackPackPanel/Content/Slot_sword/Locked/WatchButton"));
    EXPECT_EQ(rewards.last, "weapon_selection");
    EXPECT_EQ(game.Get<Text>("Canvas/BackPackPanel/Content/Slot_sword/Locked/Videos").text, " 1/2");
    EXPECT_EQ(backpack.CurrentSelectedWeapon, 0);
    ASSERT_TRUE(game.Click("Canvas/BackPackPanel/Content/Slot_sword/Locked/WatchButton"));
    EXPECT_EQ(backpack.CurrentSelectedWeapon, 1);
    EXPECT_TRUE(game.IsShown("Canvas/BackPackPanel/Content/Slot_sword/Selected"));
    EXPECT_FALSE(game.IsShown("Canvas/BackPackPanel/Content/Slot_bat/Selected"));
    EXPECT_EQ(Prefs::GetInt("Weapon_sword_Unlocked"), 1);
    EXPECT_EQ(Prefs::GetInt("CurrentSelectedWeapon"), 1);
    EXPECT_EQ(Prefs::GetInt("Weapon_sword_VideosWatched"), 2);
  }
  test::ShippedGame later{"GamePlay", {{"Weapon_sword_Unlocked", 1}, {"CurrentSelectedWeapon", 1}}};
  later.RunFor(0.1);
  CharacterWeapons* weapons = later.Get<ThirdPersonController>("Player").CharacterWeapons.get();
  ASSERT_NE(weapons, nullptr);
  EXPECT_TRUE(later.IsShown("Player/Model/Hands/Sword"));
  EXPECT_FALSE(later.IsShown("Player/Model/Hands/Bat"));
  EXPECT_EQ(weapons->CurrentWeapon.get(), &later.Get<WeaponDamageHandler>("Player/Model/Hands/Sword"));
  EXPECT_TRUE(later.IsShown("Canvas/PlayerControls/AttackButton"));
}

// The respawn button's video switches the player's body off; a second later the player
// stands at the respawn point with its body on and the button hidden.
TEST(RespawnTest, TheRewardedRespawnMovesThePlayerAndSwitchesItsBodyBackOn) {
  InstantRewards rewards;
  test::ShippedGame game{"GamePlay"};
  game.RunFor(0.1);
  GameObject& player = game.Object("Player");
  player.transform().set_position({30, 0.1f, -20});
  game.Object("Canvas/RespawnButton").SetActive(true);
  ASSERT_TRUE(game.Click("Canvas/RespawnButton"));
  EXPECT_EQ(rewards.last, "player_respawn");
  auto& body = game.Get<CharacterController>("Player");
  EXPECT_FALSE(body.enabled());
  game.RunFor(1.1);
  EXPECT_TRUE(body.enabled());
  const Vec3 at = player.transform().position();
  const Vec3 point = game.Object("RespawnPoint").transform().position();
  EXPECT_NEAR(at.x, point.x, 0.3f);
  EXPECT_NEAR(at.z, point.z, 0.3f);
  EXPECT_FALSE(game.IsShown("Canvas/RespawnButton"));
}

}  // namespace
}  // namespace dz
