/*
 * Checks how a character's weapon set shows one weapon at a time, drives the attack button and
 * counts swings. The fixture builds a canvas with a UI handler and a button, then each test adds
 * characters with three weapons and calls the set directly. Only the rival test steps the engine,
 * because it checks what happens at start. Results are read back from the weapons' active flags,
 * the button's flag and the set's current weapon.
 */
#include "player/character_weapons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/ui_handler.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"

namespace dz {
namespace {

class CharacterWeaponsTest : public ::testing::Test {
 protected:
  CharacterWeaponsTest() {
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<UI_Handler>();
    attackButton = &engine.CreateObject("Attack", &canvas.transform());
    attackButton->AddComponent<Button>();
    // The handler must already be reachable through Instance here, so its component is added
    // before this line.
    UI_Handler::Instance->PlayerAttack_Btn = attackButton->GetComponent<Button>();
  }

  // A character holding three weapons, all shown until a choice is made.
  CharacterWeapons& Character(const std::string& name, bool isPlayer, int selected = 0) {
    GameObject& go = engine.CreateObject(name);
    auto& set = go.AddComponent<CharacterWeapons>();
    set.Isplayer = isPlayer;
    set.Selectedweapon = selected;
    for (int k = 0; k < 3; ++k) {
      GameObject& weapon =
          engine.CreateObject(name + "Weapon" + std::to_string(k), &go.transform());
      weapon.AddComponent<WeaponDamageHandler>();
      set.Weapons.push_back(Ref<GameObject>(weapon));
    }
    return set;
  }
  static std::vector<bool> Shown(const CharacterWeapons& set) {
    std::vector<bool> shown;
    for (const auto& w : set.Weapons) shown.push_back(w->activeSelf());
    return shown;
  }
  // Gives the pointer that CurrentWeapon is compared with; k must be 0 to 2, as the index is not
  // checked.
  static WeaponDamageHandler* HandlerOf(const CharacterWeapons& set, int k) {
    return set.Weapons[static_cast<size_t>(k)]->GetComponent<WeaponDamageHandler>();
  }

  Engine engine;
  GameObject* attackButton = nullptr;
};

TEST_F(CharacterWeaponsTest, AValidIndexShowsThatWeaponAloneAndTheAttackButton) {
  CharacterWeapons& set = Character("Player", true);
  for (int k = 0; k < 3; ++k) {
    // Hidden again before each pass, so a button left on by the previous index cannot satisfy the
    // check below.
    attackButton->SetActive(false);
    set.EnableSelectedWeapon(k);
    std::vector<bool> expected(3, false);
    expected[static_cast<size_t>(k)] = true;
    EXPECT_EQ(Shown(set), expected) << k;
    EXPECT_TRUE(attackButton->activeSelf()) << k;
    EXPECT_EQ(set.CurrentWeapon.get(), HandlerOf(set, k)) << k;
  }
}

TEST_F(CharacterWeaponsTest, AnIndexOutsideTheListShowsNothingAndKeepsTheCurrentWeapon) {
  CharacterWeapons& set = Character("Player", true);
  set.EnableSelectedWeapon(1);
  // The nearest indices on either side of the valid range 0 to 2.
  for (int index : {-1, 3}) {
    set.EnableSelectedWeapon(index);
    EXPECT_EQ(Shown(set), std::vector<bool>(3, false)) << index;
    EXPECT_FALSE(attackButton->activeSelf()) << index;
    EXPECT_EQ(set.CurrentWeapon.get(), HandlerOf(set, 1)) << index;
  }
}

TEST_F(CharacterWeaponsTest, ARivalArmsItselfAtStartAndLeavesThePlayersButtonAlone) {
  CharacterWeapons& player = Character("Player", true, 2);
  CharacterWeapons& rival = Character("Rival", false, 2);
  CharacterWeapons& unarmed = Character("Unarmed", false, -1);
  // Weapon 0 differs from the player's Selectedweapon of 2, so if start applied that index the
  // last check would see {false, false, true}.
  player.EnableSelectedWeapon(0);
  engine.Step(1.0 / 60);
  EXPECT_EQ(Shown(rival), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(rival.CurrentWeapon.get(), HandlerOf(rival, 2));
  EXPECT_EQ(Shown(unarmed), std::vector<bool>(3, false));
  EXPECT_TRUE(attackButton->activeSelf()) << "the unarmed rival did not hide it";
  EXPECT_EQ(Shown(player), (std::vector<bool>{true, false, false}))
      << "the player's set waits for the backpack's choice";
}

TEST_F(CharacterWeaponsTest, EachOpeningOfTheDamageWindowIsANewSwing) {
  CharacterWeapons& set = Character("Rival", false);
  set.EnableWeaponDamage(true);
  set.EnableWeaponDamage(true);  // held open: the same swing
  EXPECT_TRUE(set.IsDealingDamage());
  EXPECT_EQ(set.swingCount(), 1);
  // Closing the window is what lets the next opening count: open, open, close, open gives 2.
  set.EnableWeaponDamage(false);
  EXPECT_FALSE(set.IsDealingDamage());
  set.EnableWeaponDamage(true);
  EXPECT_EQ(set.swingCount(), 2);
}

}  // namespace
}  // namespace dz
