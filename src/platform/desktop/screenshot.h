// Screenshots: the frame in the current OpenGL framebuffer written as a PNG file.
#pragma once

#include <filesystem>
#include <string>

namespace dz::desktop {

// Reads the width x height pixels of the current read buffer (the back buffer before the
// swap, so call it after drawing and before Window::Swap) and writes them as an RGB PNG, top
// row first. False, with the reason in `error`, when the size is empty or the file cannot be
// written.
bool SaveScreenshot(const std::filesystem::path& file, int width, int height, std::string& error);

}  // namespace dz::desktop
