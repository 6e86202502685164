// NativePopups: the bridge to the system's own toast, alert, confirm and prompt dialogs.
// Each dialog registers a request under a new id; its answer, which arrives on the system's
// thread, takes the request out under a lock and runs the caller's callback once, on the main
// thread. An answer for an id that is not (or no longer) registered is ignored.
#pragma once

#include <functional>
#include <string>

#include "platform/core/component.h"

namespace dz {

class NativePopups : public Component {
 public:
  static constexpr const char* BridgeGoName = "NativePopupsBridgeGO";
  static inline Ref<NativePopups> _instance;

  struct Req {
    std::function<void()> onOk;
    std::function<void(bool)> onBool;
    std::function<void(bool, const std::string&)> onBoolString;
  };

  // The dialogs return their request's id (the key a native plugin answers with).
  static std::string ShowAlert(const std::string& title, const std::string& message,
                               const std::string& okText, std::function<void()> onOk);
  static std::string ShowConfirm(const std::string& title, const std::string& message,
                                 const std::string& okText, const std::string& cancelText,
                                 std::function<void(bool)> onResult);
  static std::string ShowPrompt(const std::string& title, const std::string& hint,
                                const std::string& okText, const std::string& cancelText,
                                std::function<void(bool, const std::string&)> onResult);

  void Awake() override;

  // Result messages of a native plugin, "id|value"; any thread.
  static void OnAlertOk(const std::string& payload);
  static void OnConfirmResult(const std::string& payload);
  static void OnPromptResult(const std::string& payload);

  // The answer to request id, from any thread: its callback runs once, on the main thread.
  static void Answer(const std::string& id, bool isPositive, const std::string& text);

  // Requests still waiting for an answer; any thread.
  static size_t PendingCount();
  // Forgets every request (a new run; tests).
  static void ClearRequests();

 private:
  static std::string Register(Req req);
};

}  // namespace dz
