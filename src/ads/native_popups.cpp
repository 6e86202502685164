#include "ads/native_popups.h"

#include <fmt/format.h>

#include <exception>
#include <map>
#include <mutex>
#include <utility>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/main_thread_queue.h"
#include "platform/device/system_dialogs.h"
#include "platform/foundation/log.h"

namespace dz {

DZ_REGISTER_COMPONENT(NativePopups);

namespace {

// The registry is reached from the main thread (registration) and from the system's thread
// (answers): every access holds the lock.
std::mutex reqsMutex;
std::map<std::string, NativePopups::Req> _reqs;
// Guarded by reqsMutex like the map. ClearRequests leaves it running on, so a late answer to a
// forgotten dialog cannot match a newer request.
uint64_t nextRequest = 0;

struct Payload {
  std::string id;
  std::string value;
};

Payload Split(const std::string& payload) {
  const size_t bar = payload.find('|');
  // The first bar separates: "7|a|b" gives id "7" and value "a|b". Without a bar, or with one at
  // the very start, the whole text becomes the id and the value stays empty.
  if (bar == std::string::npos || bar == 0) return {payload, {}};
  return {payload.substr(0, bar), payload.substr(bar + 1)};
}

void Show(SystemDialog dialog, const std::string& id) {
  SystemDialogs* dialogs = SystemDialogs::Current();
  // The request stays in the map on this path, so PendingCount still includes it and a plugin
  // message can still answer it.
  if (!dialogs) {
    Log::Warning(
        fmt::format("No system dialogs: \"{}\" is not shown and waits unanswered", dialog.title));
    return;
  }
  Log::Message(fmt::format("System dialog: {} - {}", dialog.title, dialog.message));
  const bool isAlert = dialog.kind == SystemDialogKind::Alert;
  dialogs->Show(std::move(dialog), [id, isAlert](const SystemDialogAnswer& answer) {
    // On the system's thread; an alert has only its positive button.
    NativePopups::Answer(id, isAlert || answer.isPositive, answer.text);
  });
}

}  // namespace

std::string NativePopups::Register(Req req) {
  std::lock_guard lock(reqsMutex);
  // A fixed half and the counter, 16 hex digits each: 32 characters without a bar, so Split cannot
  // cut inside an id.
  const std::string id = fmt::format("{:016x}{:016x}", 0x6465647a697a6fULL, ++nextRequest);
  _reqs.emplace(id, std::move(req));
  return id;
}

void NativePopups::Answer(const std::string& id, bool isPositive, const std::string& text) {
  Req req;
  {
    std::lock_guard lock(reqsMutex);
    auto it = _reqs.find(id);
    if (it == _reqs.end()) return;
    // The entry is taken out under the lock, but the callback runs outside it: a callback that
    // opens another dialog reaches Register, which locks the same non-recursive mutex.
    req = std::move(it->second);
    _reqs.erase(it);
  }
  MainThreadQueue::Post([req = std::move(req), isPositive, text] {
    try {
      if (req.onOk) req.onOk();
      if (req.onBool) req.onBool(isPositive);
      // A refused prompt passes on an empty string, whatever text came with the answer.
      if (req.onBoolString) req.onBoolString(isPositive, isPositive ? text : std::string());
    } catch (const std::exception& e) {
      Log::Error(fmt::format("A dialog's answer failed: {}", e.what()));
    }
  });
}

std::string NativePopups::ShowAlert(const std::string& title, const std::string& message,
                                    const std::string& okText, std::function<void()> onOk) {
  const std::string id = Register(Req{std::move(onOk), nullptr, nullptr});
  Show(SystemDialog{SystemDialogKind::Alert, title, message, okText, {}}, id);
  return id;
}

std::string NativePopups::ShowConfirm(const std::string& title, const std::string& message,
                                      const std::string& okText, const std::string& cancelText,
                                      std::function<void(bool)> onResult) {
  const std::string id = Register(Req{nullptr, std::move(onResult), nullptr});
  Show(SystemDialog{SystemDialogKind::Confirm, title, message, okText, cancelText}, id);
  return id;
}

std::string NativePopups::ShowPrompt(const std::string& title, const std::string& hint,
                                     const std::string& okText, const std::string& cancelText,
                                     std::function<void(bool, const std::string&)> onResult) {
  const std::string id = Register(Req{nullptr, nullptr, std::move(onResult)});
  Show(SystemDialog{SystemDialogKind::Prompt, title, hint, okText, cancelText}, id);
  return id;
}

void NativePopups::Awake() {
  // A second bridge removes its own object and leaves _instance pointing at the first.
  if (_instance && _instance.get() != this) {
    Destroy(&gameObject());
    return;
  }
  _instance = Ref<NativePopups>(this);
  gameObject().set_name(BridgeGoName);
  DontDestroyOnLoad(gameObject());
}

void NativePopups::OnAlertOk(const std::string& payload) { Answer(Split(payload).id, true, {}); }

void NativePopups::OnConfirmResult(const std::string& payload) {
  const Payload p = Split(payload);
  Answer(p.id, p.value == "OK", {});
}

void NativePopups::OnPromptResult(const std::string& payload) {
  const Payload p = Split(payload);
  // The text itself carries the verdict: "id|Ann" is a yes with "Ann", "id|" is a no.
  Answer(p.id, !p.value.empty(), p.value);
}

size_t NativePopups::PendingCount() {
  std::lock_guard lock(reqsMutex);
  return _reqs.size();
}

void NativePopups::ClearRequests() {
  std::lock_guard lock(reqsMutex);
  // The callbacks are dropped without being run. Answers already posted own their Req and are not
  // affected.
  _reqs.clear();
}

}  // namespace dz
