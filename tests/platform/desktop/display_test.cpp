#include "platform/desktop/display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace dz::desktop {
namespace {

// These tests run on a virtual display of their own (see tests/CMakeLists.txt).
TEST(DisplayTest, TheVirtualDisplayIsFoundAndAMissingOneIsExplained) {
  std::string reason;
  EXPECT_TRUE(IsDisplayAvailable(&reason)) << reason;

  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  EXPECT_FALSE(IsDisplayAvailable(&reason));
  EXPECT_NE(reason.find("DISPLAY"), std::string::npos) << reason;
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
}  // namespace dz::desktop
