// End-to-end stories on the shipped gameplay scene, played by scenario files as a player
// would: through the stick axes and the HUD's buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/content/content.h"
#include "app_test_support.h"
#include "economy/deduzizo_data.h"
#include "platform/content/json.h"
#include "platform/storage/prefs.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

constexpr int kSavedCash = 2000000000;  // enough for any kind on the road
constexpr int kStartCredit = 1000;    // the hub's credit at every start

// The one-purchase story: step from the roadside (where the player starts, facing home)
// onto the road, buy the first DeduzIzo that walks into you, watch it walk home, wait for
// the door to open, walk into its slot to collect.
constexpr const char* kOnePurchaseStory = R"(wait 1
hold Vertical 1 0.4
wait_for 40 BuyButton
press BuyButton
wait 70
walk_to PlayerBase/Floor_0/Slot_1
wait 1
quit
)";

TEST(GameplayStoryTest, OnePurchaseFromTheRoadToTheSlotsMoneyInTheCash) {
  test::TempFolder folder;
  const fs::path data = folder.Path() / "data";
  fs::create_directories(data);
  {
    auto store = PrefsStore::Open(data / "prefs.sqlite");
    ASSERT_TRUE(store);
    store->SetInt("PlayerCash", kSavedCash);
    ASSERT_TRUE(store->Save());
  }
  const fs::path script = folder.Path() / "story.txt";
  std::ofstream(script) << kOnePurchaseStory;
  const test::Outcome outcome = test::RunInProcess(
      {"--headless", "--data-dir", data.string(), "--script", script.string(), "--seed", "1"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(test::ReportField(outcome.out, "bought / sold / stolen"), "1 / 0 / 0");

  // The base file names the one kind bought; its price left the cash and at least one
  // second of its income came back from the slot.
  const auto base = ReadJsonFile(data / "deduzizo_base.json");
  ASSERT_TRUE(base.has_value());
  ASSERT_EQ((*base)["ids"].size(), 1u) << base->dump();
  ASSERT_TRUE(DeduzIzoCatalogue::Load(ContentPaths::BuiltIn() / "catalogue.json"));
  const DeduzIzoDataRef kind = DeduzIzoCatalogue::Find((*base)["ids"][0].get<std::string>());
  ASSERT_NE(kind, nullptr);
  const int cash = std::stoi(test::ReportField(outcome.out, "cash"));
  const int collected = cash - (kSavedCash + kStartCredit - kind->deduzIzoPrice);
  EXPECT_GT(collected, 0);
  EXPECT_EQ(collected % kind->moneyGeneratedPerSecond, 0) << collected;
}

// Left alone, the road fills every two seconds, DeduzIzos walk off its end back into the
// pool, and the rivals' bases fill themselves. The clock starts two frames before the scene:
// the analytics start-up object runs its dependency check first.
TEST(GameplayStoryTest, TheRoadAndTheRivalsLiveOnTheirOwn) {
  test::TempFolder folder;
  const fs::path log = folder.Path() / "run.log";
  const test::Outcome outcome =
      test::RunInProcess({"--headless", "--seconds", "40", "--data-dir",
                          (folder.Path() / "data").string(), "--log-file", log.string()});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const std::string text = test::ReadWholeFile(log);
  for (const char* line : {"[   2.067] message: DeduzIzoSpawner: spawned ",
                           "[   4.067] message: DeduzIzoSpawner: spawned ",
                           "[   6.067] message: DeduzIzoSpawner: spawned ",
                           "reached the road's end: back to the pool", "message: Generate"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("error:"), std::string::npos) << text;
  EXPECT_NE(test::ReportField(outcome.out, "deduzizos"), "");
}

}  // namespace
}  // namespace dz
