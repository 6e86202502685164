// The one money formatter: every price, income, slot and cash label is written with it.
#pragma once

#include <string>

namespace dz {

// Billions "B$", millions "M$", thousands "k$", else "$"; thresholds tested from the top
// with >=, in single precision. The number has at most two decimals with trailing zeros
// and point dropped. Rounding follows the float's shortest 7-digit decimal form with
// halves away from zero (so 1.005 shows 1.01), and the decimal separator is '.'.
std::string FormatMoney(float amount);

}  // namespace dz
