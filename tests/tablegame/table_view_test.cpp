// What the table cameras show: in each phase, every tile the player has to tap is whole on the
// screen, clear of the HUD and the banner advert, above the table top, and takes a tap at its
// centre; the tiles the opponent reveals are whole in view too. For both tables and the three
// screen shapes the game is played on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include <fmt/format.h>

#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_order.h"
#include "platform/ui/image.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tablegame/board_ray.h"
#include "tablegame/table_scene.h"

namespace dz::test {
namespace {

constexpr float kTileRadius = 0.13f;  // the tiles of scripts/make_table_templates.py
constexpr float kTableTop = 1.0f;

// The banner advert stays up at the bottom centre of the screen through the table game:
// 320 x 50 units, a unit being a 720th of the screen's height (at least half a pixel).
bool UnderTheBanner(Vec3 screen) {
  const float unit = std::max(0.5f, static_cast<float>(Screen::height()) / 720.f);
  return screen.y < 50 * unit && std::fabs(screen.x - static_cast<float>(Screen::width()) / 2) < 160 * unit;
}

struct ScreenShape {
  int width, height;
};

struct ViewPhase {
  const char* name;
  std::function<void(TableScene&, TableController&)> reach;
  bool playerTilesTapped;  // else the opponent's are, and the player's are only watched
};

// The HUD's topmost visible piece (an image or a text) drawn over the screen point, or null.
const GameObject* HudPieceOver(const GameObject& object, Vec2 point) {
  if (!object.activeInHierarchy()) return nullptr;
  if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->enabled() && group->alpha <= 0)
    return nullptr;
  const Transform& t = object.transform();
  for (int i = t.childCount() - 1; i >= 0; --i)
    if (const GameObject* over = HudPieceOver(t.GetChild(i)->gameObject(), point)) return over;
  const RectTransform* rect = object.GetComponent<RectTransform>();
  const Image* image = object.GetComponent<Image>();
  const Text* text = object.GetComponent<Text>();
  const bool drawn = (image && image->enabled() && image->color.a > 0) || (text && text->enabled() && !text->text.empty());
  return rect && drawn && rect->ScreenRect().Contains(point) ? &object : nullptr;
}

const GameObject* HudPieceOver(Engine& engine, Vec2 point) {
  const GameObject* over = nullptr;
  WalkScreenCanvases(engine, CanvasWalk::TopFirst, [&](const Canvas& canvas) {
    over = HudPieceOver(canvas.gameObject(), point);
    return over != nullptr;
  });
  return over;
}

// What is wrong with how `tile` shows, or empty.
std::string ViewProblem(TableScene& scene, const Plane& tile, bool mustTakeTaps) {
  const Camera& camera = *Camera::main();
  const Transform& t = tile.transform();
  const Vec3 centre = t.position();
  const std::array<Vec3, 5> points{centre, centre + t.right() * kTileRadius, centre - t.right() * kTileRadius,
                                   centre + t.forward() * kTileRadius, centre - t.forward() * kTileRadius};
  for (const Vec3& point : points) {
    if (point.y < kTableTop) return fmt::format("sunk into the table top (y {:.2f})", point.y);
    const Vec3 screen = camera.WorldToScreenPoint(point);
    if (screen.z <= 0 || screen.x < 0 || screen.y < 0 || screen.x >= Screen::width() || screen.y >= Screen::height())
      return fmt::format("off the screen at ({:.0f}, {:.0f})", screen.x, screen.y);
    if (UnderTheBanner(screen)) return fmt::format("under the banner advert at ({:.0f}, {:.0f})", screen.x, screen.y);
    if (const GameObject* over = HudPieceOver(scene.engine(), {screen.x, screen.y}))
      return fmt::format("under the HUD's {} at ({:.0f}, {:.0f})", over->name(), screen.x, screen.y);
  }
  if (!mustTakeTaps) return "";
  const Vec3 screen = camera.WorldToScreenPoint(centre);
  if (Selectable* widget = UiRaycast(scene.engine(), {screen.x, screen.y}))
    return "under the HUD's " + widget->gameObject().name();
  RaycastHit hit;
  if (!CastBoardRay(camera, {screen.x, screen.y}, &scene.player().transform(), hit)) return "a tap hits nothing";
  if (hit.collider->gameObject().GetComponent<Plane>() != &tile)
    return "a tap hits " + hit.collider->gameObject().name();
  return "";
}

TEST(TableViewTest, EveryTileTheRulesNeedIsWholeOnTheScreenAndTakesTaps) {
  const ScreenShape shapes[] = {{2400, 1080}, {1920, 1080}, {1280, 720}};
  const ViewPhase phases[] = {
      {"trap making, board tilted up",
       [](TableScene& s, TableController& t) {
         s.Sit(t);
         s.RunFor(3);
       },
       true},
      {"round", [](TableScene& s, TableController& t) { s.PlayToRound(t); }, false},
  };
  for (const ScreenShape shape : shapes) {
    Screen::SetSize(shape.width, shape.height);
    for (const char* name : {"TableA", "TableB"}) {
      for (const ViewPhase& phase : phases) {
        SCOPED_TRACE(fmt::format("{}x{}, {}, {}", shape.width, shape.height, name, phase.name));
        TableScene scene;
        TableController& t = scene.table(name);
        phase.reach(scene, t);
        for (const Ref<Plane>& tile : t.playerBoardTiles)
          EXPECT_EQ(ViewProblem(scene, *tile, phase.playerTilesTapped), "") << "player's " << tile->name();
        if (phase.playerTilesTapped) continue;
        for (const Ref<Plane>& tile : t.aiBoardTiles)
          EXPECT_EQ(ViewProblem(scene, *tile, true), "") << "opponent's " << tile->name();
      }
    }
  }
  Screen::SetSize(1280, 720);
}

}  // namespace
}  // namespace dz::test
