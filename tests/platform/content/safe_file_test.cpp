/*
 * Checks the two guards on untrusted content: a file read limited by kind and size, and a JSON
 * parse limited by nesting depth. Both return a Checked value that holds either the result or an
 * error with a fault code and a message naming the source. Each test walks a table of inputs and
 * compares the outcome with the expected fault.
 */
#include "platform/content/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// Wraps inner in depth arrays, so Nested(2) gives "[[1]]".
std::string Nested(int depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(SafeFileTest, OnlyRegularFilesWithinTheCapAreRead) {
  test::TempFolder temp;
  const fs::path& dir = temp.Path();
  std::ofstream(dir / "small") << "12345";
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);  // nobody writes: a blocking open waits
  fs::create_symlink(dir / "loop", dir / "loop");        // exists, but cannot be opened
  fs::create_directory(dir / "folder");
  std::ofstream(dir / "sparse").close();
  fs::resize_file(dir / "sparse", 1ull << 40);  // a terabyte of nothing, no disk used

  // The cap is inclusive: the five bytes of "small" pass at 5 and fail at 4.
  const struct {
    fs::path path;
    size_t cap;
    FileFault fault;  // Missing stands for "read fine" when ok is set
    bool ok;
  } cases[] = {
      {dir / "small", 5, FileFault::Missing, true},
      {dir / "small", 4, FileFault::TooLarge, false},
      {dir / "none", 100, FileFault::Missing, false},
      {dir / "none" / "deeper", 100, FileFault::Missing, false},
      {dir / "fifo", 100, FileFault::NotRegular, false},
      {dir / "folder", 100, FileFault::NotRegular, false},
      {"/dev/zero", 100, FileFault::NotRegular, false},
      {dir / "loop", 100, FileFault::Unreadable, false},
      {dir / "sparse", kMiB, FileFault::TooLarge, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    const Checked<std::string> read = ReadRegularFile(c.path, c.cap);
    // Stops the test on a mismatch, so the value or error read below does exist.
    ASSERT_EQ(read.ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(*read, "12345");
    } else {
      EXPECT_EQ(read.error().fault, c.fault);
      EXPECT_NE(read.error().message.find(c.path.string()), std::string::npos);
    }
  }
}

TEST(SafeFileTest, NestingBeyondTheCapIsRefusedBeforeParsing) {
  // An object counts as a level too, so one around kMaxJsonDepth arrays is one too deep. Closing
  // brackets with no opener are bad JSON, not a depth fault.
  const struct {
    std::string text;
    bool ok;
    FileFault fault;
  } cases[] = {
      {Nested(kMaxJsonDepth), true, {}},
      {Nested(kMaxJsonDepth + 1), false, FileFault::TooDeep},
      {"{\"a\":" + Nested(kMaxJsonDepth) + "}", false, FileFault::TooDeep},
      {Nested(200000), false, FileFault::TooDeep},  // would overflow a recursive walk
      {Nested(1, "\"" + std::string(1000, '[') + "\""), true, {}},  // brackets in text count not
      {Nested(1, R"("\"[[[[")"), true, {}},                         // nor after an escaped quote
      {"[1,", false, FileFault::BadJson},
      {"]]]]", false, FileFault::BadJson},
  };
  for (const auto& c : cases) {
    // Only the start is shown, as the longest text has 400001 characters.
    SCOPED_TRACE(c.text.substr(0, 80));
    const Checked<nlohmann::json> parsed = ParseJsonLimited(c.text, "sample");
    ASSERT_EQ(parsed.ok(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(parsed.error().fault, c.fault);
      EXPECT_NE(parsed.error().message.find("sample"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace dz
