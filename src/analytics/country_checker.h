// CountryChecker: asks the IP-geolocation host of the settings, once per creation, which
// country the device is in, and raises russiaCountry when the answer is "RU". The request
// runs on a worker with a connect and a total timeout; no answer in time counts as no
// answer, so start-up never waits on it.
#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/net/http_client.h"

namespace dz::CountryCheck {

class CountryChecker : public Component {
 public:
  static inline bool russiaCountry = false;  // set only, never cleared

  // The whole lookup, connecting included; a setting of the scene.
  int timeoutMs = 3000;

  void Awake() override;
  void OnDestroy() override;

  // The address asked: https://<host>/country, or the host as given when it names a scheme
  // (tests point it at http://127.0.0.1:PORT).
  static std::string CountryUrl(const std::string& host);
  // Handles one answer (public for tests).
  void OnAnswer(const HttpResponse& response);

  static void Fields(FieldList<CountryChecker>& f) { f("timeoutMs", &CountryChecker::timeoutMs); }

 private:
  void GetCountryFromIP();
  std::unique_ptr<HttpTask> request_;
};

}  // namespace dz::CountryCheck
