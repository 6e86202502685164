#include "platform/desktop/render/scene_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/desktop/gl_test_context.h"
#include "platform/core/engine.h"
#include "platform/render/outline.h"
#include "platform/render/renderer.h"
#include "platform/ui/world_text.h"

namespace dz::desktop {
namespace {

using Pixel = test::GlTestContext::Pixel;

bool IsRed(Pixel p) { return p.r > 120 && p.g < 60 && p.b < 60; }
bool IsGreen(Pixel p) { return p.g > 200 && p.r < 60 && p.b < 60; }
bool IsYellow(Pixel p) { return p.r > 200 && p.g > 180 && p.b < 80; }
bool IsNear(Pixel p, Color c) {
  auto near = [](uint8_t v, float f) {
    return std::abs(v - static_cast<int>(f * 255 + 0.5f)) <= 2;
  };
  return near(p.r, c.r) && near(p.g, c.g) && near(p.b, c.b);
}
// Channel by channel between the sky's colours at the horizon and straight up.
bool IsSky(Pixel p, const SceneLook& look) {
  auto between = [](uint8_t v, float a, float b) {
    const float x = static_cast<float>(v) / 255;
    return x >= std::min(a, b) - 0.02f && x <= std::max(a, b) + 0.02f;
  };
  return between(p.r, look.sky.r, look.zenith.r) && between(p.g, look.sky.g, look.zenith.g) &&
         between(p.b, look.sky.b, look.zenith.b);
}

// A camera at eye height 5 m behind the origin, looking along +Z, over a 320 x 240 frame.
class SceneRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok()) << gl.error();
    std::string error;
    ASSERT_TRUE(renderer.Initialize(error)) << error;
    GameObject& eye = engine.CreateObject("Main Camera");
    eye.set_tag("MainCamera");
    eye.transform().set_position({0, 1, -5});
    eye.AddComponent<Camera>();
  }

  MeshRenderer& AddShape(const std::string& name, PrimitiveShape shape, Vec3 position, Vec3 size,
                         std::initializer_list<Color> colors, Transform* parent = nullptr) {
    GameObject& go = engine.CreateObject(name, parent);
    go.transform().set_position(position);
    auto& renderer = go.AddComponent<MeshRenderer>();
    renderer.shape = shape;
    renderer.size = size;
    for (Color c : colors) renderer.materials.push_back({"slot", c});
    return renderer;
  }

  void Render() {
    renderer.Render(engine, gl.width(), gl.height());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // The pixel where the main camera sees a world point, as the renderer projects it.
  Pixel PixelAt(Vec3 world) {
    const Camera& camera = *engine.Find("Main Camera")->GetComponent<Camera>();
    const float aspect = static_cast<float>(gl.width()) / static_cast<float>(gl.height());
    const Mat4 viewProjection = Mat4::Perspective(camera.fieldOfView, aspect, camera.nearClipPlane,
                                                  camera.farClipPlane) *
                                camera.worldToCameraMatrix();
    const Vec3 ndc = viewProjection.MultiplyPoint(world);
    return gl.ReadPixel(static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(gl.width())),
                        static_cast<int>((ndc.y * 0.5f + 0.5f) * static_cast<float>(gl.height())));
  }
  int Count(const std::function<bool(Pixel)>& match) {
    int n = 0;
    for (Pixel p : gl.ReadAll()) n += match(p) ? 1 : 0;
    return n;
  }

  test::GlTestContext gl{320, 240};
  Engine engine;
  SceneRenderer renderer;
};

TEST_F(SceneRendererTest, DrawsTheMainCamerasViewOverSkyAndGround) {
  AddShape("Box", PrimitiveShape::Box, {0, 1, 0}, {1, 1, 1}, {Color::red()});
  AddShape("Behind", PrimitiveShape::Sphere, {0, 1, -10}, {1, 1, 1}, {Color::blue()});
  Render();

  EXPECT_TRUE(IsRed(gl.ReadPixel(160, 120)));
  const Color sky = renderer.look().sky;
  EXPECT_TRUE(IsSky(gl.ReadPixel(1, 238), renderer.look()));
  EXPECT_TRUE(IsSky(gl.ReadPixel(318, 238), renderer.look()));
  const Pixel ground = gl.ReadPixel(1, 1);
  EXPECT_TRUE(ground.g > ground.r && ground.g > ground.b);
  EXPECT_EQ(renderer.LastStats().objects, 1);
  EXPECT_EQ(renderer.LastStats().culled, 1);

  // Lit from above: the box's top (seen from a higher camera) is brighter than its front.
  engine.Find("Main Camera")->transform().set_position({0, 4, -4});
  engine.Find("Main Camera")->transform().LookAt({0, 1, 0});
  Render();
  EXPECT_GT(gl.ReadPixel(160, 137).r, gl.ReadPixel(160, 105).r + 20);

  // Without a main camera there is only the sky.
  engine.Find("Main Camera")->set_tag("Untagged");
  Render();
  EXPECT_TRUE(IsNear(gl.ReadPixel(160, 120), sky));
  EXPECT_EQ(renderer.LastStats().objects, 0);
}

TEST_F(SceneRendererTest, MaterialSlotsColourTheirPartsAndTheAccentShowsOnTop) {
  // A pad seen from straight above: slot 0 the body, slot 1 its rim, slot 3 the top.
  Transform& eye = engine.Find("Main Camera")->transform();
  eye.set_position({0, 4, 0});
  eye.set_eulerAngles({90, 0, 0});
  MeshRenderer& pad = AddShape("Pad", PrimitiveShape::Box, {0, 0, 0}, {3, 0.2f, 3},
                               {Color::red(), Color::white(), Color::green(), Color::blue()});
  Render();
  const Pixel top = gl.ReadPixel(160, 120);
  EXPECT_TRUE(top.b > 100 && top.r < 40 && top.g < 40);
  // The rim: just inside the pad's edge (1.2 to 1.5 m out, 64 to 80 px from the middle).
  const Pixel rim = gl.ReadPixel(160, 120 + 72);
  EXPECT_TRUE(rim.r > 150 && rim.g > 150 && rim.b > 150);

  // With one slot every part takes it.
  pad.materials.resize(1);
  Render();
  EXPECT_TRUE(IsRed(gl.ReadPixel(160, 120)));
  EXPECT_TRUE(IsRed(gl.ReadPixel(160, 120 + 72)));
}

// Draws painted alike share one upload of their materials: the draw after them that is
// painted otherwise still shows its own colours, and the next alike one its own again.
TEST_F(SceneRendererTest, EachDrawShowsItsOwnPaintWhateverTheDrawBeforeIt) {
  // Left to right, each a little farther: the nearest-first order is the row's.
  const struct {
    Color colour;
    bool isRed;
  } row[] = {{Color::red(), true}, {Color::red(), true}, {Color::green(), false},
             {Color::red(), true}, {Color::green(), false}};
  std::vector<Vec3> fronts;
  for (size_t i = 0; i < std::size(row); ++i) {
    const Vec3 at{-2.0f + static_cast<float>(i), 1, 0.3f * static_cast<float>(i)};
    AddShape("Box" + std::to_string(i), PrimitiveShape::Box, at, {0.8f, 0.8f, 0.8f},
             {row[i].colour});
    fronts.push_back(at - Vec3{0, 0, 0.4f});
  }
  Render();
  for (size_t i = 0; i < std::size(row); ++i) {
    const Pixel p = PixelAt(fronts[i]);
    EXPECT_EQ(IsRed(p), row[i].isRed) << "box " << i;
    EXPECT_EQ(p.g > p.r && p.g > p.b, !row[i].isRed) << "box " << i;
  }
}

TEST_F(SceneRendererTest, AShownOutlineRingsItsObjectsInItsColour) {
  GameObject& model = engine.CreateObject("Model");
  Outline& outline = model.AddComponent<Outline>();
  outline.OutlineColor = Color::green();
  outline.OutlineWidth = 4;
  AddShape("Body", PrimitiveShape::Box, {0, 1, 0}, {1, 1, 1}, {Color::red()}, &model.transform());
  // An eye on the body's front: the outline goes round the whole, not round the eye.
  AddShape("Eye", PrimitiveShape::Sphere, {0, 1, -0.5f}, {0.3f, 0.3f, 0.3f}, {Color::white()},
           &model.transform());
  Render();

  // Along the middle row: red, then green just past the box's edge, then sky.
  int edge = 172;  // past the eye
  while (edge < 319 && IsRed(gl.ReadPixel(edge + 1, 120))) ++edge;
  ASSERT_GT(edge, 176);
  EXPECT_TRUE(IsGreen(gl.ReadPixel(edge + 2, 120)));
  EXPECT_FALSE(IsGreen(gl.ReadPixel(edge + 8, 120)));
  for (int x = 150; x <= 170; ++x) EXPECT_FALSE(IsGreen(gl.ReadPixel(x, 120))) << x;
  EXPECT_EQ(renderer.LastStats().outlines, 2);

  outline.set_enabled(false);
  Render();
  EXPECT_EQ(Count(IsGreen), 0);
  outline.set_enabled(true);
  outline.OutlineWidth = 0;
  Render();
  EXPECT_EQ(Count(IsGreen), 0);
}

TEST_F(SceneRendererTest, AWorldTextDrawsItsColourMarkupFacingTheCamera) {
  GameObject& go = engine.CreateObject("Label");
  go.transform().set_position({0, 1, 0});
  // Turned away: facing the camera is the renderer's job.
  go.transform().set_eulerAngles({0, 180, 0});
  WorldText& label = go.AddComponent<WorldText>();
  label.text = "<color=yellow>10$/s</color>";
  label.fontSize = 1;
  label.maxScreenLine = 0.3f;  // large enough to count its colours on this small screen
  Render();
  EXPECT_GT(Count(IsYellow), 100);
  EXPECT_EQ(renderer.LastStats().labels, 1);
  // Centred on its anchor: as much yellow left of the middle as right of it.
  int left = 0, right = 0;
  const auto pixels = gl.ReadAll();
  for (int y = 0; y < gl.height(); ++y) {
    for (int x = 0; x < gl.width(); ++x) {
      if (IsYellow(pixels[static_cast<size_t>(y * gl.width() + x)])) (x < 160 ? left : right)++;
    }
  }
  EXPECT_NEAR(left, right, (left + right) / 4);

  label.text = "10$/s";  // the white base colour: no yellow
  Render();
  EXPECT_EQ(Count(IsYellow), 0);
  EXPECT_GT(Count([](Pixel p) { return p.r > 240 && p.g > 240 && p.b > 240; }), 100);

  // Hidden behind a box in front of it.
  label.text = "<color=yellow>10$/s</color>";
  AddShape("Wall", PrimitiveShape::Box, {0, 1, -1}, {4, 3, 0.2f}, {Color::gray()});
  Render();
  EXPECT_EQ(Count(IsYellow), 0);
}

TEST_F(SceneRendererTest, TheSunsShadowDarkensTheGroundBehindWhatStandsInItsWay) {
  SceneLook look;
  look.lightDirection = {0, -1, 1};  // 45 degrees, toward +Z: a 2 m box shades 2 m behind it
  renderer.SetLook(look);
  Transform& eye = engine.Find("Main Camera")->transform();
  eye.set_position({0, 12, -2});  // high enough to see the ground behind the pillar
  eye.LookAt({0, 0, 1});
  MeshRenderer& pillar =
      AddShape("Pillar", PrimitiveShape::Box, {0, 1, 0}, {1, 2, 1}, {Color::white()});
  const Vec3 shaded{0, 0, 1.5f}, lit{1.8f, 0, 1.5f}, beside{0, 0, -1.5f};
  for (RenderTier tier : {RenderTier::High, RenderTier::Low}) {
    renderer.SetTier(tier);
    Render();
    const int tierIndex = static_cast<int>(tier);
    EXPECT_LT(PixelAt(shaded).g + 30, PixelAt(lit).g) << tierIndex;
    EXPECT_LT(PixelAt(shaded).g + 30, PixelAt(beside).g) << tierIndex;
  }
  // Without the pillar the same ground is lit alike, once the map is drawn again (every
  // few frames).
  pillar.gameObject().SetActive(false);
  for (int frame = 0; frame < 3; ++frame) Render();
  EXPECT_NEAR(PixelAt(shaded).g, PixelAt(lit).g, 6);
}

TEST_F(SceneRendererTest, AGlowShowsOnABlackSurfaceAndARainbowWalksItsHue) {
  MeshRenderer& ball = AddShape("Ball", PrimitiveShape::Sphere, {0, 1, 0}, {1.5f, 1.5f, 1.5f},
                                {Color::black()});
  Render();
  const Pixel dark = gl.ReadPixel(160, 120);
  EXPECT_LT(dark.r, 60);
  ball.materials[0].emissive = Color::red();
  ball.materials[0].emissiveStrength = 2;
  Render();
  EXPECT_TRUE(IsRed(gl.ReadPixel(160, 120)));

  ball.materials[0] = Material{};
  ball.materials[0].color = Color::red();
  ball.materials[0].look = SurfaceLook::Rainbow;
  Render();
  const Pixel before = gl.ReadPixel(160, 120);
  for (int i = 0; i < 3; ++i) engine.Step(1.0 / 3);  // a quarter of the hue's turn
  Render();
  const Pixel after = gl.ReadPixel(160, 120);
  EXPECT_GT(std::abs(after.g - before.g) + std::abs(after.b - before.b), 60);
}

TEST_F(SceneRendererTest, AWorldDrawnSmallerStillFillsTheFrame) {
  AddShape("Box", PrimitiveShape::Box, {0, 1, 0}, {1, 1, 1}, {Color::red()});
  renderer.SetResolutionScale(0.5f);
  Render();
  EXPECT_EQ(renderer.LastStats().internalWidth, 160);
  EXPECT_EQ(renderer.LastStats().internalHeight, 120);
  EXPECT_TRUE(IsRed(gl.ReadPixel(160, 120)));
  EXPECT_TRUE(IsSky(gl.ReadPixel(1, 238), renderer.look()));
  EXPECT_TRUE(IsSky(gl.ReadPixel(318, 238), renderer.look()));
  const Pixel ground = gl.ReadPixel(1, 1);
  EXPECT_TRUE(ground.g > ground.r && ground.g > ground.b);

  renderer.SetResolutionScale(0.01f);  // held at the smallest size drawn
  Render();
  EXPECT_EQ(renderer.LastStats().internalWidth, 80);
  renderer.SetResolutionScale(1);
  Render();
  EXPECT_EQ(renderer.LastStats().internalWidth, 320);
  EXPECT_TRUE(IsRed(gl.ReadPixel(160, 120)));
}

TEST_F(SceneRendererTest, AModelDrawnAloneFillsItsOwnTextureAndLeavesTheWindowAlone) {
  GameObject& model = engine.CreateObject("Model");
  model.transform().set_position({30, 0, 40});  // nowhere near the main camera's view
  AddShape("Body", PrimitiveShape::Capsule, {30, 1, 40}, {1, 2, 1}, {Color::red()},
           &model.transform());
  AddShape("Hat", PrimitiveShape::Box, {30, 2.2f, 40}, {0.8f, 0.3f, 0.8f}, {Color::blue()},
           &model.transform());
  AddShape("Elsewhere", PrimitiveShape::Box, {0, 1, 0}, {1, 1, 1}, {Color::green()});
  Render();
  const std::vector<Pixel> window = gl.ReadAll();

  ColourTarget preview;
  ASSERT_TRUE(renderer.RenderModel(engine, model.transform(), preview, 64, 96));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  GLint drawnInto = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawnInto);
  std::vector<Pixel> pixels(64 * 96);
  preview.Bind();
  glReadPixels(0, 0, 64, 96, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawnInto));
  int red = 0, blue = 0, green = 0, clear = 0;
  for (Pixel p : pixels) {
    red += IsRed(p) ? 1 : 0;
    blue += p.b > 100 && p.r < 60 && p.g < 60 ? 1 : 0;
    green += IsGreen(p) ? 1 : 0;
    clear += p.a == 0 ? 1 : 0;
  }
  EXPECT_GT(red, 64 * 96 / 10);  // framed whole and large
  EXPECT_GT(blue, 20);
  EXPECT_EQ(green, 0);
  EXPECT_GT(clear, 64 * 96 / 4);  // the background stays see-through
  EXPECT_EQ(pixels[0].a, 0);
  // The window's frame is as it was.
  const std::vector<Pixel> after = gl.ReadAll();
  int changed = 0;
  for (size_t i = 0; i < window.size(); ++i) {
    changed += after[i].r != window[i].r || after[i].g != window[i].g || after[i].b != window[i].b;
  }
  EXPECT_EQ(changed, 0);

  GameObject& empty = engine.CreateObject("Empty");
  EXPECT_FALSE(renderer.RenderModel(engine, empty.transform(), preview, 64, 96));
}

}  // namespace
}  // namespace dz::desktop
