// Every test runs on a data folder and a state folder of its own: from each test's start to
// its end XDG_DATA_HOME and XDG_STATE_HOME point at fresh temporary folders (and between
// tests at ones of the test binary's own), so the game's default data folder and its kept
// log are never the player's. Installed in every test binary by test_data_folder.cpp;
// nothing to call.
#pragma once

#include <filesystem>

namespace dz::test {

// The game's default data folder during the running test ($XDG_DATA_HOME/deduzizo there),
// for a run of the game that is handed a folder explicitly (--data-dir).
std::filesystem::path TestDataFolder();

// Where the game keeps its log during the running test ($XDG_STATE_HOME/deduzizo there).
std::filesystem::path TestStateFolder();

}  // namespace dz::test
