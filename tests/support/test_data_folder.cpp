#include "support/test_data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/storage/storage.h"
#include "support/temp_folder.h"

namespace dz::test {
namespace {

constexpr const char* kVariable = "XDG_DATA_HOME";

class DataFolderPerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    if (const char* value = std::getenv(kVariable)) original_ = value;
    betweenTests_.emplace();
    PointAt(betweenTests_->Path());
  }
  void OnTestStart(const ::testing::TestInfo&) override {
    thisTest_.emplace();
    PointAt(thisTest_->Path());
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    PointAt(betweenTests_->Path());
    thisTest_.reset();
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    if (original_) {
      setenv(kVariable, original_->c_str(), 1);
    } else {
      unsetenv(kVariable);
    }
    betweenTests_.reset();
  }

 private:
  // Without a folder of its own the run must not go on: the game would fall back to the
  // player's folder.
  static void PointAt(const std::filesystem::path& folder) {
    if (folder.empty() || setenv(kVariable, folder.c_str(), 1) != 0) {
      std::fputs("tests: no temporary data folder could be made; stopping\n", stderr);
      std::abort();
    }
  }

  std::optional<std::string> original_;
  std::optional<TempFolder> betweenTests_;
  std::optional<TempFolder> thisTest_;
};

// Before main: every test binary links this file, with gtest's own main.
[[maybe_unused]] const bool kIsInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(
      std::make_unique<DataFolderPerTest>().release());  // gtest owns its listeners
  return true;
}();

}  // namespace

std::filesystem::path TestDataFolder() { return DataFolder::DefaultPath(); }

}  // namespace dz::test
