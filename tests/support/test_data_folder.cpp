#include "support/test_data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "platform/storage/storage.h"
#include "support/temp_folder.h"

namespace dz::test {
namespace {

// The game's data folder and its state folder (the kept log) both follow these.
constexpr const char* kVariables[] = {"XDG_DATA_HOME", "XDG_STATE_HOME"};
constexpr size_t kVariableCount = std::size(kVariables);

// One temporary folder for each variable, named by it while the set lives.
struct FolderSet {
  std::array<TempFolder, kVariableCount> folders;
  void PointAt() const {
    for (size_t i = 0; i < kVariableCount; ++i) PointAt(kVariables[i], folders[i].Path());
  }

 private:
  // Without a folder of its own the run must not go on: the game would fall back to the
  // player's folder.
  static void PointAt(const char* variable, const std::filesystem::path& folder) {
    if (folder.empty() || setenv(variable, folder.c_str(), 1) != 0) {
      std::fputs("tests: no temporary data or state folder could be made; stopping\n", stderr);
      std::abort();
    }
  }
};

class DataFolderPerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    for (size_t i = 0; i < kVariableCount; ++i) {
      if (const char* value = std::getenv(kVariables[i])) original_[i] = value;
    }
    betweenTests_.emplace();
    betweenTests_->PointAt();
  }
  void OnTestStart(const ::testing::TestInfo&) override {
    thisTest_.emplace();
    thisTest_->PointAt();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    betweenTests_->PointAt();
    thisTest_.reset();
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    for (size_t i = 0; i < kVariableCount; ++i) {
      if (original_[i]) {
        setenv(kVariables[i], original_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
    betweenTests_.reset();
  }

 private:
  std::array<std::optional<std::string>, kVariableCount> original_;
  std::optional<FolderSet> betweenTests_;
  std::optional<FolderSet> thisTest_;
};

// Before main: every test binary links this file, with gtest's own main.
[[maybe_unused]] const bool kIsInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(
      std::make_unique<DataFolderPerTest>().release());  // gtest owns its listeners
  return true;
}();

}  // namespace

std::filesystem::path TestDataFolder() { return DataFolder::DefaultPath(); }
std::filesystem::path TestStateFolder() { return StateFolderPath(); }

}  // namespace dz::test
