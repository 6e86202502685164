// AdNetwork: the test advert network. It serves banner, MREC, interstitial, rewarded and
// app-open units the way a mediation SDK does: initialisation completes after a delay, a
// load answers after its format's latency with a fill or an error code, a shown advert
// reports its paid impression, and a full-screen advert closes after its duration (a
// rewarded one reports the reward first), unless the window closes it.
//
// Time is the caller's: Advance(now) with the engine's real-time clock moves the network on,
// so seeded runs stay the same. Events that fall due are delivered to the listener on the
// network's own worker thread; Advance returns once they have been delivered.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace dz {

enum class AdFormat { Banner, MRec, Interstitial, Rewarded, AppOpen };
inline constexpr int kAdFormatCount = 5;
const char* AdFormatName(AdFormat format);  // "BANNER", "MREC", "INTER", "REWARDED", "APPOPEN"

enum class AdErrorCode {
  None,
  NoFill,
  NetworkError,
  NetworkTimeout,
  InternalError,
  AdNotReady,
  FullscreenAdAlreadyShowing,
  NoAnswer,  // as a failure mode: the load is never answered
};
const char* AdErrorCodeName(AdErrorCode code);  // "NoFill", ...

enum class AdEventKind {
  Initialised,
  Loaded,
  LoadFailed,
  Displayed,
  DisplayFailed,
  Hidden,
  RewardReceived,
  RevenuePaid,
};

// One paid impression, as the network reports it.
struct PaidImpression {
  std::string networkName;
  std::string adUnitIdentifier;
  std::string adFormat;
  std::string placement;
  double revenue = 0;  // US dollars
};

struct AdEvent {
  AdEventKind kind = AdEventKind::Initialised;
  AdFormat format = AdFormat::Banner;
  AdErrorCode error = AdErrorCode::None;
  PaidImpression impression;  // RevenuePaid only
};

struct AdFormatSettings {
  double fillRate = 1;                        // 0..1: the share of loads that fill
  double latencySeconds = 1;                  // until a load answers
  AdErrorCode failure = AdErrorCode::NoFill;  // the answer of a load that does not fill
  double revenue = 0.001;                     // per impression
  double showSeconds = 5;  // how long a full-screen advert stays before it closes
};

struct AdNetworkSettings {
  double initialiseSeconds = 1;
  std::array<AdFormatSettings, kAdFormatCount> formats{};
  bool autoClose = true;  // false in the window: the player closes full-screen adverts
  uint64_t seed = 1;

  // Reads {"initialiseSeconds": s, "seed": n, "formats": {"interstitial": {"fill": f,
  // "latency": s, "failure": "NoFill", "revenue": r, "duration": s}, ...}}; absent keys keep
  // their values. An unknown key, a value of the wrong kind or a number outside its range
  // (fill 0 to 1; seconds 0 to kMaxSeconds; revenue 0 to kMaxRevenue) is refused: the
  // problem is returned and nothing is changed. Returns an empty string when all was read.
  std::string Read(const nlohmann::json& j);
  std::string ReadFile(const std::filesystem::path& file);
  // An advert that stays up longer, or a latency longer, is a broken file, not a setting.
  static constexpr double kMaxSeconds = 600;
  static constexpr double kMaxRevenue = 100;  // US dollars per impression
  static constexpr size_t kMaxFileBytes = 64 * 1024;  // the shipped file is a few hundred bytes
};

class AdNetwork {
 public:
  using Listener = std::function<void(const AdEvent&)>;

  explicit AdNetwork(AdNetworkSettings settings);
  ~AdNetwork();
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  // The network of the run (the mediation SDK's); none when adverts are off.
  static AdNetwork* Current();
  static void SetCurrent(AdNetwork* network);
  // The second SDK's network, serving its own banner and app-open adverts.
  static AdNetwork* Second();
  static void SetSecond(AdNetwork* network);

  // Called on the worker thread. Set it before Initialize.
  void SetListener(Listener listener);

  void Initialize();
  bool IsInitialised() const { return isInitialised_; }
  // Full-screen formats: asks for one advert. A load while one is loading is answered by that
  // load's answer; a load while one is ready is answered at once with Loaded.
  // Banner and MREC: loads the view, which is on screen once loaded while it is shown.
  void Load(AdFormat format, const std::string& unit);
  bool IsReady(AdFormat format) const;
  void Show(AdFormat format, const std::string& unit, const std::string& placement);
  void Hide(AdFormat format);  // banner and MREC

  bool IsOnScreen(AdFormat format) const;
  std::optional<AdFormat> FullScreen() const { return fullScreen_; }
  double FullScreenSecondsLeft() const;
  std::string placement(AdFormat format) const { return slots_[Index(format)].placement; }
  // The player closes the full-screen advert; a rewarded one earns only when watched to its end.
  void CloseFullScreen();

  // Main thread: moves the network's clock to now (seconds) and delivers what fell due.
  void Advance(double now);
  double now() const { return now_; }
  const AdNetworkSettings& settings() const { return settings_; }
  // The window closes full-screen adverts through the player; headless runs let them close.
  void SetAutoClose(bool autoClose) { settings_.autoClose = autoClose; }
  double FullScreenSeconds() const {
    return fullScreen_ ? settings_.formats[Index(*fullScreen_)].showSeconds : 0;
  }

 private:
  struct Slot {
    bool isLoading = false;
    bool isLoaded = false;
    bool isShown = false;  // banner, MREC: asked to be on screen
    std::string unit;
    std::string placement;
  };
  struct Pending {
    double due = 0;
    uint64_t order = 0;
    AdEvent event;
  };
  static int Index(AdFormat f) { return static_cast<int>(f); }
  static bool IsView(AdFormat f) { return f == AdFormat::Banner || f == AdFormat::MRec; }
  void Schedule(double delay, AdEvent event);
  void StartLoad(AdFormat format);
  void Apply(const AdEvent& event);  // the network's own state when an event falls due
  AdEvent Revenue(AdFormat format) const;
  void Deliver(std::vector<AdEvent> batch);
  void WorkerLoop();

  AdNetworkSettings settings_;
  std::mt19937_64 random_;
  std::array<Slot, kAdFormatCount> slots_{};
  std::vector<Pending> pending_;
  uint64_t nextOrder_ = 0;
  double now_ = 0;
  bool isInitialised_ = false;
  bool isInitialising_ = false;
  std::optional<AdFormat> fullScreen_;
  double fullScreenSince_ = 0;
  bool isRewardGranted_ = false;

  Listener listener_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable delivered_;
  std::deque<AdEvent> batch_;
  bool isBatchDone_ = true;
  bool isStopping_ = false;
  std::thread worker_;
};

}  // namespace dz
