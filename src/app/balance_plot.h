// The balance run's picture: the cash of the player (top) and the rivals' wallets (bottom)
// over the run, one thin line per seed (per rival and seed below) and the median over the
// seeds bold, on a logarithmic money axis with the tier thresholds (the cheapest DeduzIzo of
// each category) marked. Drawn by our own code into a PNG (stb_image_write), and as SVG.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "app/balance_trace.h"

namespace dz {

struct TierThreshold {
  std::string name;  // "Rare"
  double price = 0;  // the cheapest DeduzIzo of the category
};

struct BalancePlot {
  std::string title;
  double runSeconds = 0;
  std::vector<TierThreshold> thresholds;
};

// RGB pixels, row by row from the top.
struct PlotImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

PlotImage DrawBalancePlot(std::span<const BalanceTrace> traces, const BalancePlot& plot);
std::string BalancePlotSvg(std::span<const BalanceTrace> traces, const BalancePlot& plot);

// Writes the PNG (and the SVG beside it, same name with .svg); false with the reason logged.
bool WriteBalancePlot(std::span<const BalanceTrace> traces, const BalancePlot& plot,
                      const std::filesystem::path& pngFile);

// For each time t (seconds), the median over the traces of the value at t (player's cash when
// rival < 0); traces without a value there are left out.
std::vector<std::pair<double, double>> MedianCurve(std::span<const BalanceTrace> traces, int rival);

}  // namespace dz
