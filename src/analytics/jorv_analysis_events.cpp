// Events: named game events and the advert reports, sent once the dependency check passed.
#include "analytics/jorv_analysis_manager.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/log.h"
#include "platform/services/analytics_service.h"

namespace dz {

namespace {

// The application's version text, the parameter name of "Ads_Analysis".
constexpr const char* kApplicationVersion = "1.0";

// The returned text becomes the parameter value of the "Ads_Analysis" event, so changing one
// splits the reported data for that advert type.
const char* AdTypeEventName(AdType type) {
  switch (type) {
    case AdType::STATIC: return "ad_static";
    case AdType::INTERSTITIAL: return "ad_interstitial";
    case AdType::REWARDED: return "ad_rewarded";
    case AdType::REWARDED_INTERSTITIAL: return "ad_rewarded_interstitial";
    case AdType::NO_AD: return "ad_no_reward";
    case AdType::OPEN_AD: return "ad_app_open";
    case AdType::OPEN_AD_MAX: return "ad_app_open_max";
    case AdType::INTERSTITIAL_LIMITED: return "ad_limited_interstitial";
  }
  return "";
}

}  // namespace

// instance() logs the missing facade itself, so callers need no check of their own.
void SendAnalyticsEvent(std::string_view eventName) {
  if (JorvAnalysisManager* analytics = JorvAnalysisManager::instance()) {
    analytics->CustomEvent(eventName);
  }
}

// The last step for every event. LogEvent answers with a problem text, empty on success; a missing
// service supplies its own text, so both failures reach the same error line and neither reaches
// the caller. It does not look at sendAnalytics, so each caller must do that first.
void JorvAnalysisManager::SendEvent(std::string_view name, std::string params) {
  AnalyticsService* service = AnalyticsService::Current();
  const std::string problem =
      service ? service->LogEvent(name, std::move(params)) : "no analytics service in this run";
  if (!problem.empty()) Log::Error(fmt::format("Analytics event {} not sent: {}", name, problem));
}

void JorvAnalysisManager::CustomEvent(std::string_view eventName) {
  if (!sendAnalytics) return;
  Log::Message(fmt::format("{}{}", kEventLogPrefix, eventName));
  SendEvent(eventName, "{}");
}

void JorvAnalysisManager::AdAnalysis(BannerAdTypes adType) {
  if (!sendAnalytics) return;
  switch (adType) {
    case BannerAdTypes::BANNER: AdAnalysis(std::string_view("ad_banner")); break;
    case BannerAdTypes::ADAPTIVE: AdAnalysis(std::string_view("ad_adaptive_banner")); break;
    case BannerAdTypes::NATIVE: AdAnalysis(std::string_view("ad_native")); break;
    // An idle native banner is deliberately left without an event.
    case BannerAdTypes::IDLE_NATIVE: break;
  }
}

void JorvAnalysisManager::AdAnalysis(AdType adType) {
  if (!sendAnalytics) return;
  AdAnalysis(std::string_view(AdTypeEventName(adType)));
}

void JorvAnalysisManager::AdAnalysis(std::string_view adType) {
  if (!sendAnalytics) return;
  if (analyticsType == AnalyticsType::NONE) {
    Log::Message("No analytics sent");
  } else if (analyticsType == AnalyticsType::ENGINE_ANALYTICS) {
    // The inner pair starts with a string, so the library builds an object rather than an array: a
    // banner gives {"1.0":"ad_banner"}. Analytics types other than the two tested here send
    // nothing and log nothing.
    SendEvent("Ads_Analysis", nlohmann::json{{kApplicationVersion, adType}}.dump());
  }
}

// Reports only under ANALYTICS_SERVICE, while AdAnalysis reports only under ENGINE_ANALYTICS, so a
// single setting never sends both kinds. Under the default type, paid impressions are dropped
// without a log line.
void JorvAnalysisManager::PaidAdAnalytics(std::string_view /*adString*/, const AdInfo& info) {
  if (!sendAnalytics) return;
  if (analyticsType == AnalyticsType::NONE) {
    Log::Message("No analytics sent");
    return;
  }
  if (analyticsType != AnalyticsType::ANALYTICS_SERVICE) return;
  // The ordered variant keeps the fields in the order they are added; the plain json type would
  // sort them by key.
  nlohmann::ordered_json params;
  params["ad_platform"] = kAdPlatform;
  params["ad_source"] = info.NetworkName;
  params["ad_unit_name"] = info.AdUnitIdentifier;
  params["ad_format"] = info.AdFormat;
  params["value"] = info.Revenue;
  params["currency"] = "USD";
  const std::string text = params.dump();
  // Passed as a copy, because the same text is logged on the next line.
  SendEvent("ad_impression", text);
  Log::Message("ad_impression" + text);
}

}  // namespace dz
