#include "platform/desktop/imgui_layer.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <filesystem>

#include "platform/desktop/font_folder.h"
#include "platform/desktop/window.h"
#include "platform/foundation/log.h"

namespace dz::desktop {
namespace {

// Indexed [bold][italic], the same order as HudFonts::faces.
const char* const kFaceFiles[2][2] = {{"DejaVuSans.ttf", "DejaVuSans-Oblique.ttf"},
                                      {"DejaVuSans-Bold.ttf", "DejaVuSans-BoldOblique.ttf"}};

// The HUD's characters: Latin-1 and Latin Extended-A, dashes, quotes and ellipsis, the euro,
// arrows and check marks. Comfortaa has most of them; DejaVu Sans Bold gives the rest.
const ImWchar kHudGlyphs[] = {0x0020, 0x017F, 0x2010, 0x2027, 0x2030, 0x203A, 0x20AC, 0x20AC,
                              0x2190, 0x2195, 0x2713, 0x2717, 0};

ImFont* LoadFont(const std::filesystem::path& file, float pixels,
                 const ImFontConfig* config = nullptr, const ImWchar* glyphs = nullptr) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return nullptr;
  return ImGui::GetIO().Fonts->AddFontFromFileTTF(file.c_str(), pixels, config, glyphs);
}

// Comfortaa Bold with DejaVu Sans Bold merged in for the glyphs it lacks; nullptr when
// Comfortaa is not installed.
ImFont* LoadGameFont() {
  if (GameFontFile().empty()) return nullptr;
  ImFont* font = LoadFont(GameFontFile(), HudFonts::kHudFontPixels, nullptr, kHudGlyphs);
  if (!font) return nullptr;
  ImFontConfig merge;
  merge.MergeMode = true;  // a glyph Comfortaa has is kept; only the missing ones are added
  LoadFont(FontFolder() / kFaceFiles[1][0], HudFonts::kHudFontPixels, &merge, kHudGlyphs);
  return font;
}

}  // namespace

std::unique_ptr<ImGuiLayer> ImGuiLayer::Open(Window& window, std::string& error) {
  std::unique_ptr<ImGuiLayer> layer(new ImGuiLayer());
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the overlay is worth a file in the working folder
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  layer->LoadFonts();
  if (!ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext())) {
    error = "ImGui's SDL2 backend did not start";
    return nullptr;
  }
  layer->isSdlStarted_ = true;
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    error = "ImGui's OpenGL 3 backend did not start";
    return nullptr;
  }
  layer->isOpenGlStarted_ = true;
  return layer;
}

// The reverse of Open's order: the backends keep their data in the context, so it goes last.
ImGuiLayer::~ImGuiLayer() {
  if (isOpenGlStarted_) ImGui_ImplOpenGL3_Shutdown();
  if (isSdlStarted_) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

void ImGuiLayer::LoadFonts() {
  overlayFont_ = LoadFont(FontFolder() / kFaceFiles[0][0], kOverlayFontPixels);
  // The game font has one face: bold and italic markup keep their colours and sizes in it.
  if (ImFont* game = LoadGameFont()) {
    for (auto& row : hudFonts_.faces) {
      for (ImFont*& face : row) face = game;
    }
    if (!overlayFont_) overlayFont_ = game;
    return;
  }
  Log::Warning(std::string("The game font ") + std::string(kGameFontFile) +
               " (package fonts-comfortaa) is not installed; the HUD draws in DejaVu Sans.");
  ImFont* regular = nullptr;
  for (int bold = 0; bold < 2; ++bold) {
    for (int italic = 0; italic < 2; ++italic) {
      ImFont* font = LoadFont(FontFolder() / kFaceFiles[bold][italic], HudFonts::kHudFontPixels);
      if (bold == 0 && italic == 0) regular = font;
      hudFonts_.faces[bold][italic] = font;
    }
  }
  if (!regular) {
    Log::Warning("The HUD font DejaVuSans.ttf is not in " + FontFolder().string() +
                 "; drawing with ImGui's own font.");
    regular = ImGui::GetIO().Fonts->AddFontDefault();
  }
  if (!overlayFont_) overlayFont_ = regular;
  // A missing face is drawn in the regular one.
  for (auto& row : hudFonts_.faces) {
    for (ImFont*& face : row) {
      if (!face) face = regular;
    }
  }
}

// The backends go first: ImGui::NewFrame reads the display size and time that the SDL one sets.
void ImGuiLayer::BeginFrame() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void ImGuiLayer::EndFrame() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace dz::desktop
