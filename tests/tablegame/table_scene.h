// Two tables (3 x 3 and 3 x 5, from their content templates) with the gameplay HUD, the
// hub, the table game and a main camera, and no character: tests seat and stand the player
// by raising what the character's seat walk raises. Taps go through the scripted pointer
// and the main camera, as a player's do.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/deduzizo_data.h"
#include "economy/game_manager.h"
#include "hud/ui_handler.h"
#include "platform/audio/audio_clip.h"
#include "platform/camera/camera.h"
#include "platform/content/content.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/foundation/log.h"
#include "platform/input/input.h"
#include "player/third_person_controller.h"
#include "support/game_world.h"
#include "tablegame/board_manager.h"
#include "tablegame/bomb_chip_board.h"
#include "tablegame/camera_blend_listener.h"
#include "tablegame/chair_trigger.h"
#include "tablegame/plane.h"
#include "tablegame/table_controller.h"
#include "tablegame/toss_animation_controller.h"
#include "tablegame/turn_popup_ui.h"

namespace dz::test {

class TableScene {
 public:
  explicit TableScene(bool playerStarts = false) : library_(world_.engine()) {
    const auto content = ContentPaths::BuiltIn();
    EXPECT_TRUE(AudioClips::Load(content / "audio" / "clips.json"));
    EXPECT_TRUE(DeduzIzoCatalogue::Load(content / "catalogue.json"));
    EXPECT_TRUE(library_.Load(content));
    Engine& engine = world_.engine();
    engine.scenes().SetBuildList({"Tables"});
    engine.scenes().SetBuilder([this](Engine&, const std::string&) {
      return library_.BuildScene(nlohmann::json::parse(R"({"objects": [
        {"name": "Player", "tag": "Player", "layer": 1, "position": [0, 0.08, -4],
         "components": [{"type": "CharacterController", "height": 2, "radius": 0.4, "center": [0, 1, 0]},
                        {"type": "ThirdPersonController", "animator": "Player/Model"}],
         "children": [{"name": "Model", "components": [{"type": "Animator", "parameters": [
           {"name": "IsMove", "type": "Bool"}, {"name": "IsJump", "type": "Bool"}]}]}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 6, -10], "components": [{"type": "Camera"}]},
        {"template": "GameplayHud", "name": "Canvas"},
        {"name": "GameManager", "components": [{"type": "GameManager", "UI_MANAGER": "Canvas"}]},
        {"name": "BoardManager", "components": [{"type": "BoardManager"}]},
        {"name": "CameraBlendListener", "components": [{"type": "CameraBlendListener"}]},
        {"template": "Table3x3", "name": "TableA", "position": [0, 0, 0]},
        {"template": "Table3x5", "name": "TableB", "position": [12, 0, 0]}
      ]})"), "tables_test.json");
    });
    EXPECT_TRUE(engine.scenes().LoadImmediately("Tables"));
    pointer_ = &engine.Service<InputService>().EmplaceSource<ScriptedInputSource>();
    engine.Step(1.0 / 60);
    toss().playerStarts = playerStarts;
  }
  ~TableScene() { Time::set_timeScale(1); }

  Engine& engine() { return world_.engine(); }
  void RunFor(double seconds) { world_.RunFor(seconds); }
  BoardManager& game() const { return *BoardManager::Instance; }
  UI_Handler& hud() const { return *UI_Handler::Instance; }
  TableController& table(const char* name) { return *engine().Find(name)->GetComponent<TableController>(); }
  TableController& a() { return table("TableA"); }
  TableController& b() { return table("TableB"); }
  ChairTrigger& chair(TableController& t) const { return *t.GetComponentInChildren<ChairTrigger>(); }
  TurnPopupUI& popup() const { return *TablePopup(); }
  TossAnimationController& toss() const { return *hud().tossAnimation->GetComponent<TossAnimationController>(); }

  // Puts the player beside the table's chair, presses Play and waits until seated.
  void Sit(TableController& t) {
    ChairTrigger& c = chair(t);
    player().transform().set_position(c.SitTransform()->position() + Vec3{0, -0.52f, -0.6f});
    game().SetCurrentChair(&c);
    game().SitandStart();
    for (int i = 0; i < 300 && !player().isSitting; ++i) RunFor(1.0 / 60);
    for (int i = 0; i < 300 && player().isSitTransitioning; ++i) RunFor(1.0 / 60);
  }
  // Presses Exit and waits until the player stands again.
  void Stand() {
    game().StandandExit();
    for (int i = 0; i < 300 && game().IsPlayerSitting(); ++i) RunFor(1.0 / 60);
  }
  ThirdPersonController& player() const { return *FindObjectOfType<ThirdPersonController>(); }

  // Taps the tile where the main camera shows it, and lets the tap be read.
  void Tap(Plane& tile) {
    const Vec3 screen = Camera::main()->WorldToScreenPoint(tile.transform().position());
    pointer_->Tap({screen.x, screen.y});
    RunFor(3.0 / 60);
  }
  // Sits at the table, waits for the board camera and hides a bomb under each of the first
  // tiles of the player's board.
  void SitAndHideBombs(TableController& t) {
    Sit(t);
    RunFor(3);
    for (int i = 0; i < t.chipBoard->maxBombs; ++i) Tap(*t.playerBoardTiles.at(static_cast<size_t>(i)));
  }
  // Sits, hides the bombs and waits through the count-down and toss (7.73 s of game time)
  // and the round camera's blend.
  void PlayToRound(TableController& t) {
    SitAndHideBombs(t);
    RunFor(8);
    RunFor(2.1);
  }
  // Runs until the player may tap (or 30 s of game time have passed).
  void RunUntilPlayerTurn() {
    for (int i = 0; i < 1800 && !(game().currentTurn == Turn::Player && game().turnPhase == TurnPhase::Playing &&
                                  game().CurrentState == GameState::RoundPlaying);
         ++i)
      RunFor(1.0 / 60);
  }

  int errorCount() const { return library_.errorCount(); }

 private:
  GameWorld world_;
  ContentLibrary library_;
  ScriptedInputSource* pointer_ = nullptr;
};

// Tiles of one board that hold no bomb, in board order.
inline std::vector<Plane*> SafeTiles(const std::vector<Ref<Plane>>& tiles) {
  std::vector<Plane*> out;
  for (const Ref<Plane>& t : tiles)
    if (!t->hasBomb && !t->isRevealed) out.push_back(t.get());
  return out;
}
inline Plane* BombTile(const std::vector<Ref<Plane>>& tiles) {
  for (const Ref<Plane>& t : tiles)
    if (t->hasBomb && !t->isRevealed) return t.get();
  return nullptr;
}

}  // namespace dz::test
