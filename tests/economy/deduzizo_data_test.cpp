/*
 * Checks how catalogue JSON becomes shared records and how one record is drawn in an index row.
 * The catalogue is static, so every load replaces what the previous one left, and the fixture
 * empties it after each test. The loading tests mostly write a small JSON text to a temp folder,
 * load it, then compare the surviving records with the captured log: a bad entry costs only
 * itself, while a document of the wrong form fails the whole load.
 */
#include "economy/deduzizo_data.h"

#include <gtest/gtest.h>

#include <fstream>

#include "economy/deduzizo_ui_data.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

class CatalogueTest : public ::testing::Test {
 protected:
  void TearDown() override { DeduzIzoCatalogue::Set({}); }
  std::filesystem::path Write(const std::string& text) {
    auto file = folder.Path() / "catalogue.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed to Load. Each call overwrites the same file.
    std::ofstream(file) << text;
    return file;
  }
  test::TempFolder folder;
};

TEST_F(CatalogueTest, TheShippedCatalogueLoadsEveryKind) {
  ASSERT_TRUE(DeduzIzoCatalogue::Load(ContentPaths::Root() / "catalogue.json"));
  EXPECT_GE(DeduzIzoCatalogue::All().size(), 24u);
  const auto& first = DeduzIzoCatalogue::All().front();
  // Compares shared pointers, so Find must return the very record held in the list, not an equal
  // copy.
  EXPECT_EQ(DeduzIzoCatalogue::Find(first->displayName), first);
  EXPECT_EQ(DeduzIzoCatalogue::Find("nobody"), nullptr);
}

TEST_F(CatalogueTest, BadEntriesAreSkippedAndDuplicatesKeepTheFirst) {
  LogCapture log;
  ASSERT_TRUE(DeduzIzoCatalogue::Load(Write(R"({"deduzizos": [
      {"displayName": "Alpha", "deduzIzoPrice": 300, "tier": "Gold", "category": "Epic"},
      {"displayName": "Beta", "tier": "Platinum"},
      {"displayName": "Alpha", "deduzIzoPrice": 5},
      {"displayName": "Gamma"}]})")));
  // Two of four survive: Beta has an unknown tier, and the second Alpha is dropped. Alpha's price
  // of 300 rather than 5 shows which one stayed.
  ASSERT_EQ(DeduzIzoCatalogue::All().size(), 2u);
  const auto alpha = DeduzIzoCatalogue::Find("Alpha");
  EXPECT_EQ(alpha->deduzIzoPrice, 300);
  EXPECT_EQ(alpha->tier, Tier::Gold);
  EXPECT_EQ(alpha->category, Category::Epic);
  const auto gamma = DeduzIzoCatalogue::Find("Gamma");  // the record's defaults
  EXPECT_EQ(gamma->deduzIzoPrice, 100);
  EXPECT_EQ(gamma->moneyGeneratedPerSecond, 10);
  EXPECT_EQ(gamma->tier, Tier::Default);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'Beta' skipped"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'Alpha' appears twice"));
  EXPECT_FALSE(DeduzIzoCatalogue::Load(Write("not json")));
}

TEST_F(CatalogueTest, NumbersOutOfRangeAndWrongTypesSkipTheEntryByName) {
  // The prices cover different ways to miss the range: -2147483648 fits an int but is negative,
  // 1e300 is far beyond any integer type, and 18446744073709551615 would become -1 if it were
  // narrowed to an int.
  const struct {
    const char* entry;
    const char* says;
  } cases[] = {
      {R"({"displayName": "Neg", "deduzIzoPrice": -1})",
       "'Neg' skipped: \"deduzIzoPrice\" must be"},
      {R"({"displayName": "Min", "deduzIzoPrice": -2147483648})", "'Min' skipped"},
      {R"({"displayName": "Big", "deduzIzoPrice": 1e300})", "'Big' skipped"},
      {R"({"displayName": "Huge", "deduzIzoPrice": 18446744073709551615})", "'Huge' skipped"},
      {R"({"displayName": "Half", "moneyGeneratedPerSecond": 1.5})", "'Half' skipped"},
      {R"({"displayName": "Drain", "moneyGeneratedPerSecond": -10})", "'Drain' skipped"},
      {R"({"displayName": 5, "tier": "Platinum"})", "entry '#2' skipped"},
      {R"({"displayName": ["x"]})", "entry '#2' skipped: \"displayName\""},
      {R"("Alpha")", "entry '#2' skipped: not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    LogCapture log;
    // The valid entry comes first, so the bad one is the second, which is where '#2' comes from
    // when no usable name exists. Its own values sit on the accepted limits: the largest 32-bit
    // int as price and zero as income.
    ASSERT_TRUE(DeduzIzoCatalogue::Load(Write(std::string(R"({"deduzizos": [{"displayName": "Ok",
        "deduzIzoPrice": 2147483647, "moneyGeneratedPerSecond": 0}, )") +
                                              c.entry + "]}")));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.says));
    ASSERT_EQ(DeduzIzoCatalogue::All().size(), 1u);
    EXPECT_EQ(DeduzIzoCatalogue::All().front()->deduzIzoPrice, 2147483647);
  }
  // Valid JSON is not enough: the top level has to be an object.
  EXPECT_FALSE(DeduzIzoCatalogue::Load(Write(R"(["not", "an", "object"])")));
}

TEST_F(CatalogueTest, IndexRowShowsIncomePerSecondAndTheIcon) {
  auto record = std::make_shared<DeduzIzoData>();
  record->moneyGeneratedPerSecond = 1500;
  record->icon = "icon_test";
  Engine engine;
  GameObject& row = engine.CreateObject("Row");
  auto& ui = row.AddComponent<DeduzIzo_UiData>();
  ui.DeduzizoData = record;
  ui.Income_txt = engine.CreateObject("Income", &row.transform()).AddComponent<Text>();
  ui.DeduzIzoIcon = engine.CreateObject("Icon", &row.transform()).AddComponent<Image>();
  ui.LoadData();
  EXPECT_EQ(ui.Income_txt->text, "1.5k$/SEC");
  EXPECT_EQ(ui.DeduzIzoIcon->sprite, "icon_test");
  // The row holds the same record, so a changed value appears only after another LoadData. 1500 is
  // shortened to 1.5k, while 10 is printed in full.
  record->moneyGeneratedPerSecond = 10;
  ui.LoadData();
  EXPECT_EQ(ui.Income_txt->text, "10$/SEC");
}

}  // namespace
}  // namespace dz
