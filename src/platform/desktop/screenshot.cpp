/*
 * Reads the frame back into memory, turns it the right way up in place and hands it to
 * stb_image_write.
 */
#include "platform/desktop/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace dz::desktop {

bool SaveScreenshot(const std::filesystem::path& file, int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "the frame has no pixels";
    return false;
  }
  constexpr int kChannels = 3;
  const size_t rowBytes = static_cast<size_t>(width) * kChannels;
  std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(height));
  // By default OpenGL pads rows to 4 bytes: a width of 1279 has rows of 3837 bytes that would be
  // written as 3840, overrunning the tightly sized buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows start at the bottom, a PNG's at the top.
  for (size_t top = 0, bottom = static_cast<size_t>(height) - 1; top < bottom; ++top, --bottom) {
    // Swaps whole rows from the outside in; with an odd height the middle row stays put.
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                     pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                     pixels.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
  }
  // stb_image_write returns 0 on failure.
  if (stbi_write_png(file.c_str(), width, height, kChannels, pixels.data(),
                     static_cast<int>(rowBytes)) == 0) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace dz::desktop
