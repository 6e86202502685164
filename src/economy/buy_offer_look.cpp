/*
 * Works out the Buy button's look from cash and price, and separately applies it to a button,
 * skipping a missing background or label.
 */
#include "economy/buy_offer_look.h"

#include "economy/money_format.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dz {

namespace {
constexpr float kDimmedAlpha = 0.45f;  // still readable, plainly not on offer
}  // namespace

// Cash equal to the price is enough: 100 against 100 stays bright, 99 is dimmed.
BuyOfferLook BuyOfferLookFor(int cash, int price) {
  return {"BUY " + FormatMoney(static_cast<float>(price)), cash < price};
}

void ApplyBuyOfferLook(Button& button, const BuyOfferLook& look) {
  const float alpha = look.dimmed ? kDimmedAlpha : 1.0f;
  if (Image* background = button.GetComponent<Image>()) background->color.a = alpha;
  if (Text* label = button.GetComponentInChildren<Text>(true)) {
    label->text = look.label;
    label->color.a = alpha;
  }
}

}  // namespace dz
