// UI_Handler: the gameplay HUD. It owns the context buttons (buy, pick, place, sell,
// steal), the timed notification banner and the cash text, and shows or hides them for
// the components that ask. One per gameplay scene, reached through Instance.
#pragma once

#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/routines.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace dz {

class BaseManager;
class DeduzIzoController;

class UI_Handler : public Component {
 public:
  Ref<Text> PlayerCash_Text;
  Ref<Button> BuyButton;
  Ref<Button> PickDeduzIzoBtn;
  Ref<Button> PlaceDeduzIzoBtn;
  Ref<Button> SellDeduzIzoBtn;
  Ref<Button> StealDeduzIzoBtn;
  Ref<GameObject> Notification_obj;
  Ref<Text> Notification_Text;
  bool isPaused = false;

  // The current HUD: set at creation, replaced by a later one; reads empty once destroyed.
  static inline Ref<UI_Handler> Instance;

  static constexpr float kNotificationSeconds = 3;  // game time; stops while paused

  void Awake() override { Instance = Ref<UI_Handler>(this); }

  // Listeners take the object the button acts for; disabling passes no listener. The base
  // and DeduzIzo a click passes live as long as the scene (DeduzIzos are pooled, never
  // destroyed), and their buttons are hidden when the contact that showed them ends.
  void ToggleBuyButton(bool enable, BaseManager* baseManager,
                       std::function<void(BaseManager*)> listener);
  void AddBuyBtnListener(std::function<void(BaseManager*)> listener, BaseManager* baseManager);
  void RemoveBuyBtnListener();
  void ToggleDeduzIzo_PickBtn(bool enable, std::function<void(Transform*)> listener = nullptr);
  void ToggleDeduzIzo_PlaceBtn(bool enable, std::function<void(Transform*)> listener = nullptr);
  void ToggleDeduzIzo_StealBtn(bool enable, std::function<void(Transform*)> listener = nullptr);
  void ToggleDeduzIzo_SellBtn(bool enable, DeduzIzoController* deduzIzo,
                              std::function<void(DeduzIzoController*)> listener = nullptr);

  void Notify_NotEnoughMoney(const std::string& msg) { StartRoutine(NotificationCorot(msg)); }
  void Notify_NoSpaceLeft(const std::string& msg) { StartRoutine(NotificationCorot(msg)); }
  Routine NotificationCorot(std::string message);

  static void Fields(FieldList<UI_Handler>& f) {
    f("PlayerCash_Text", &UI_Handler::PlayerCash_Text)("BuyButton", &UI_Handler::BuyButton)(
        "PickDeduzIzoBtn", &UI_Handler::PickDeduzIzoBtn)("PlaceDeduzIzoBtn",
                                                         &UI_Handler::PlaceDeduzIzoBtn)(
        "SellDeduzIzoBtn", &UI_Handler::SellDeduzIzoBtn)("StealDeduzIzoBtn",
                                                         &UI_Handler::StealDeduzIzoBtn)(
        "Notification_obj", &UI_Handler::Notification_obj)("Notification_Text",
                                                           &UI_Handler::Notification_Text);
  }

 private:
  void ToggleTransformButton(const Ref<Button>& button, bool enable,
                             std::function<void(Transform*)> listener);
};

}  // namespace dz
