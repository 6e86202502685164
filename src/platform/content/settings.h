// Build settings: the addresses and advertising keys that ship with one build of the game,
// read from content/settings.json at start-up. Nothing of this kind is written in code.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace dz {

// Advert unit ids of the mediation SDK. An empty id switches that advert format off.
struct MediationAdUnits {
  std::string banner;
  std::string mrec;  // medium rectangle
  std::string interstitial;
  std::string rewarded;
  std::string appOpen;
};

// Advert unit ids of the second ads SDK. An empty id switches that advert format off.
struct SecondSdkAdUnits {
  std::string banner;
  std::string appOpen;
};

struct BuildSettings {
  std::string privacyPolicyUrl;  // opened by the privacy button
  std::string
      ipGeolocationHost;  // a host name only; the country lookup GETs https://<host>/country
  std::string mediationSdkKey;
  MediationAdUnits mediationAdUnits;
  std::string attributionKey;
  SecondSdkAdUnits secondSdkAdUnits;
  std::string remoteConfigUrl;        // the remote values; empty: none (the defaults hold)
  std::string analyticsCollectorUrl;  // analytics batches are posted here; empty: none

  // Reads the settings file. Returns nullopt (one error line) when the file is missing, is not
  // JSON or is not an object. Within the object, a missing key keeps its default (empty) and a
  // key of the wrong type logs an error and keeps its default.
  static std::optional<BuildSettings> Load(const std::filesystem::path& file);

  // The same reading rules applied to an already parsed root; a root that is not an object logs
  // an error and gives all defaults.
  static BuildSettings FromJson(const nlohmann::json& root);

  // The settings in force: all empty until SetCurrent is called. Set at start-up, before other
  // threads read them; the reference stays valid until the next SetCurrent.
  static const BuildSettings& Current();
  static void SetCurrent(BuildSettings settings);
};

}  // namespace dz
