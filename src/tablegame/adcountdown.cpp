/*
 * Enabling the object shows the panel and starts a routine that writes 3, 2 and 1 one second
 * apart, then calls the callback after 3.2 seconds in all.
 */
#include "tablegame/adcountdown.h"

#include <string>

#include "platform/core/component_registry.h"

namespace dz {

void Adcountdown::OnEnable() {
  if (GameObject* p = panel.get()) p->SetActive(true);
  StartRoutine(CountdownRoutine());
}

Routine Adcountdown::CountdownRoutine() {
  for (int n = kFrom; n > 0; --n) {
    if (Text* label = counting.get()) label->text = std::to_string(n);
    co_await WaitForSeconds{kStepSeconds};
  }
  co_await WaitForSeconds{kTailSeconds};
  if (OnCountdownFinished) OnCountdownFinished();
}

DZ_REGISTER_COMPONENT(Adcountdown);

}  // namespace dz
