/*
 * Gathers a run's closing figures from process-wide services and lays them out as text. The
 * readers copy figures out of static facades into plain structs and keep nothing themselves, so
 * the caller has to place the results in a SessionReport. The formatter then works from that
 * struct alone and leaves out sections that have no data. FinishCollectorDelivery does more than
 * read: it first lets pending deliveries go on for a limited time.
 */
#include "app/session_report.h"

#include <fmt/format.h>

#include <csignal>

#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "platform/core/time.h"
#include "platform/services/analytics_service.h"
#include "platform/storage/prefs.h"

namespace dz {
namespace {

// Below this the wall clock cannot tell the speed apart from noise.
constexpr double kMinMeasurableWallSeconds = 1e-3;

// The threshold test comes before the division, so a wall time of zero never reaches it. 120
// simulated seconds in 2 wall seconds give "60x real time"; a run slower than half speed rounds
// down to "0x".
std::string DescribeSpeed(const RunResult& run) {
  if (run.wallSeconds < kMinMeasurableWallSeconds) return "too fast to measure";
  return fmt::format("{:.0f}x real time", run.simulatedSeconds / run.wallSeconds);
}

// Divides as double to keep the tenth: 1536 KiB gives "1.5 MiB", where integer division would give
// 1.
std::string MiB(long kiB) { return fmt::format("{:.1f} MiB", static_cast<double>(kiB) / 1024); }

}  // namespace

SessionTotals ReadSessionTotals() {
  SessionTotals totals;
  totals.cash = Prefs::GetInt("PlayerCash", 0);
  totals.bought = Prefs::GetInt("DeduzIzoBoughtCount", 0);
  totals.sold = Prefs::GetInt("DeduzIzoSoldCount", 0);
  totals.stolen = Prefs::GetInt("DeduzIzoStolenCount", 0);
  return totals;
}

// The counters are static members taken as they stand at the call; nothing here resets them.
AdvertTotals ReadAdvertTotals() {
  AdvertTotals totals;
  totals.fullScreenShown = AdController::fullScreenShown;
  totals.adBreaks = AdsManager::adBreaksShown;
  totals.rewardsGranted = AdController::rewardsPaid;
  totals.endTimeScale = Time::timeScale();
  return totals;
}

std::optional<CollectorTotals> FinishCollectorDelivery() {
  AnalyticsService* service = AnalyticsService::Current();
  if (!service) return std::nullopt;
  // Has to come before the figures are read, so that events delivered in this last moment are not
  // reported as still queued.
  service->FinishDelivery(AnalyticsService::kCloseDeliveryLimit);
  const EventCollector* collector = service->collector();
  if (!collector) return std::nullopt;
  const EventCollector::Stats stats = collector->stats();
  // Filled by position, so the order must follow the declaration of CollectorTotals; queued
  // becomes left.
  return CollectorTotals{stats.sent, stats.acknowledged, stats.retried, stats.dropped, stats.queued};
}

std::string DescribeRunEnd(const SessionReport& report) {
  switch (report.run.end) {
    case RunEnd::TimeUp:
      return "time up";
    case RunEnd::GameQuit:
      return "the game quit";
    case RunEnd::StopRequested:
      if (report.stopSignal == SIGINT) return "interrupted by SIGINT";
      if (report.stopSignal == SIGTERM) return "terminated by SIGTERM";
      if (report.stopSignal == SIGHUP) return "hung up by SIGHUP";
      return "stopped";
  }
  // Reached only by a value outside the cases above. Without a default case, compiler warnings can
  // point out a newly added RunEnd.
  return "stopped";
}

// Labels are padded by hand so that values start 19 characters in; the bought / sold / stolen
// label is too long for that column.
std::string FormatSessionReport(const SessionReport& report) {
  const RunResult& run = report.run;
  const SessionTotals& totals = report.totals;
  std::string text = "DeduzIzo session report\n";
  text += fmt::format("  scene            {}\n", report.scene);
  text += fmt::format("  end scene        {}\n", report.endScene);
  text += fmt::format("  ended            {}\n", DescribeRunEnd(report));
  text += fmt::format("  frames           {}\n", run.frames);
  text += fmt::format("  simulated time   {:.2f} s\n", run.simulatedSeconds);
  text += fmt::format("  wall time        {:.2f} s\n", run.wallSeconds);
  text += fmt::format("  speed            {}\n", DescribeSpeed(run));
  // Needs both samples, since one line compares them; the peak comes from the later one.
  if (report.memoryAtStart && report.memoryAtEnd) {
    text += fmt::format("  memory           {} resident at start, {} at end, peak {}\n",
                        MiB(report.memoryAtStart->residentKiB),
                        MiB(report.memoryAtEnd->residentKiB), MiB(report.memoryAtEnd->peakKiB));
  }
  text += fmt::format("  cash             {}\n", totals.cash);
  text += fmt::format("  bought / sold / stolen   {} / {} / {}\n", totals.bought, totals.sold,
                      totals.stolen);
  const EconomyCensus& economy = report.economy;
  // Either count is enough: bases without any deduzizos can still hold uncollected money.
  if (economy.bases > 0 || economy.deduzIzos > 0) {
    text += fmt::format("  deduzizos        {} ({} roaming, {} placed)\n", economy.deduzIzos,
                        economy.roaming, economy.placed);
    text += fmt::format("  uncollected      {:.0f}$ in {} bases\n", economy.uncollectedMoney,
                        economy.bases);
    text += fmt::format("  player's base    {} placed, {} on their way\n", economy.homePlaced,
                        economy.homeIncoming);
  }
  // With no rivals counted, all four lines go, including the player's hits.
  if (const RivalCensus& rivals = report.rivals; rivals.rivals > 0) {
    text += fmt::format("  rivals           {} ({} purchases, {} in their wallets)\n", rivals.rivals,
                        rivals.purchases, rivals.walletMoney);
    text += fmt::format("  rival thefts     {} from the player, {} from rivals\n",
                        rivals.theftsFromPlayer, rivals.theftsFromRivals);
    text += fmt::format("  loot recovered   {} by hits\n", rivals.lootReturnedByHits);
    text += fmt::format("  player hits      {} dealt, {} taken\n", rivals.playerHitsDealt,
                        rivals.playerHitsTaken);
  }
  const AdvertTotals& ads = report.adverts;
  text += fmt::format("  adverts shown    {} ({} ad breaks), {} rewards granted\n",
                      ads.fullScreenShown, ads.adBreaks, ads.rewardsGranted);
  // The g format drops trailing zeros: 1 prints as "1", 0.5 as "0.5".
  text += fmt::format("  time scale       {:g} at the end\n", ads.endTimeScale);
  // Tests presence, not counts: a collector that sent nothing still gets its line of zeros.
  if (const std::optional<CollectorTotals>& collector = report.collector) {
    text += fmt::format(
        "  collector        {} sent, {} acknowledged, {} retried, {} dropped, {} left for the "
        "next run\n",
        collector->sent, collector->acknowledged, collector->retried, collector->dropped,
        collector->left);
  }
  // No line break is added here, so the autopilot's text must bring its own.
  if (report.autopilot) text += FormatAutopilotReport(*report.autopilot);
  return text;
}

}  // namespace dz
