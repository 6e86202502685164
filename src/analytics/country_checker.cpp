/*
 * Looks up the device's country once the component wakes. Awake starts an HTTP task, its callback
 * passes the response to OnAnswer, and the trimmed body decides whether the static flag is raised.
 * With no host configured, or on a failed request, the flag keeps its value.
 */
#include "analytics/country_checker.h"

#include <fmt/format.h>

#include "platform/content/settings.h"
#include "platform/core/component_registry.h"
#include "platform/foundation/log.h"

namespace dz::CountryCheck {

DZ_REGISTER_COMPONENT(CountryChecker);

namespace {

// Text of white space alone gives an empty string. For " RU\n" first is 1 and the last kept index
// 2, so two characters are returned.
std::string Trim(const std::string& text) {
  const char* space = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

std::string CountryChecker::CountryUrl(const std::string& host) {
  if (host.find("://") != std::string::npos) return host + "/country";
  return "https://" + host + "/country";
}

void CountryChecker::Awake() { GetCountryFromIP(); }

// The request is released in every case: destroying it cancels a lookup still running.
void CountryChecker::OnDestroy() { request_.reset(); }

void CountryChecker::GetCountryFromIP() {
  const std::string& host = BuildSettings::Current().ipGeolocationHost;
  if (host.empty()) {
    Log::Message("Country lookup off: the settings name no geolocation host");
    return;
  }
  HttpRequest request;
  request.url = CountryUrl(host);
  request.totalTimeoutMs = timeoutMs;
  request.connectTimeoutMs = std::min<long>(timeoutMs, 2000);
  request.maxBodyBytes = 64;  // a country code and some white space
  // The callback holds a Ref instead of the raw pointer and checks it, so an answer is dropped
  // once the component is gone.
  Ref<CountryChecker> self(this);
  request_ = HttpTask::Start(request, [self](const HttpResponse& response) {
    if (CountryChecker* checker = self.get()) checker->OnAnswer(response);
  });
}

void CountryChecker::OnAnswer(const HttpResponse& response) {
  if (!response.ok) {
    Log::Error("Error fetching country: " + response.error);
    return;
  }
  const std::string code = Trim(response.body);
  Log::Message("Current country: " + code);
  // The match is exact after trimming: "ru" does not count.
  if (code == "RU") {
    russiaCountry = true;
    Log::Message("My country is Russia");
  } else {
    Log::Message("My country is not Russia");
  }
}

}  // namespace dz::CountryCheck
