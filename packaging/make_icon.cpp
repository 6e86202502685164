// Draws the game's icon for the desktop from content/icon.json: deduzizo.svg and a PNG at
// each size a desktop's icon theme asks for, in the layout of the hicolor theme:
//
//   make_icon ICON_JSON OUT_DIR   writes OUT_DIR/scalable/apps/deduzizo.svg and
//                                 OUT_DIR/<N>x<N>/apps/deduzizo.png for N in 16 ... 512
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/render/game_icon.h"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

bool WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_icon ICON_JSON OUT_DIR\n";
    return 2;
  }
  const std::optional<dz::IconArt> art = dz::LoadIconArt(argv[1]);
  if (!art) return 1;  // the loader said why
  const std::filesystem::path out = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(out / "scalable" / "apps", ec);
  if (!WriteText(out / "scalable" / "apps" / "deduzizo.svg", dz::IconSvg(*art))) {
    std::cerr << "make_icon: cannot write the SVG under " << out << '\n';
    return 1;
  }
  for (int size : kSizes) {
    const std::filesystem::path folder =
        out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(folder, ec);
    const std::vector<uint8_t> rgba = dz::RasteriseIcon(*art, size);
    const std::string file = (folder / "deduzizo.png").string();
    if (stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4) == 0) {
      std::cerr << "make_icon: cannot write " << file << '\n';
      return 1;
    }
  }
  return 0;
}
