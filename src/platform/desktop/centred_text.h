// Text centred on a point of an ImGui draw list, for the overlays drawn over the game.
#pragma once

#include <imgui.h>

#include <string>

namespace dz::desktop {

// wrap: the width to wrap at, 0 for one line.
inline void Centred(ImDrawList& list, ImFont* font, float size, float cx, float cy, ImU32 colour,
                    const std::string& text, float wrap = 0) {
  const ImVec2 extent = font ? font->CalcTextSizeA(size, 1e9f, wrap, text.c_str()) : ImVec2(0, 0);
  list.AddText(font, size, ImVec2(cx - extent.x * 0.5f, cy - extent.y * 0.5f), colour,
               text.c_str(), nullptr, wrap);
}

}  // namespace dz::desktop
