/*
 * Simulates an advert network whose fills, delays, failures and revenue come from settings that
 * can be read from JSON. Requests such as Load and Show report nothing at once: they put timed
 * events in pending_, and Advance moves the clock, applies the events that are due to the slots,
 * and hands them on as one batch. A worker thread passes the batch to the listener while Advance
 * waits for it to finish. Initialize must come first and its event must have been applied, since
 * Load and Show do nothing before that. The mutex guards only what the two threads share: batch,
 * listener and the two flags.
 */
#include "platform/ads/ad_network.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <span>

#include "platform/content/safe_file.h"

namespace dz {

namespace {

// Both pointers are borrowed: setting one takes no ownership, and the destructor clears whichever
// still points at the dying network.
AdNetwork* current = nullptr;
AdNetwork* second = nullptr;

// Kept in the order of AdFormat's values, because Read stores the settings found under key i in
// formats[i].
constexpr const char* kFormatKeys[kAdFormatCount] = {"banner", "mrec", "interstitial", "rewarded",
                                                     "appOpen"};

// The codes a settings file can name. One missing here is refused by ReadFailure even if
// AdErrorCodeName knows it.
constexpr AdErrorCode kErrorCodes[] = {AdErrorCode::None,
                                       AdErrorCode::NoFill,
                                       AdErrorCode::NetworkError,
                                       AdErrorCode::NetworkTimeout,
                                       AdErrorCode::InternalError,
                                       AdErrorCode::AdNotReady,
                                       AdErrorCode::FullscreenAdAlreadyShowing,
                                       AdErrorCode::NoAnswer};

// An event that concerns no format, such as Initialised, carries Banner by default; Apply must not
// touch the slot for such an event.
AdEvent Ev(AdEventKind kind, AdFormat format = AdFormat::Banner,
           AdErrorCode error = AdErrorCode::None) {
  AdEvent e;
  e.kind = kind;
  e.format = format;
  e.error = error;
  return e;
}

}  // namespace

const char* AdFormatName(AdFormat format) {
  constexpr const char* kNames[kAdFormatCount] = {"BANNER", "MREC", "INTER", "REWARDED", "APPOPEN"};
  return kNames[static_cast<int>(format)];
}

// These names are also the spelling that ReadFailure accepts in the settings, so changing one
// changes the file format. "Unknown" is left for a value outside the enumeration.
const char* AdErrorCodeName(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::None:
      return "None";
    case AdErrorCode::NoFill:
      return "NoFill";
    case AdErrorCode::NetworkError:
      return "NetworkError";
    case AdErrorCode::NetworkTimeout:
      return "NetworkTimeout";
    case AdErrorCode::InternalError:
      return "InternalError";
    case AdErrorCode::AdNotReady:
      return "AdNotReady";
    case AdErrorCode::FullscreenAdAlreadyShowing:
      return "FullscreenAdAlreadyShowing";
    case AdErrorCode::NoAnswer:
      return "NoAnswer";
  }
  return "Unknown";
}

namespace {

constexpr const char* kTopKeys[] = {"initialiseSeconds", "seed", "formats"};
constexpr const char* kFormatSettingKeys[] = {"fill", "latency", "failure", "revenue", "duration"};

// What a number of the settings may be: a finite value inside [min, max].
struct NumberRange {
  const char* key;
  double min;
  double max;
};

constexpr NumberRange kInitialiseRange{"initialiseSeconds", 0, AdNetworkSettings::kMaxSeconds};
constexpr NumberRange kFillRange{"fill", 0, 1};
constexpr NumberRange kLatencyRange{"latency", 0, AdNetworkSettings::kMaxSeconds};
constexpr NumberRange kRevenueRange{"revenue", 0, AdNetworkSettings::kMaxRevenue};
constexpr NumberRange kDurationRange{"duration", 0, AdNetworkSettings::kMaxSeconds};

// `where` names the object in messages: "" for the top level, "formats.interstitial." below.
std::string ReadNumber(const nlohmann::json& object, const NumberRange& range,
                       const std::string& where, double& value) {
  const auto found = object.find(range.key);
  // A missing key is no error: `value` keeps what it held, which is how partial settings work.
  if (found == object.end()) return {};
  // The type is tested first because get<double>() throws on anything but a number. Both ends of
  // the range are allowed, so a fill of 0 or 1 passes while 1.5 is reported with its full path and
  // the value found.
  if (!found->is_number() || !std::isfinite(found->get<double>()) ||
      found->get<double>() < range.min || found->get<double>() > range.max) {
    return fmt::format("{}{} must be a number from {} to {}, not {}", where, range.key, range.min,
                       range.max, found->dump());
  }
  value = found->get<double>();
  return {};
}

// The first key of `object` that is not among `known`, as a message; empty when all are.
std::string UnknownKey(const nlohmann::json& object, std::span<const char* const> known,
                       const std::string& where) {
  // Refusing unknown keys turns a misspelt setting into a message; otherwise the value would
  // silently stay as it was.
  for (const auto& item : object.items()) {
    const std::string& key = item.key();
    if (std::none_of(known.begin(), known.end(), [&key](const char* k) { return key == k; })) {
      return fmt::format("unknown key {}{} in the advert network settings", where, key);
    }
  }
  return {};
}

std::string ReadFailure(const nlohmann::json& f, const std::string& where, AdErrorCode& failure) {
  const auto found = f.find("failure");
  if (found == f.end()) return {};
  // A value that is not a string is dumped as JSON text, so the message can still show what was
  // found.
  const std::string name = found->is_string() ? found->get<std::string>() : found->dump();
  const auto* code = std::find_if(std::begin(kErrorCodes), std::end(kErrorCodes),
                                  [&name](AdErrorCode c) { return name == AdErrorCodeName(c); });
  // None is a real code but no way to fail: a load without a fill needs an error to report, or
  // NoAnswer to stay silent.
  if (!found->is_string() || code == std::end(kErrorCodes) || *code == AdErrorCode::None) {
    return "unknown advert failure mode '" + name + "' for " + where;
  }
  failure = *code;
  return {};
}

// Values go into `s` as they are read, so after an error it may be half changed. Read passes in
// its own copy for that reason.
std::string ReadFormat(const nlohmann::json& f, const std::string& name, AdFormatSettings& s) {
  const std::string where = "formats." + name + ".";
  // `where` ends in a dot for prefixing keys; the dot is cut off when the object itself is named.
  if (!f.is_object()) return where.substr(0, where.size() - 1) + " must be a JSON object";
  if (std::string p = UnknownKey(f, kFormatSettingKeys, where); !p.empty()) return p;
  for (const auto& [range, value] :
       {std::pair{&kFillRange, &s.fillRate}, std::pair{&kLatencyRange, &s.latencySeconds},
        std::pair{&kRevenueRange, &s.revenue}, std::pair{&kDurationRange, &s.showSeconds}}) {
    if (std::string p = ReadNumber(f, *range, where, *value); !p.empty()) return p;
  }
  return ReadFailure(f, name, s.failure);
}

}  // namespace

// Returns an empty string on success, otherwise the first problem found.
std::string AdNetworkSettings::Read(const nlohmann::json& j) {
  if (!j.is_object()) return "the advert network settings are not a JSON object";
  if (std::string p = UnknownKey(j, kTopKeys, ""); !p.empty()) return p;
  // Starts from the current settings and not from defaults, so a second read changes only what it
  // names.
  AdNetworkSettings read = *this;
  if (std::string p = ReadNumber(j, kInitialiseRange, "", read.initialiseSeconds); !p.empty()) {
    return p;
  }
  if (const auto seedJson = j.find("seed"); seedJson != j.end()) {
    // Parsed text such as 7 counts as unsigned, while -1 and 7.0 are refused. A JSON value built
    // in code from a signed int is refused too, even when positive.
    if (!seedJson->is_number_unsigned()) return "seed must be a whole number of 0 or more";
    read.seed = seedJson->get<uint64_t>();
  }
  if (const auto formatsJson = j.find("formats"); formatsJson != j.end()) {
    if (!formatsJson->is_object()) {
      return "formats must be a JSON object of formats by name (banner, mrec, interstitial, "
             "rewarded, appOpen), not " +
             formatsJson->dump();
    }
    // Needed because the loop below looks up known names only and would pass over a misspelt
    // format.
    if (std::string p = UnknownKey(*formatsJson, kFormatKeys, "formats."); !p.empty()) return p;
    for (int i = 0; i < kAdFormatCount; ++i) {
      const auto f = formatsJson->find(kFormatKeys[i]);
      if (f == formatsJson->end()) continue;
      if (std::string p = ReadFormat(*f, kFormatKeys[i], read.formats[i]); !p.empty()) return p;
    }
  }
  *this = read;  // nothing changes unless everything could be read
  return {};
}

// A file that cannot be read, or exceeds the size limit, gives its error message and leaves the
// settings as they were.
std::string AdNetworkSettings::ReadFile(const std::filesystem::path& file) {
  const Checked<nlohmann::json> j = ReadJsonFileLimited(file, kMaxFileBytes);
  if (!j) return j.error().message;
  return Read(*j);
}

AdNetwork::AdNetwork(AdNetworkSettings settings)
    : settings_(std::move(settings)), random_(settings_.seed), worker_([this] { WorkerLoop(); }) {}

AdNetwork::~AdNetwork() {
  {
    // The flag changes under the mutex so that the worker cannot miss it between testing its
    // condition and falling asleep. The join must follow, because WorkerLoop uses members that are
    // about to be destroyed. Events still pending are dropped undelivered.
    std::lock_guard lock(mutex_);
    isStopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
  if (current == this) current = nullptr;
  if (second == this) second = nullptr;
}

AdNetwork* AdNetwork::Current() { return current; }
void AdNetwork::SetCurrent(AdNetwork* network) { current = network; }
AdNetwork* AdNetwork::Second() { return second; }
void AdNetwork::SetSecond(AdNetwork* network) { second = network; }

void AdNetwork::SetListener(Listener listener) {
  // The worker copies the listener under the same mutex. A batch already being delivered keeps the
  // old listener; the new one serves from the next batch.
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void AdNetwork::Initialize() {
  // Repeated calls are harmless: one Initialised event is scheduled at most. isInitialised_ turns
  // true only when Advance applies it, so even a delay of 0 needs an Advance.
  if (isInitialised_ || isInitialising_) return;
  isInitialising_ = true;
  Schedule(settings_.initialiseSeconds, Ev(AdEventKind::Initialised));
}

void AdNetwork::Schedule(double delay, AdEvent event) {
  // The delay counts from the time of the latest Advance, not from a clock of its own. The order
  // number keeps events with equal due times in the order they were scheduled.
  pending_.push_back(Pending{now_ + delay, nextOrder_++, std::move(event)});
}

// The draw lies in [0, 1) and is compared with a strict less-than, so a fill rate of 1 fills every
// time and a rate of 0 not once.
void AdNetwork::StartLoad(AdFormat format) {
  Slot& slot = slots_[Index(format)];
  const AdFormatSettings& s = settings_.formats[Index(format)];
  slot.isLoading = true;
  // One draw per load, in request order, so a seed gives the same fills every run.
  const bool fills = std::uniform_real_distribution<double>(0.0, 1.0)(random_) < s.fillRate;
  // isLoading stays true here, so later loads of this format stop at the check in Load and get no
  // answer either.
  if (!fills && s.failure == AdErrorCode::NoAnswer) return;  // left loading for good
  const AdEvent answer = Ev(fills ? AdEventKind::Loaded : AdEventKind::LoadFailed, format,
                            fills ? AdErrorCode::None : s.failure);
  Schedule(s.latencySeconds, answer);
  // A view earns when it loads, a full-screen advert when it is shown. Scheduled after the answer
  // with the same delay, the revenue follows Loaded.
  if (fills && IsView(format)) Schedule(s.latencySeconds, Revenue(format));
}

void AdNetwork::Load(AdFormat format, const std::string& unit) {
  // Such a request is dropped without any event, so the caller must not wait for an answer to it.
  if (!isInitialised_ || unit.empty()) return;
  Slot& slot = slots_[Index(format)];
  slot.unit = unit;
  if (slot.isLoading) return;  // the answer under way answers this request too
  // Only full-screen formats stop here; a view that is already loaded goes on to load afresh.
  if (slot.isLoaded && !IsView(format)) {
    // The advert it holds is the answer: a request is never left without one.
    Schedule(0, Ev(AdEventKind::Loaded, format));
    return;
  }
  StartLoad(format);
}

bool AdNetwork::IsReady(AdFormat format) const {
  return isInitialised_ && slots_[Index(format)].isLoaded;
}

AdEvent AdNetwork::Revenue(AdFormat format) const {
  const Slot& slot = slots_[Index(format)];
  // Unit, placement and revenue are copied now, so a later request cannot alter an impression
  // already scheduled.
  AdEvent e = Ev(AdEventKind::RevenuePaid, format);
  e.impression = PaidImpression{"TestNetwork", slot.unit, AdFormatName(format), slot.placement,
                                settings_.formats[Index(format)].revenue};
  return e;
}

void AdNetwork::Show(AdFormat format, const std::string& unit, const std::string& placement) {
  if (!isInitialised_) return;
  Slot& slot = slots_[Index(format)];
  // Stored before Load runs, because a view's revenue event copies the placement while the load is
  // being started.
  slot.placement = placement;
  if (IsView(format)) {
    slot.isShown = true;
    Load(format, unit);  // a view loads itself when shown, as the SDK's auto-refresh does
    return;
  }
  // A refused show still answers, with DisplayFailed. When an advert is already open, that reason
  // is given even if this format is not loaded either.
  if (fullScreen_ || !slot.isLoaded) {
    Schedule(0,
             Ev(AdEventKind::DisplayFailed, format,
                fullScreen_ ? AdErrorCode::FullscreenAdAlreadyShowing : AdErrorCode::AdNotReady));
    return;
  }
  // Showing uses the advert up; the format needs another Load before it can be shown again.
  slot.isLoaded = false;
  fullScreen_ = format;
  fullScreenSince_ = now_;
  isRewardGranted_ = false;
  // Shown at 10 s with a duration of 5, a rewarded advert that closes itself has Displayed and
  // RevenuePaid due at 10, then RewardReceived and Hidden at 15. Scheduling order keeps the reward
  // ahead of Hidden, even with a duration of 0.
  Schedule(0, Ev(AdEventKind::Displayed, format));
  Schedule(0, Revenue(format));
  if (settings_.autoClose) {
    const double duration = settings_.formats[Index(format)].showSeconds;
    if (format == AdFormat::Rewarded) Schedule(duration, Ev(AdEventKind::RewardReceived, format));
    Schedule(duration, Ev(AdEventKind::Hidden, format));
  }
}

void AdNetwork::Hide(AdFormat format) {
  // Has no effect on full-screen formats, which end through Hidden or CloseFullScreen. A view
  // keeps its loaded advert and any load under way.
  if (IsView(format)) slots_[Index(format)].isShown = false;
}

bool AdNetwork::IsOnScreen(AdFormat format) const {
  const Slot& slot = slots_[Index(format)];
  if (IsView(format)) return slot.isShown && slot.isLoaded;
  return fullScreen_ == format;
}

double AdNetwork::FullScreenSecondsLeft() const {
  if (!fullScreen_) return 0;
  // Measured at the latest Advance: an advert of 5 s shown at 10 s has 3 s left at 12 s, and 0 at
  // 20 s instead of a negative value.
  return std::max(0.0,
                  fullScreenSince_ + settings_.formats[Index(*fullScreen_)].showSeconds - now_);
}

void AdNetwork::CloseFullScreen() {
  // With autoClose the Hidden event was scheduled by Show, so a press must not add a second one.
  if (!fullScreen_ || settings_.autoClose) return;
  const AdFormat format = *fullScreen_;
  // The reward is earned only once the full duration has passed; closing earlier sends Hidden
  // alone. It is scheduled first so that the listener hears of it before the close.
  if (format == AdFormat::Rewarded && FullScreenSecondsLeft() <= 0) {
    Schedule(0, Ev(AdEventKind::RewardReceived, format));
  }
  Schedule(0, Ev(AdEventKind::Hidden, format));
  fullScreen_.reset();  // a second press closes nothing more
}

void AdNetwork::Apply(const AdEvent& event) {
  Slot& slot = slots_[Index(event.format)];
  switch (event.kind) {
    case AdEventKind::Initialised:
      isInitialised_ = true;
      isInitialising_ = false;
      break;
    case AdEventKind::Loaded:
      slot.isLoading = false;
      slot.isLoaded = true;
      break;
    case AdEventKind::LoadFailed:
      slot.isLoading = false;
      slot.isLoaded = false;
      break;
    case AdEventKind::Hidden:
      // The test covers an advert closed by hand, where CloseFullScreen has already emptied
      // fullScreen_.
      if (fullScreen_ == event.format) fullScreen_.reset();
      break;
    default:
      break;
  }
}

void AdNetwork::Advance(double now) {
  // Time does not run backwards: an earlier `now` leaves the clock where it was.
  now_ = std::max(now_, now);
  std::vector<AdEvent> due;
  // Events scheduled while applying earlier ones (none today) would wait for the next call.
  std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  size_t n = 0;
  while (n < pending_.size() && pending_[n].due <= now_) {
    // The whole batch is applied before any of it is delivered, so a listener may hear Loaded when
    // the slot already reflects a later event of the same batch.
    Apply(pending_[n].event);
    due.push_back(pending_[n].event);
    ++n;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
  // An empty batch must not reach Deliver: the worker would stay asleep, isBatchDone_ would stay
  // false and the wait would not end.
  if (!due.empty()) Deliver(std::move(due));
}

void AdNetwork::Deliver(std::vector<AdEvent> batch) {
  // The wait below releases this lock, which lets the worker take the batch. A listener that
  // itself waited for the thread calling Advance would block both.
  std::unique_lock lock(mutex_);
  batch_.assign(batch.begin(), batch.end());
  isBatchDone_ = false;
  wake_.notify_all();
  // Waiting keeps the order of a run fixed: what was delivered is on the main-thread queue
  // before the frame goes on. The listener only posts, so the wait is short.
  delivered_.wait(lock, [this] { return isBatchDone_; });
}

void AdNetwork::WorkerLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return isStopping_ || !batch_.empty(); });
    if (isStopping_) return;
    std::deque<AdEvent> batch;
    // The swap leaves batch_ empty, so the worker sleeps again after this round instead of
    // delivering the same events twice.
    batch.swap(batch_);
    Listener listener = listener_;
    // Unlocked during the calls, so a listener may call SetListener without a deadlock; the copy
    // above stays valid if it does.
    lock.unlock();
    for (const AdEvent& e : batch) {
      if (listener) listener(e);
    }
    lock.lock();
    // Set even when there is no listener and the events went nowhere, as Deliver is waiting for
    // it.
    isBatchDone_ = true;
    delivered_.notify_all();
  }
}

}  // namespace dz
