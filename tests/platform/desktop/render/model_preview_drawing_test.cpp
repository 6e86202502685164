// A preview from its template to the screen, in a real window (on the tests' virtual
// display): the scene renderer paints the model's copy, the HUD draws the picture the right
// way up in the widget's rectangle, a silhouette dark.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <memory>

#include "platform/core/engine.h"
#include "platform/desktop/hud_renderer.h"
#include "platform/desktop/imgui_layer.h"
#include "platform/desktop/render/model_previews.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/desktop/window.h"
#include "platform/render/renderer.h"
#include "platform/ui/model_preview.h"
#include "platform/ui/ui_test_scene.h"

namespace dz::desktop {
namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

class ModelPreviewDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window_ = Window::Open({}, error);
    ASSERT_TRUE(window_) << error;
    imgui_ = ImGuiLayer::Open(*window_, error);
    ASSERT_TRUE(imgui_) << error;
    renderer_ = std::make_unique<SceneRenderer>();
    ASSERT_TRUE(renderer_->Initialize(error)) << error;
    painter_ = std::make_unique<ScenePreviewPainter>(*renderer_);
    previews_ = std::make_unique<ModelPreviews>(
        *painter_, [this](std::string_view name) -> const GameObject* {
          return name == "Totem" ? &totem_ : nullptr;
        });
    const WindowSize size = window_->drawableSize();
    Screen::SetSize(size.width, size.height);
    // A red block on a blue one: which way up the picture is shows.
    AddBlock("Top", 0.5f, Color::red());
    AddBlock("Bottom", -0.5f, Color::blue());
    GameObject& canvas = test::MakePixelCanvas(engine_);
    preview_ = &test::MakeBox(engine_, canvas, "Preview", 100, 100, 200, 200).AddComponent<ModelPreview>();
    preview_->model = "Totem";
  }
  void TearDown() override {
    previews_.reset();
    renderer_.reset();
  }
  void AddBlock(const char* name, float y, Color color) {
    GameObject& block = engine_.CreateTemplateObject(name, &totem_.transform());
    block.transform().set_localPosition({0, y, 0});
    MeshRenderer& mesh = block.AddComponent<MeshRenderer>();
    mesh.materials = {{"Paint", color}};
  }
  // The frame as the window draws it: previews, then the HUD over black. Reads back the
  // pixels at the given screen points (origin bottom left).
  template <size_t N>
  std::array<Rgb, N> Draw(bool withPreviews, const std::array<Vec2, N>& points) {
    const WindowSize size = window_->drawableSize();
    if (withPreviews) previews_->Update(engine_, 1.0 / 60);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.width, size.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    imgui_->BeginFrame();
    HudView view{size.height, 1, {}, withPreviews ? previews_.get() : nullptr};
    hud_.Draw(engine_, *ImGui::GetBackgroundDrawList(), imgui_->hudFonts(), view);
    imgui_->EndFrame();
    std::array<Rgb, N> out{};
    for (size_t i = 0; i < N; ++i) {
      unsigned char rgba[4] = {};
      glReadPixels(static_cast<int>(points[i].x), static_cast<int>(points[i].y), 1, 1, GL_RGBA,
                   GL_UNSIGNED_BYTE, rgba);
      out[i] = {rgba[0], rgba[1], rgba[2]};
    }
    window_->Swap();
    return out;
  }

  test::ScreenSizeGuard screen_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<ImGuiLayer> imgui_;
  std::unique_ptr<SceneRenderer> renderer_;
  std::unique_ptr<ScenePreviewPainter> painter_;
  std::unique_ptr<ModelPreviews> previews_;
  HudRenderer hud_;
  Engine engine_;
  GameObject& totem_ = engine_.CreateTemplateObject("Totem");
  ModelPreview* preview_ = nullptr;
};

TEST_F(ModelPreviewDrawingTest, ThePictureIsTheRightWayUpAndASilhouetteIsDark) {
  // The middle of the rectangle, a little above and below it; and a corner, left clear.
  const std::array<Vec2, 3> points{Vec2{200, 225}, Vec2{200, 175}, Vec2{104, 104}};
  const auto shown = Draw(true, points);
  EXPECT_GT(shown[0].r, shown[0].b + 60) << "the top shows red";
  EXPECT_GT(shown[1].b, shown[1].r + 60) << "the bottom shows blue";
  EXPECT_LT(shown[2].r + shown[2].g + shown[2].b, 10) << "around the model the HUD shows through";

  preview_->silhouette = true;
  for (const Rgb& c : Draw(true, points)) EXPECT_LT(std::max({c.r, c.g, c.b}), 30);

  preview_->silhouette = false;
  for (const Rgb& c : Draw(false, points)) EXPECT_LT(c.r + c.g + c.b, 10) << "headless: nothing";
}

}  // namespace
}  // namespace dz::desktop
