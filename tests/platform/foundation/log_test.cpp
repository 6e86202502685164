#include "platform/foundation/log.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

constexpr std::string_view kMarked = "<color=red><b>Remote config fetch failed</b></color>";
constexpr std::string_view kPlain = "Remote config fetch failed";

// The HUD and the tests read the line as written; a terminal and a file get its words.
TEST(LogTest, PlainSinksAndTheEchoGetTheTextWithoutMarkup) {
  std::vector<std::string> asWritten, plain;
  const Log::SinkId a = Log::AddSink([&](const LogRecord& r) { asWritten.push_back(r.text); });
  const Log::SinkId p =
      Log::AddSink([&](const LogRecord& r) { plain.push_back(r.text); }, Log::Text::Plain);
  testing::internal::CaptureStderr();
  Log::Warning(kMarked);
  const std::string echoed = testing::internal::GetCapturedStderr();
  Log::RemoveSink(a);
  Log::RemoveSink(p);
  EXPECT_EQ(asWritten, std::vector<std::string>{std::string(kMarked)});
  EXPECT_EQ(plain, std::vector<std::string>{std::string(kPlain)});
  EXPECT_EQ(echoed, fmt::format("[warning] {}\n", kPlain));
}

}  // namespace
}  // namespace dz
