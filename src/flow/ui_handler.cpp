/*
 * Shows and hides the HUD's context buttons and rebinds what a click on them does. Each enable
 * replaces the button's listeners with one for the current object, and each disable clears them,
 * so a click never reaches an earlier object. The pick, place and steal buttons share one helper,
 * while buy and sell carry their own argument. The notification runs as a routine.
 */
#include "flow/ui_handler.h"

#include "platform/component_registry.h"
#include "platform/log.h"

namespace dz {
namespace {
void Show(const Ref<Button>& button, bool visible) {
  if (Button* b = button.get()) b->gameObject().SetActive(visible);
}
}  // namespace

void UI_Handler::ToggleBuyButton(bool enable, BaseManager* baseManager,
                                 std::function<void(BaseManager*)> listener) {
  // Visibility is set even without a listener; the button then shows but a click does nothing.
  Show(BuyButton, enable);
  if (enable) {
    AddBuyBtnListener(std::move(listener), baseManager);
    Log::Message("Buy Button");
  } else {
    RemoveBuyBtnListener();
  }
}

void UI_Handler::AddBuyBtnListener(std::function<void(BaseManager*)> listener,
                                   BaseManager* baseManager) {
  Button* button = BuyButton.get();
  if (!button) return;
  // Clearing first keeps repeated enables from stacking up: two enables in a row still give one
  // call per click.
  button->onClick.RemoveAll();
  if (listener) button->onClick.Add([listener, baseManager] { listener(baseManager); });
}

void UI_Handler::RemoveBuyBtnListener() {
  if (Button* button = BuyButton.get()) button->onClick.RemoveAll();
}

void UI_Handler::ToggleTransformButton(const Ref<Button>& ref, bool enable,
                                       std::function<void(Transform*)> listener) {
  Button* button = ref.get();
  if (!button) return;
  button->onClick.RemoveAll();
  if (enable && listener) {
    // The listener receives the HUD's own transform, so the HUD is looked up again at click time
    // and the click is dropped if it no longer exists.
    Ref<UI_Handler> self(this);
    button->onClick.Add([listener, self] {
      if (UI_Handler* hud = self.get()) listener(&hud->transform());
    });
  }
  button->gameObject().SetActive(enable);
}

void UI_Handler::ToggleDeduzIzo_PickBtn(bool enable, std::function<void(Transform*)> listener) {
  ToggleTransformButton(PickDeduzIzoBtn, enable, std::move(listener));
}
void UI_Handler::ToggleDeduzIzo_PlaceBtn(bool enable, std::function<void(Transform*)> listener) {
  ToggleTransformButton(PlaceDeduzIzoBtn, enable, std::move(listener));
}
void UI_Handler::ToggleDeduzIzo_StealBtn(bool enable, std::function<void(Transform*)> listener) {
  ToggleTransformButton(StealDeduzIzoBtn, enable, std::move(listener));
}

void UI_Handler::ToggleDeduzIzo_SellBtn(bool enable, DeduzIzoController* deduzIzo,
                                        std::function<void(DeduzIzoController*)> listener) {
  Button* button = SellDeduzIzoBtn.get();
  if (!button) return;
  button->onClick.RemoveAll();
  // The pointer is captured as it is, so the DeduzIzo must outlive this binding; the next toggle
  // of the button drops it.
  if (enable && listener) button->onClick.Add([listener, deduzIzo] { listener(deduzIzo); });
  button->gameObject().SetActive(enable);
}

// The message is taken by value because the routine is suspended across the wait and must not
// depend on the caller's string.
Routine UI_Handler::NotificationCorot(std::string message) {
  if (GameObject* banner = Notification_obj.get()) banner->SetActive(true);
  if (Text* text = Notification_Text.get()) text->text = message;
  co_await WaitForSeconds{kNotificationSeconds};
  if (GameObject* banner = Notification_obj.get()) banner->SetActive(false);
}

DZ_REGISTER_COMPONENT(UI_Handler);

}  // namespace dz
