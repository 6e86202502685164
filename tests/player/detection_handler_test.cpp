/*
 * Checks that a probe marked as the player's changes the walking speed when the carried state is
 * applied, and that an unmarked one does not. Speeds are read from the controller and also
 * measured by walking.
 */
#include "economy/detection_handler.h"

#include <gtest/gtest.h>

#include "player_scene.h"

namespace dz {
namespace {

class DetectionHandlerTest : public test::PlayerScene {
 protected:
  // Metres walked along the stick's forward in one second, from standing.
  float WalkOneSecond() {
    const Vec3 from = Position();
    input->SetAxis("Vertical", 1);
    Seconds(1);
    input->SetAxis("Vertical", 0);
    // Lets the character come to rest, so the next walk starts from standing. Any distance covered
    // while stopping is included in the result.
    Seconds(0.5);
    return Magnitude(Flat(Position() - from));
  }
};

TEST_F(DetectionHandlerTest, TheFirstCarryChangeSetsTheWalkingSpeedsThirteenAndNine) {
  ThirdPersonController& controller = Player();
  DetectionHandler& probe = controller.gameObject().AddComponent<DetectionHandler>();
  probe.IsPlayer = true;
  EXPECT_EQ(probe.Character(), static_cast<CarryingCharacter*>(&controller));
  EXPECT_EQ(controller.velocity, 5);  // the controller's own, until the carried state changes

  probe.HasPicked = true;
  probe.SetHoldingAnimation();
  EXPECT_EQ(controller.velocity, DetectionHandler::kCarryingSpeed);
  EXPECT_NEAR(WalkOneSecond(), 9, 0.5f);

  // Clearing alone is not the whole step: SetHoldingAnimation is what applies the new state to the
  // speed, here from 9 to 13.
  probe.ClearCarried();
  probe.SetHoldingAnimation();
  EXPECT_EQ(controller.velocity, DetectionHandler::kWalkingSpeed);
  EXPECT_NEAR(WalkOneSecond(), 13, 0.5f);
}

TEST_F(DetectionHandlerTest, ARivalsProbeLeavesTheControllerAlone) {
  ThirdPersonController& controller = Player();
  DetectionHandler& probe = controller.gameObject().AddComponent<DetectionHandler>();
  // IsPlayer is left at its default, the only difference from the test above.
  probe.HasPicked = true;
  probe.SetHoldingAnimation();
  EXPECT_EQ(controller.velocity, 5);
}

}  // namespace
}  // namespace dz
