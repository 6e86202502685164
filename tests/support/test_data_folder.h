// Every test runs on a data folder of its own: from each test's start to its end
// XDG_DATA_HOME points at a fresh temporary folder (and between tests at one of the test
// binary's own), so the game's default data folder is never the player's. Installed in every
// test binary by test_data_folder.cpp; nothing to call.
#pragma once

#include <filesystem>

namespace dz::test {

// The game's default data folder during the running test ($XDG_DATA_HOME/deduzizo there),
// for a run of the game that is handed a folder explicitly (--data-dir).
std::filesystem::path TestDataFolder();

}  // namespace dz::test
