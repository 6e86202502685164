/*
 * Checks the library of audio clips, a single list shared by the whole process and filled from a
 * JSON file or by adding clips one at a time. Loading is all or nothing: a good file replaces the
 * library, while a bad one logs a single error and leaves the old clips in place. The failure
 * tests therefore put in one known clip, load a faulty file, and look at both the log and that
 * clip. The last test loads the list that ships with the program.
 */
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>

#include "platform/content/content.h"
#include "platform/foundation/log.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

class AudioClipsTest : public ::testing::Test {
 protected:
  // The library outlives a test, so it is emptied before and after; otherwise clips would leak
  // into other tests in the same process.
  void SetUp() override { AudioClips::Clear(); }
  void TearDown() override { AudioClips::Clear(); }
  fs::path Write(const std::string& text, const std::string& name = "clips.json") const {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the path is returned.
    std::ofstream(folder.Path() / name) << text;
    return folder.Path() / name;
  }
  test::TempFolder folder;
};

TEST_F(AudioClipsTest, LoadKeepsExtraKeysForTheSynthesiserAndReplacesTheLibrary) {
  AudioClips::Add({"old", "click", 1, {}});
  const fs::path file = Write(
      R"({"clips": [{"name": "coin", "kind": "coin", "length": 0.4, "pitch": 2},
                    {"name": "theme", "kind": "music_b", "length": 30}]})");
  ASSERT_TRUE(AudioClips::Load(file));
  EXPECT_EQ(AudioClips::Count(), 2);
  EXPECT_FALSE(AudioClips::Find("old"));
  const AudioClipRef coin = AudioClips::Find("coin");
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->kind, "coin");
  EXPECT_FLOAT_EQ(coin->length, 0.4f);
  // Name, kind and length become fields of the clip and are taken out of the settings; a key the
  // library does not know, here pitch, is kept as it was written.
  EXPECT_EQ(coin->settings, (nlohmann::json{{"pitch", 2}}));
}

TEST_F(AudioClipsTest, AFaultyFileLogsOneErrorAndKeepsThePreviousLibrary) {
  const struct {
    const char* name;
    const char* text;  // nullptr: no file at all
    // A part of the expected message. For a faulty entry it includes the index, counted from 0,
    // and the clip's name once that is known.
    const char* says;
  } cases[] = {
      {"missing", nullptr, "none.json: missing"},
      {"not json", "{ clips: ", "Could not parse"},
      {"no array", R"({"clips": {}})", "\"clips\" array"},
      {"entry not an object", R"({"clips": ["coin"]})", "clip 0: an entry must be"},
      {"no name", R"({"clips": [{"kind": "coin", "length": 1}]})",
       "clip 0: a clip needs a non-empty \"name\""},
      {"no kind", R"({"clips": [{"name": "a", "length": 1}]})",
       "clip 0 ('a'): a clip needs a non-empty \"kind\""},
      {"zero length", R"({"clips": [{"name": "a", "kind": "coin", "length": 0}]})", "\"length\""},
      {"length as text", R"({"clips": [{"name": "a", "kind": "coin", "length": "1"}]})",
       "\"length\""},
      {"twice", R"({"clips": [{"name": "a", "kind": "coin", "length": 1},
                              {"name": "a", "kind": "hit", "length": 1}]})",
       "clip 1: the name 'a' is used twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioClips::Clear();
    // Added afresh for each case, so the checks below can tell an untouched library from one
    // emptied or partly filled.
    const AudioClipRef kept = AudioClips::Add({"kept", "click", 1, {}});
    // A null text selects a name that Write never created, which gives the missing file.
    const fs::path file = c.text ? Write(c.text) : folder.Path() / "none.json";
    LogCapture log;
    EXPECT_FALSE(AudioClips::Load(file));
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_EQ(log.Records()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains(c.says)) << log.Records()[0].text;
    EXPECT_EQ(AudioClips::Count(), 1);
    // Compares the references, so a clip of the same name built again would not pass.
    EXPECT_EQ(AudioClips::Find("kept"), kept);
  }
}

// What a hostile or broken install could put in the clip list's place: each is refused with
// one error naming the file and, for an entry, the entry, and the library stays as it was.
TEST_F(AudioClipsTest, HostileFilesAreRefusedWithoutReadingThem) {
  const fs::path fifo = folder.Path() / "fifo.json";  // opening it would wait for a writer
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path big = folder.Path() / "big.json";  // sparse: no disk is used
  std::ofstream(big).close();
  // One byte over the limit, the smallest file that must be refused for its size.
  fs::resize_file(big, AudioClips::kMaxFileBytes + 1);
  // A parser that calls itself for each level could run out of stack on 100000 levels, so the
  // depth must be limited before the values are built.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Two depth limits are tested. The 100000 brackets break the limit of 64 for the whole file; the
  // 20 brackets pass that one but break the limit of 16 for a single clip. The length 1e300 is a
  // valid double, but too large for a float.
  const struct {
    const char* name;
    fs::path file;
    const char* says;
  } cases[] = {
      {"fifo", fifo, "fifo.json: not a regular file"},
      {"folder", folder.Path(), "not a regular file"},
      {"device", "/dev/null", "/dev/null: not a regular file"},
      {"oversized", big, "big.json: too large"},
      {"deep settings",
       Write(R"({"clips": [{"name": "a", "kind": "coin", "length": 1, "pitch": )" + deep + "}]}",
             "deep.json"),
       "deep.json: nested more than 64 levels deep"},
      {"settings deeper than a clip needs",
       Write(R"({"clips": [{"name": "a", "kind": "coin", "length": 1, "pitch": )" +
                 std::string(20, '[') + std::string(20, ']') + "}]}",
             "settings.json"),
       "clip 0 ('a'): nested more than 16 levels deep"},
      {"name of another type",
       Write(R"({"clips": [{"name": 5, "kind": "coin", "length": 1}]})", "name.json"),
       "clip 0: \"name\" should be a string, found number"},
      {"kind of another type",
       Write(R"({"clips": [{"name": "a", "kind": {"x": 1}, "length": 1}]})", "kind.json"),
       "clip 0 ('a'): \"kind\" should be a string, found object"},
      {"length beyond any float",
       Write(R"({"clips": [{"name": "a", "kind": "coin", "length": 1e300}]})", "length.json"),
       "clip 0 ('a'): \"length\" must be a number of seconds > 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioClips::Clear();
    const AudioClipRef kept = AudioClips::Add({"kept", "click", 1, {}});
    LogCapture log;
    EXPECT_FALSE(AudioClips::Load(c.file));
    // One record per file: a refusal must not be followed by further errors from later stages of
    // loading.
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.says)) << log.Records()[0].text;
    EXPECT_EQ(AudioClips::Find("kept"), kept);
  }
}

TEST_F(AudioClipsTest, AnInvalidAddedClipIsRefused) {
  LogCapture log;
  EXPECT_FALSE(AudioClips::Add({"", "coin", 1, {}}));
  EXPECT_FALSE(AudioClips::Add({"a", "coin", -1, {}}));
  // Infinity is greater than 0, so a test for a positive length alone would let it through.
  EXPECT_FALSE(AudioClips::Add({"b", "coin", std::numeric_limits<float>::infinity(), {}}));
  EXPECT_EQ(AudioClips::Count(), 0);
  // Each refusal logs its own record, and the name, the negative length and the infinite length
  // make three.
  EXPECT_EQ(log.Records().size(), 3u);
}

TEST_F(AudioClipsTest, ShippedClipsLoadWithKnownKinds) {
  LogCapture log;
  // Reads the real list, so an edit that breaks it fails here. The log must stay empty too, which
  // rules out warnings on a successful load.
  ASSERT_TRUE(AudioClips::Load(ContentPaths::BuiltIn() / "audio" / "clips.json"));
  EXPECT_TRUE(log.Records().empty());
  // The kinds the shipped list must cover. A new kind has to be added here to be checked, and then
  // needs a clip of the same name.
  const std::set<std::string> kinds = {"coin",  "click",    "swing",   "hit",    "grab",
                                       "steal", "confetti", "music_a", "music_b"};
  std::set<std::string> seen;
  for (const std::string& kind : kinds) {
    SCOPED_TRACE(kind);
    const AudioClipRef clip = AudioClips::Find(kind);  // each kind has a clip of its name
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->kind, kind);
  }
  EXPECT_GE(AudioClips::Find("music_a")->length, 10.0f);  // music outlasts a short loop seam
}

}  // namespace
}  // namespace dz
