// The balance plot: the median line over the seeds, and the two files it is written to.
#include "app/balance_plot.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app_test_support.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

BalanceTrace Rising(uint64_t seed, int64_t factor) {
  BalanceTrace trace;
  trace.seed = seed;
  for (int i = 0; i <= 6; ++i) {
    trace.samples.push_back({i * 10.0, factor * (i + 1) * 1000, {factor * 100, 500}});
  }
  return trace;
}

TEST(BalancePlotTest, TheMedianLineTakesTheMiddleSeedAtEachSample) {
  const std::vector<BalanceTrace> traces = {Rising(1, 1), Rising(2, 9), Rising(3, 5)};
  const auto player = MedianCurve(traces, -1);
  ASSERT_EQ(player.size(), 7u);
  EXPECT_EQ(player[0], (std::pair<double, double>{0, 5000}));
  EXPECT_EQ(player[6], (std::pair<double, double>{60, 35000}));
  const auto firstRival = MedianCurve(traces, 0);
  ASSERT_EQ(firstRival.size(), 7u);
  EXPECT_EQ(firstRival[3].second, 500);
  // A shorter run drops out where it ends instead of ending the median.
  std::vector<BalanceTrace> uneven = traces;
  uneven[0].samples.resize(2);
  EXPECT_EQ(MedianCurve(uneven, -1).size(), 7u);
}

// The pixels of the image with exactly this colour.
int CountColour(const PlotImage& image, uint8_t r, uint8_t g, uint8_t b) {
  int count = 0;
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    count += image.rgb[i] == r && image.rgb[i + 1] == g && image.rgb[i + 2] == b;
  }
  return count;
}

TEST(BalancePlotTest, ThePictureShowsTheMedianBoldAndTheTierThresholds) {
  const std::vector<BalanceTrace> traces = {Rising(1, 1), Rising(2, 9), Rising(3, 5)};
  const BalancePlot plot{"test", 60, {{"Rare", 1500}, {"Epic", 100000}}};
  const PlotImage image = DrawBalancePlot(traces, plot);
  ASSERT_GT(image.width, 0);
  ASSERT_EQ(image.rgb.size(), static_cast<size_t>(image.width * image.height * 3));
  // The player's median in its full blue, thick enough to hold solid pixels along its length.
  EXPECT_GT(CountColour(image, 30, 100, 200), 500);
  // The thresholds' dashes and names: none without thresholds.
  const PlotImage plain = DrawBalancePlot(traces, BalancePlot{"test", 60, {}});
  EXPECT_EQ(CountColour(plain, 200, 120, 40), 0);
  EXPECT_GT(CountColour(image, 200, 120, 40), 100);

  test::TempFolder folder;
  const std::filesystem::path png = folder.Path() / "plot.png";
  ASSERT_TRUE(WriteBalancePlot(traces, plot, png));
  const std::string bytes = test::ReadWholeFile(png);
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  const std::string svg = test::ReadWholeFile(folder.Path() / "plot.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find(">Rare</text>"), std::string::npos);
  EXPECT_NE(svg.find("stroke-width=\"3.5\""), std::string::npos);  // a median
  EXPECT_FALSE(WriteBalancePlot(traces, plot, folder.Path() / "no" / "such" / "folder.png"));
}

}  // namespace
}  // namespace dz
