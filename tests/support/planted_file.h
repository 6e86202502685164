// What a hostile hand may put in the data folder where the game writes a file, for the tests
// that check the game neither waits on it nor writes through it.
#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace dz::test {

enum class Planted { Fifo, LinkToVictim, DanglingLink, HardLinkToVictim, Folder };

// What a fresh write replaces: all but a folder, which refuses the write instead.
inline constexpr Planted kReplacedByAWrite[] = {Planted::Fifo, Planted::LinkToVictim,
                                                Planted::DanglingLink, Planted::HardLinkToVictim};

inline const char* NameOf(Planted kind) {
  switch (kind) {
    case Planted::Fifo:
      return "FIFO";
    case Planted::LinkToVictim:
      return "link to another file";
    case Planted::DanglingLink:
      return "link to a missing file";
    case Planted::HardLinkToVictim:
      return "hard link to another file";
    case Planted::Folder:
      return "folder";
  }
  return "?";
}

// Puts `kind` at `path`. `victim` is a file that must never change; a dangling link points
// beside it, at victim + ".new", which must never appear. False when the planting failed.
inline bool Plant(Planted kind, const std::filesystem::path& path,
                  const std::filesystem::path& victim) {
  std::error_code error;
  switch (kind) {
    case Planted::Fifo:
      return ::mkfifo(path.c_str(), 0600) == 0;
    case Planted::LinkToVictim:
      std::filesystem::create_symlink(victim, path, error);
      break;
    case Planted::DanglingLink:
      std::filesystem::create_symlink(std::filesystem::path(victim).concat(".new"), path, error);
      break;
    case Planted::HardLinkToVictim:
      std::filesystem::create_hard_link(victim, path, error);
      break;
    case Planted::Folder:
      std::filesystem::create_directory(path, error);
      break;
  }
  return !error;
}

}  // namespace dz::test
