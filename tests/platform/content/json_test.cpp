/*
 * Exercises JSON parsing from text and from files, plus the helpers that turn arrays into vectors
 * and back. Rejected input must give an empty result and a single log record, while accepted input
 * logs nothing. A LogCapture made for each sample keeps one sample's records out of the next one's
 * count.
 */
#include "platform/content/json.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace dz {
namespace {

TEST(JsonTest, ParseJsonAcceptsAnyValidDocument) {
  // The root may be a scalar as well as an object or array, and the last sample shows that spaces
  // around the value are ignored.
  for (const char* text : {R"({"a": 1})", "[]", R"("text")", "  42  "}) {
    LogCapture log;
    EXPECT_TRUE(ParseJson(text, "sample").has_value()) << text;
    EXPECT_TRUE(log.Records().empty()) << text;
  }
}

TEST(JsonTest, ParseJsonRejectsBadTextWithOneErrorNamingTheSource) {
  for (const char* text : {"", "{", R"({"a":})", "[1,]", "nul", R"({"a": 1} trailing)"}) {
    LogCapture log;
    EXPECT_FALSE(ParseJson(text, "remote value deviceIds").has_value()) << text;
    ASSERT_EQ(log.Records().size(), 1u) << text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "remote value deviceIds")) << text;
  }
}

TEST(JsonTest, ReadJsonFileReportsMissingAndBadFilesByPath) {
  // mkdtemp overwrites the six X characters in place, so this must be a writable array, not a
  // pointer to a literal.
  char pattern[] = "/tmp/dz-json-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  const std::filesystem::path good = folder / "good.json";
  const std::filesystem::path bad = folder / "bad.json";
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // read.
  std::ofstream(good) << R"({"key": [1, 2]})";
  std::ofstream(bad) << R"({"key": )";

  {
    LogCapture log;
    const auto root = ReadJsonFile(good);
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ((*root)["key"][1], 2);
    EXPECT_TRUE(log.Records().empty());
  }
  // One file breaks off after the colon and the other is never written, so parse and open failures
  // must report alike.
  for (const auto& file : {bad, folder / "missing.json"}) {
    LogCapture log;
    EXPECT_FALSE(ReadJsonFile(file).has_value());
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
  }
  std::filesystem::remove_all(folder);
}

TEST(JsonHelperTest, FromJsonReadsBareArrays) {
  LogCapture log;
  EXPECT_EQ(JsonHelper::FromJson<std::string>(R"(["a", "b"])"),
            (std::vector<std::string>{"a", "b"}));
  // A failed read holds no vector and would not equal an empty one, so this keeps "[]" apart from
  // an error.
  EXPECT_EQ(JsonHelper::FromJson<std::string>("[]"), std::vector<std::string>{});
  EXPECT_EQ(JsonHelper::FromJson<int>(" [3, -1] "), (std::vector<int>{3, -1}));
  EXPECT_TRUE(log.Records().empty());
}

TEST(JsonHelperTest, FromJsonFailsWithOneErrorOnAnythingButAnArrayOfT) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"", "empty text"},
      {"[\"a\"", "unterminated"},
      {R"({"a": 1})", "an object"},
      {R"("a")", "a bare string"},
      {"[1, 2]", "numbers where strings are expected"},
      {R"(["a", null])", "a null element"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_FALSE(JsonHelper::FromJson<std::string>(c.text).has_value()) << c.why;
    EXPECT_EQ(log.Records().size(), 1u) << c.why;
    EXPECT_EQ(log.Count("JSON array"), 1) << c.why;
  }
}

TEST(JsonHelperTest, ToJsonWritesTheWrapperAndItsArrayReadsBack) {
  const std::vector<std::string> ids = {"a1", "b\"2", ""};
  const std::string text = JsonHelper::ToJson(ids);
  EXPECT_EQ(JsonHelper::ToJson(std::vector<int>{1, 2}), R"({"array":[1,2]})");
  EXPECT_EQ(JsonHelper::ToJson(std::vector<int>{}), R"({"array":[]})");

  const auto wrapper = ParseJson(text, "wrapper");
  ASSERT_TRUE(wrapper.has_value());
  // FromJson takes the text of a bare array and refuses an object, so the member is taken out of
  // the wrapper and dumped first.
  EXPECT_EQ(JsonHelper::FromJson<std::string>((*wrapper)["array"].dump()), ids);
}

}  // namespace
}  // namespace dz
