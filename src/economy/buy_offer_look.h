// How the HUD's Buy button looks for one DeduzIzo: its price on the label, and dimmed while
// the player's cash is short. A dimmed button still takes the press, which answers with the
// "NOT ENOUGH MONEY" notice as before.
#pragma once

#include <string>

namespace dz {

class Button;

struct BuyOfferLook {
  std::string label;  // "BUY 1.2k$"
  bool dimmed = false;
};

BuyOfferLook BuyOfferLookFor(int cash, int price);

// Writes the look onto the button: the text of its label child and the alpha of its
// background and label (the colours themselves stay the scene's).
void ApplyBuyOfferLook(Button& button, const BuyOfferLook& look);

}  // namespace dz
