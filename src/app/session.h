// One run of the game: the process-wide services set up in order, the engine with its
// content and first scene, and the tear-down that saves what the run changed.
//
// Set-up (Session::Open), in this order:
//   1. the data folder (--data-dir), created when missing
//   2. the preference store <data>/prefs.sqlite, attached to Prefs
//   3. the random generator, seeded (--seed)
//   4. the build settings from <content>/settings.json
//   5. the device: this machine, overridden by the --device profile when given
//   6. the audio clip library from <content>/audio/clips.json
//   7. the analytics service (event log, collector, crash reports) and the remote
//      configuration; a headless run uses only the addresses that its flags give
//   8. the test advert network (unless --no-ads), from --ads or <content>/ads/test_network.json
//   9. the engine, the content library (scenes.json and templates), the start-up object
//      "Analytics" (the analytics facade and its start-up chain), the ads facade, the first
//      scene
//
// While the run lasts, a preference save refused by a busy store is tried again about once a
// second.
//
// Tear-down (Session::Close): the engine quits (quit hooks, stores flush, Prefs saved; a
// refused save is tried once more, waiting up to 2 s), the totals are read, the engine is
// destroyed, Prefs detached and the store closed.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/exit_code.h"
#include "app/session_report.h"

namespace dz {

class AdNetwork;
class SystemDialogs;
class AnalyticsService;
class ContentLibrary;
class Engine;
class PrefsStore;
class RefusedSaveRetry;
class RemoteConfigService;

struct SetupFailure {
  ExitCode code = ExitCode::Failure;  // BadArguments: the user should fix the command line
  std::string message;                // one line naming the problem
};

class Session;

struct OpenedSession {
  std::unique_ptr<Session> session;  // null when set-up failed
  SetupFailure failure;              // valid when session is null
};

class Session {
 public:
  // Sets everything up; on a failure undoes what was done (nothing is saved) and reports it.
  // The causes behind a failure are logged by the services themselves.
  static OpenedSession Open(const RunOptions& options);

  // Without Close (an abandoned session): destroys the engine without the quit hooks and
  // closes the store unsaved, so nothing half-done reaches the disk.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Valid from Open until Close.
  Engine& engine() { return *engine_; }

  // Quits and tears down as described at the top; the totals are read after quitting. Call
  // once; the session is empty afterwards.
  SessionTotals Close();

  // After Close: the run ends with preference changes that could not be saved (the store
  // could not be written, or stayed in memory only).
  bool HasUnsavedPreferences() const { return hasUnsavedPreferences_; }

 private:
  Session() = default;
  std::optional<SetupFailure> SetUp(const RunOptions& options);
  void TearDown();

  std::filesystem::path previousContentRoot_;
  std::unique_ptr<PrefsStore> store_;
  void SetUpServices(const RunOptions& options);
  void StartAnalytics();
  std::optional<SetupFailure> SetUpAds(const RunOptions& options);
  void StartAds(const RunOptions& options);
  std::unique_ptr<AdNetwork> adNetwork_;
  std::unique_ptr<AdNetwork> secondAdNetwork_;
  std::unique_ptr<SystemDialogs> systemDialogs_;
  std::unique_ptr<AnalyticsService> analytics_;
  std::unique_ptr<RemoteConfigService> remoteConfig_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<RefusedSaveRetry> saveRetry_;  // a system of engine_
  std::unique_ptr<ContentLibrary> library_;
  bool isOpen_ = false;
  bool hasUnsavedPreferences_ = false;
};

}  // namespace dz
