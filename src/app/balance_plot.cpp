/*
 * Draws the money curves of several balance runs as two stacked panels, the player's cash above
 * and the rivals' wallets below, on a logarithmic money axis. FrameFor turns the traces into one
 * Frame, and both the PNG and the SVG map seconds and money to pixels through its X and Y, so the
 * two pictures agree. SeriesOf supplies the curves in painting order, with MedianCurve adding the
 * medians. Canvas rasterises lines and text into an RGB buffer, while the SVG is assembled as a
 * string. WriteBalancePlot saves both side by side.
 */
#include "app/balance_plot.h"

#include <fmt/format.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <optional>

#include "app/balance_summary.h"
#include "economy/money_format.h"
#include "platform/desktop/font_folder.h"
#include "platform/desktop/render/label_font.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

// The canvas size in pixels; the SVG uses the same numbers as its viewBox units.
constexpr int kWidth = 1400;
constexpr int kHeight = 1000;
constexpr int kLeft = 90, kRight = 130;  // margins: money labels left, tier names right
constexpr int kTitleHeight = 44;
constexpr int kPanelGap = 70;
constexpr int kBottom = 50;
constexpr float kTextPixels = 17;  // one line of text

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb kBackground{255, 255, 255};
constexpr Rgb kInk{40, 40, 40};
constexpr Rgb kGrid{225, 225, 225};
constexpr Rgb kThreshold{200, 120, 40};
constexpr Rgb kPlayer{30, 100, 200};
// Rivals beyond the fourth start again at the first colour, as every use takes the index modulo
// the size.
constexpr std::array<Rgb, 4> kRivals{{{200, 50, 50}, {40, 150, 70}, {140, 70, 180}, {90, 90, 90}}};

// Mixes a colour towards 255, the white of kBackground, keeping `keep` of its strength. The
// player's 30, 100, 200 at 0.3 becomes 187, 208, 238.
Rgb Faded(Rgb c, float keep) {
  auto mix = [keep](uint8_t v) { return static_cast<uint8_t>(255 - (255 - v) * keep); };
  return {mix(c.r), mix(c.g), mix(c.b)};
}

// Two digits per channel, zero-padded, as SVG expects: kThreshold gives #c87828.
std::string Hex(Rgb c) { return fmt::format("#{:02x}{:02x}{:02x}", c.r, c.g, c.b); }

// Where the two panels and their axes lie, shared by the PNG and the SVG.
struct Panel {
  std::string title;
  int top = 0, height = 0;
  double logMin = 1, logMax = 6;  // powers of ten at the bottom and top
  int rivalCount = 0;             // 0: the player's panel
};

struct Frame {
  double runSeconds = 1;
  int plotLeft = kLeft, plotRight = kWidth - kRight;
  std::array<Panel, 2> panels;

  // Seconds to a pixel column, held inside the plot: second 600 of a 1200 s run lands at 90 + 1180
  // * 0.5 = 680.
  float X(double seconds) const {
    return static_cast<float>(plotLeft +
                              (plotRight - plotLeft) * std::clamp(seconds / runSeconds, 0.0, 1.0));
  }
  // Money to a pixel row on the log scale, growing upwards. Zero and negative amounts count as 1
  // so that the logarithm exists, and whatever lies off the axis is held at its edge. In a panel
  // with top 74, height 403 and an axis from 10 to 10000, 1000 sits two thirds up, at about 208.
  float Y(const Panel& p, double money) const {
    const double l = std::log10(std::max(money, 1.0));
    const double f = std::clamp((l - p.logMin) / (p.logMax - p.logMin), 0.0, 1.0);
    return static_cast<float>(p.top + p.height * (1 - f));
  }
  // The smallest step that leaves at most 12 intervals, so the labels do not crowd: 20 minutes
  // gives 2, 60 minutes gives 5. Runs longer than 12 hours fall through to 120.
  double MinutesStep() const {
    const double minutes = runSeconds / 60;
    for (double step : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0}) {
      if (minutes / step <= 12) return step;
    }
    return 120;
  }
};

// The polylines of a panel: per seed (and rival), then the medians.
struct Series {
  // Pairs of seconds and money; they become pixels only when drawn, through Frame.
  std::vector<std::pair<double, double>> points;
  Rgb colour;
  bool isMedian = false;
};

// A negative rival means the player's cash. A rival the sample has no wallet for gives nullopt,
// which callers leave out instead of plotting as zero.
std::optional<double> ValueOf(const BalanceSample& s, int rival) {
  if (rival < 0) return static_cast<double>(s.cash);
  if (static_cast<size_t>(rival) >= s.rivalWallets.size()) return std::nullopt;
  return static_cast<double>(s.rivalWallets[static_cast<size_t>(rival)]);
}

// A rivalCount of 0 asks for the player's curves: the loops then run once, with rival -1.
std::vector<Series> SeriesOf(std::span<const BalanceTrace> traces, int rivalCount) {
  std::vector<Series> out;
  const int first = rivalCount == 0 ? -1 : 0, last = rivalCount == 0 ? -1 : rivalCount - 1;
  for (int rival = first; rival <= last; ++rival) {
    const Rgb colour = rival < 0 ? kPlayer : kRivals[static_cast<size_t>(rival) % kRivals.size()];
    for (const BalanceTrace& trace : traces) {
      Series line{{}, Faded(colour, 0.3f), false};
      for (const BalanceSample& s : trace.samples) {
        if (std::optional<double> v = ValueOf(s, rival)) line.points.emplace_back(s.seconds, *v);
      }
      out.push_back(std::move(line));
    }
  }
  // The medians come in a second pass, after all the thin lines, because later series are painted
  // over earlier ones.
  for (int rival = first; rival <= last; ++rival) {
    const Rgb colour = rival < 0 ? kPlayer : kRivals[static_cast<size_t>(rival) % kRivals.size()];
    out.push_back({MedianCurve(traces, rival), colour, true});
  }
  return out;
}

// Both panels get the same height, (1000 - 44 - 70 - 50 - 30) / 2 = 403. The first spans rows 74
// to 477 and the second 547 to 950, which leaves kBottom for the time labels.
Frame FrameFor(std::span<const BalanceTrace> traces, const BalancePlot& plot) {
  Frame frame;
  // At least one second, since X divides by it.
  frame.runSeconds = std::max(plot.runSeconds, 1.0);
  const int panelHeight = (kHeight - kTitleHeight - kPanelGap - kBottom - 30) / 2;
  // Starting at 1000 keeps the top of the axis at 10000 or more, so logMax stays above logMin and
  // Y never divides by zero.
  double playerMax = 1000, rivalMax = 1000;
  int rivals = 0;
  for (const BalanceTrace& trace : traces) {
    for (const BalanceSample& s : trace.samples) {
      playerMax = std::max(playerMax, static_cast<double>(s.cash));
      rivals = std::max(rivals, static_cast<int>(s.rivalWallets.size()));
      for (int64_t w : s.rivalWallets) rivalMax = std::max(rivalMax, static_cast<double>(w));
    }
  }
  // The top is the next whole power of ten. The 0.01 leaves room above a maximum that is itself a
  // power: 1000 gives ceil(3.01) = 4, so the curve does not run along the upper edge.
  frame.panels[0] = {"player's cash",
                     kTitleHeight + 30,
                     panelHeight,
                     1,
                     std::ceil(std::log10(playerMax) + 0.01),
                     0};
  // At least 1 even without wallets, because a count of 0 would make this a second player's panel.
  frame.panels[1] = {"rivals' wallets",
                     kTitleHeight + 30 + panelHeight + kPanelGap,
                     panelHeight,
                     1,
                     std::ceil(std::log10(rivalMax) + 0.01),
                     std::max(rivals, 1)};
  return frame;
}

// An RGB image, three bytes per pixel and rows from the top, on which later strokes blend over
// earlier ones. If the font does not load, the lines are still drawn and text is skipped.
class Canvas {
 public:
  Canvas() : image_{kWidth, kHeight, std::vector<uint8_t>(kWidth * kHeight * 3)} {
    // Full coverage replaces the zeroed bytes outright, so this fills the background.
    for (int i = 0; i < kWidth * kHeight; ++i) Put(i % kWidth, i / kWidth, kBackground, 1);
    std::string error;
    hasFont_ = font_.Load(desktop::FontFolder().string(), error);
    if (!hasFont_) Log::Warning("The balance plot is drawn without its labels: " + error);
  }

  // Blends a colour into one pixel. Anything off the canvas is dropped here, so Line and Text need
  // no clipping of their own.
  void Put(int x, int y, Rgb c, float coverage) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || coverage <= 0) return;
    uint8_t* p = &image_.rgb[static_cast<size_t>((y * kWidth + x) * 3)];
    // Coverage in quarters: smooth enough at this size, and a few colours compress far
    // better than every shade of the blends.
    const float a = std::round(std::min(coverage, 1.0f) * 4) / 4;
    // Coverage below an eighth has been rounded to nothing, while 0.6 becomes 0.5.
    if (a <= 0) return;
    p[0] = static_cast<uint8_t>(p[0] + (c.r - p[0]) * a);
    p[1] = static_cast<uint8_t>(p[1] + (c.g - p[1]) * a);
    p[2] = static_cast<uint8_t>(p[2] + (c.b - p[2]) * a);
  }

  // A line `width` pixels thick; the coverage of each pixel is its distance to the segment,
  // taken once per pixel so that a line does not darken where its own stamps overlap.
  void Line(float x0, float y0, float x1, float y1, float width, Rgb c, bool dashed = false) {
    const float half = width / 2;
    // The box reaches one pixel beyond half the width, so the soft edge is not cut off.
    const int minX = static_cast<int>(std::floor(std::min(x0, x1) - half - 1));
    const int maxX = static_cast<int>(std::ceil(std::max(x0, x1) + half + 1));
    const int minY = static_cast<int>(std::floor(std::min(y0, y1) - half - 1));
    const int maxY = static_cast<int>(std::ceil(std::max(y0, y1) + half + 1));
    const float dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    for (int y = minY; y <= maxY; ++y) {
      for (int x = minX; x <= maxX; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        // The position along the segment nearest to the pixel's centre, from 0 to 1. Clamping
        // gives round ends, and a segment of length zero becomes a dot instead of a division by
        // zero.
        const float t =
            length2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / length2, 0.0f, 1.0f) : 0;
        // Dashes repeat every 12 pixels along the line, 7 drawn and 5 left blank, matching the
        // SVG's "7 5".
        if (dashed && std::fmod(t * std::sqrt(length2), 12.0f) > 7) continue;
        const float ex = x0 + t * dx - px, ey = y0 + t * dy - py;
        // Coverage falls from full to none across one pixel at the edge. With a width of 3.5, a
        // centre 1 pixel away gives 1.25, which Put caps at 1, and one 2 pixels away gives 0.25.
        Put(x, y, c, half + 0.5f - std::sqrt(ex * ex + ey * ey));
      }
    }
  }

  // Fewer than two points draw nothing.
  void Polyline(const std::vector<std::pair<float, float>>& points, float width, Rgb c) {
    for (size_t i = 1; i < points.size(); ++i) {
      Line(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second, width, c);
    }
  }

  // Must add up the same advances as Text, since callers use it to right-align and centre labels.
  // Zero without a font, when Text draws nothing either.
  float TextWidth(std::string_view text, float pixels, bool bold) const {
    if (!hasFont_) return 0;
    float width = 0;
    for (unsigned char ch : text) width += font_.Glyph(ch, bold).advance * pixels;
    return width;
  }

  // Text whose line box starts at (x, top); each pixel takes the mean coverage of the atlas
  // pixels under it, so the 48-pixel atlas scales down without jagged edges.
  void Text(float x, float top, std::string_view text, float pixels, Rgb c, bool bold = false) {
    if (!hasFont_) return;
    const std::vector<uint8_t>& atlas = font_.atlas();
    // Atlas pixels per drawn pixel. `pixels` must not exceed kLinePixels: the scale would fall
    // below 1 and the sampling loops below would not run.
    const float atlasScale = desktop::LabelFont::kLinePixels / pixels;
    const float baseline = top + font_.ascent() * pixels;
    // Unsigned, so that bytes above 127 do not turn into negative glyph codes.
    for (unsigned char ch : text) {
      const desktop::LabelGlyphMetrics& g = font_.Glyph(ch, bold);
      if (g.visible) {
        // Glyph boxes are measured upwards from the baseline while rows count downwards, so y1
        // gives the upper row. Rounding outwards keeps the partly covered border pixels.
        const int gx0 = static_cast<int>(std::floor(x + g.x0 * pixels));
        const int gx1 = static_cast<int>(std::ceil(x + g.x1 * pixels));
        const int gy0 = static_cast<int>(std::floor(baseline - g.y1 * pixels));
        const int gy1 = static_cast<int>(std::ceil(baseline - g.y0 * pixels));
        const float u0 = g.u0 * desktop::LabelFont::kAtlasWidth,
                    v0 = g.v0 * desktop::LabelFont::kAtlasHeight;
        for (int py = gy0; py < gy1; ++py) {
          for (int px = gx0; px < gx1; ++px) {
            // The atlas box of this pixel.
            const float ax = u0 + (static_cast<float>(px) - (x + g.x0 * pixels)) * atlasScale;
            const float ay =
                v0 + (static_cast<float>(py) - (baseline - g.y1 * pixels)) * atlasScale;
            float sum = 0;
            int count = 0;
            // The scale is cut to a whole number: 48 / 17 is about 2.8, so each pixel of a
            // 17-pixel label averages 2 by 2 atlas pixels.
            for (int sy = 0; sy < static_cast<int>(atlasScale); ++sy) {
              for (int sx = 0; sx < static_cast<int>(atlasScale); ++sx) {
                const int ix = static_cast<int>(ax) + sx, iy = static_cast<int>(ay) + sy;
                if (ix < 0 || iy < 0 || ix >= desktop::LabelFont::kAtlasWidth ||
                    iy >= desktop::LabelFont::kAtlasHeight) {
                  continue;
                }
                sum += atlas[static_cast<size_t>(iy * desktop::LabelFont::kAtlasWidth + ix)];
                ++count;
              }
            }
            if (count > 0) Put(px, py, c, sum / static_cast<float>(count) / 255.0f);
          }
        }
      }
      // Invisible glyphs such as a space advance the pen too.
      x += g.advance * pixels;
    }
  }

  // Moves the pixels out, so nothing may be drawn on the canvas afterwards.
  PlotImage Take() { return std::move(image_); }

 private:
  PlotImage image_;
  desktop::LabelFont font_;
  bool hasFont_ = false;
};

std::string MinutesLabel(double minutes) { return fmt::format("{:g} min", minutes); }

}  // namespace

// The median over the runs at each sample index, for the player's cash when rival is negative.
// Runs that ended early drop out of the later points, so the tail of the curve may rest on fewer
// seeds than its start.
std::vector<std::pair<double, double>> MedianCurve(std::span<const BalanceTrace> traces,
                                                   int rival) {
  std::vector<std::pair<double, double>> curve;
  size_t longest = 0;
  for (const BalanceTrace& trace : traces) longest = std::max(longest, trace.samples.size());
  // Samples come at the same times in every run (every kBalanceSampleSeconds), so the i-th
  // samples of the runs line up.
  for (size_t i = 0; i < longest; ++i) {
    std::vector<std::optional<double>> values;
    double seconds = 0;
    for (const BalanceTrace& trace : traces) {
      if (i >= trace.samples.size()) continue;
      seconds = trace.samples[i].seconds;
      if (std::optional<double> v = ValueOf(trace.samples[i], rival)) values.push_back(v);
    }
    if (std::optional<double> median = Percentile(values, 50)) curve.emplace_back(seconds, *median);
  }
  return curve;
}

// Paints from back to front: grid, thresholds, curves, axes and then the legend, so a change of
// order changes what is hidden.
PlotImage DrawBalancePlot(std::span<const BalanceTrace> traces, const BalancePlot& plot) {
  const Frame frame = FrameFor(traces, plot);
  Canvas canvas;
  canvas.Text(static_cast<float>(kLeft), 10, plot.title, 24, kInk, true);
  for (const Panel& panel : frame.panels) {
    const float left = static_cast<float>(frame.plotLeft),
                right = static_cast<float>(frame.plotRight);
    const float top = static_cast<float>(panel.top),
                bottom = static_cast<float>(panel.top + panel.height);
    canvas.Text(left, top - 26, panel.title, kTextPixels + 2, kInk, true);
    // Steps through whole powers of ten; the small tolerance keeps rounding from losing the
    // topmost line.
    for (double e = panel.logMin; e <= panel.logMax + 1e-9; ++e) {
      const float y = frame.Y(panel, std::pow(10.0, e));
      canvas.Line(left, y, right, y, 1, kGrid);
      const std::string label = FormatMoney(static_cast<float>(std::pow(10.0, e)));
      canvas.Text(left - 10 - canvas.TextWidth(label, kTextPixels, false), y - kTextPixels / 2,
                  label, kTextPixels, kInk);
    }
    const double step = frame.MinutesStep();
    for (double m = 0; m * 60 <= frame.runSeconds + 1e-6; m += step) {
      const float x = frame.X(m * 60);
      canvas.Line(x, top, x, bottom, 1, kGrid);
      const std::string label = MinutesLabel(m);
      canvas.Text(x - canvas.TextWidth(label, kTextPixels, false) / 2, bottom + 6, label,
                  kTextPixels, kInk);
    }
    for (const TierThreshold& tier : plot.thresholds) {
      const double e = std::log10(std::max(tier.price, 1.0));
      // Prices off the axis are left out, because Y would pin them to an edge and show them at a
      // wrong amount. A price of 5, for example, lies below the axis start of 10.
      if (e < panel.logMin || e > panel.logMax) continue;
      const float y = frame.Y(panel, tier.price);
      canvas.Line(left, y, right, y, 1.5f, kThreshold, true);
      canvas.Text(right + 8, y - kTextPixels / 2, tier.name, kTextPixels, kThreshold);
    }
    for (const Series& series : SeriesOf(traces, panel.rivalCount)) {
      std::vector<std::pair<float, float>> points;
      for (const auto& [t, v] : series.points) points.emplace_back(frame.X(t), frame.Y(panel, v));
      canvas.Polyline(points, series.isMedian ? 3.5f : 1.2f, series.colour);
    }
    canvas.Line(left, bottom, right, bottom, 1.5f, kInk);
    canvas.Line(left, top, left, bottom, 1.5f, kInk);
    if (panel.rivalCount > 0) {
      float x = left + 10;
      for (int r = 0; r < panel.rivalCount; ++r) {
        const std::string name = fmt::format("rival {} median", r + 1);
        canvas.Line(x, top + 12, x + 24, top + 12, 3.5f,
                    kRivals[static_cast<size_t>(r) % kRivals.size()]);
        canvas.Text(x + 30, top + 3, name, kTextPixels, kInk);
        // Leaves 30 pixels for the stroke and its gap before the name, and 30 more before the next
        // entry.
        x += 60 + canvas.TextWidth(name, kTextPixels, false);
      }
    } else {
      canvas.Line(left + 10, top + 12, left + 34, top + 12, 3.5f, kPlayer);
      canvas.Text(left + 40, top + 3, "median over the seeds; thin lines: one seed each",
                  kTextPixels, kInk);
    }
  }
  return canvas.Take();
}

// The same picture as text. SVG places text by its baseline and aligns it with text-anchor, so the
// offsets differ from the PNG's and no text widths are needed. The time labels have no vertical
// grid lines here, and there is no legend.
std::string BalancePlotSvg(std::span<const BalanceTrace> traces, const BalancePlot& plot) {
  const Frame frame = FrameFor(traces, plot);
  std::string svg = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} "
      "{1}\" "
      "font-family=\"DejaVu Sans, sans-serif\" font-size=\"15\">\n<rect width=\"100%\" "
      "height=\"100%\" fill=\"#fff\"/>\n",
      kWidth, kHeight);
  svg += fmt::format("<text x=\"{}\" y=\"32\" font-size=\"22\" font-weight=\"bold\">{}</text>\n",
                     kLeft, plot.title);
  for (const Panel& panel : frame.panels) {
    const int bottom = panel.top + panel.height;
    svg += fmt::format("<text x=\"{}\" y=\"{}\" font-weight=\"bold\">{}</text>\n", frame.plotLeft,
                       panel.top - 10, panel.title);
    for (double e = panel.logMin; e <= panel.logMax + 1e-9; ++e) {
      const float y = frame.Y(panel, std::pow(10.0, e));
      svg += fmt::format("<line x1=\"{}\" x2=\"{}\" y1=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"{}\"/>\n",
                         frame.plotLeft, frame.plotRight, y, y, Hex(kGrid));
      svg += fmt::format("<text x=\"{}\" y=\"{:.1f}\" text-anchor=\"end\">{}</text>\n",
                         frame.plotLeft - 8, y + 5,
                         FormatMoney(static_cast<float>(std::pow(10.0, e))));
    }
    for (double m = 0; m * 60 <= frame.runSeconds + 1e-6; m += frame.MinutesStep()) {
      svg += fmt::format("<text x=\"{:.1f}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n",
                         frame.X(m * 60), bottom + 20, MinutesLabel(m));
    }
    for (const TierThreshold& tier : plot.thresholds) {
      const double e = std::log10(std::max(tier.price, 1.0));
      if (e < panel.logMin || e > panel.logMax) continue;
      const float y = frame.Y(panel, tier.price);
      svg += fmt::format(
          "<line x1=\"{}\" x2=\"{}\" y1=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"{}\" "
          "stroke-dasharray=\"7 5\"/>"
          "<text x=\"{}\" y=\"{:.1f}\" fill=\"{}\">{}</text>\n",
          frame.plotLeft, frame.plotRight, y, y, Hex(kThreshold), frame.plotRight + 8, y + 5,
          Hex(kThreshold), tier.name);
    }
    for (const Series& series : SeriesOf(traces, panel.rivalCount)) {
      std::string points;
      // One decimal places a point to a tenth of a pixel.
      for (const auto& [t, v] : series.points)
        points += fmt::format("{:.1f},{:.1f} ", frame.X(t), frame.Y(panel, v));
      svg +=
          fmt::format("<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"{}\" points=\"{}\"/>\n",
                      Hex(series.colour), series.isMedian ? 3.5 : 1.2, points);
    }
    // One path draws both axes: down the left side, then along the bottom.
    svg += fmt::format(
        "<path d=\"M{0} {1} V{2} H{3}\" fill=\"none\" stroke=\"{4}\" stroke-width=\"1.5\"/>\n",
        frame.plotLeft, panel.top, bottom, frame.plotRight, Hex(kInk));
  }
  return svg + "</svg>\n";
}

// Writes the PNG to the given path and the SVG beside it under the same name, so plot.png comes
// with plot.svg. False once either fails; a PNG already written stays when the SVG fails.
bool WriteBalancePlot(std::span<const BalanceTrace> traces, const BalancePlot& plot,
                      const std::filesystem::path& pngFile) {
  const PlotImage image = DrawBalancePlot(traces, plot);
  // This is a global of stb_image_write, so it also applies to PNGs the process writes later.
  stbi_write_png_compression_level = 9;  // the plots go into the repository's docs
  if (!stbi_write_png(pngFile.c_str(), image.width, image.height, 3, image.rgb.data(),
                      image.width * 3)) {
    Log::Error("Cannot write the balance plot " + pngFile.string());
    return false;
  }
  std::filesystem::path svgFile = pngFile;
  svgFile.replace_extension(".svg");
  std::ofstream svg(svgFile, std::ios::binary | std::ios::trunc);
  svg << BalancePlotSvg(traces, plot);
  // Closing flushes the buffered text, so the check below also catches a write that fails only
  // then.
  svg.close();
  if (!svg) {
    Log::Error("Cannot write the balance plot " + svgFile.string());
    return false;
  }
  return true;
}

}  // namespace dz
