#include "economy/money_format.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace dz {
namespace {

// Writes value with at most two decimals. The float is first taken to 7 significant
// digits (its honest precision), then rounded to two decimals with halves away from zero.
std::string TwoDecimals(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(value));  // d.dddddde±x
  const bool negative = buffer[0] == '-';
  const char* p = buffer + (negative ? 1 : 0);
  std::string digits;
  for (; *p && *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  const int exponent = std::atoi(p + 1);
  // Value = 0.d1d2...d7 * 10^(exponent + 1). Keep the digits up to the second decimal.
  const int integerDigits = exponent + 1;
  const int keep = integerDigits + 2;  // digits up to the second decimal
  std::string kept;
  bool roundUp = false;
  if (keep <= 0) {
    kept = "";
    roundUp = keep == 0 && digits[0] >= '5';
  } else if (keep >= static_cast<int>(digits.size())) {
    kept = digits + std::string(keep - digits.size(), '0');
  } else {
    kept = digits.substr(0, keep);
    roundUp = digits[keep] >= '5';
  }
  // Fixed-point number with two decimals, as an integer string.
  std::string cents = kept.empty() ? "0" : kept;
  if (roundUp) {
    int i = static_cast<int>(cents.size()) - 1;
    while (i >= 0 && cents[i] == '9') cents[i--] = '0';
    if (i < 0) {
      cents.insert(cents.begin(), '1');
    } else {
      ++cents[i];
    }
  }
  while (cents.size() < 3) cents.insert(cents.begin(), '0');
  std::string whole = cents.substr(0, cents.size() - 2);
  std::string fraction = cents.substr(cents.size() - 2);
  size_t nonZero = whole.find_first_not_of('0');
  whole = nonZero == std::string::npos ? "0" : whole.substr(nonZero);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string text = fraction.empty() ? whole : whole + "." + fraction;
  if (negative && text != "0") text.insert(text.begin(), '-');
  return text;
}

}  // namespace

std::string FormatMoney(float amount) {
  if (amount >= 1000000000.0f) return TwoDecimals(amount / 1000000000.0f) + "B$";
  if (amount >= 1000000.0f) return TwoDecimals(amount / 1000000.0f) + "M$";
  if (amount >= 1000.0f) return TwoDecimals(amount / 1000.0f) + "k$";
  return TwoDecimals(amount) + "$";
}

}  // namespace dz
