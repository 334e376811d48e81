/*
 * Implements the variant's factories and conversions together with the text readers they rely on.
 * Each conversion switches on VarType, returns directly when the held value can be read as the
 * target, and otherwise falls out of the switch to RaiseVariantCast. Text goes through
 * TextToInteger and TextToDouble, which report failure by returning false, so a conversion can try
 * one after the other before it raises. An empty variant converts without error to empty text, 0,
 * False or 0.0.
 */
#include "platform/Variant.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/Exception.h"
#include "platform/Strings.h"

namespace Platform {

namespace {

// Rounds half to even, the framework's rule for a real written into an integer.
bool RoundToInt64(double d, int64_t& out) {
  // NaN and the infinities have no integer value, and casting them would be undefined.
  if (!std::isfinite(d)) return false;
  double r = std::nearbyint(d);  // default rounding mode: to nearest, ties to even
  // 2^63 is exactly representable; anything at or past it does not fit.
  if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
  out = int64_t(r);
  return true;
}

}  // namespace

const char* VarTypeName(TVarType type) {
  switch (type) {
    case TVarType::varEmpty:
      return "Empty";
    case TVarType::varString:
      return "String";
    case TVarType::varInteger:
      return "Integer";
    case TVarType::varBoolean:
      return "Boolean";
    case TVarType::varDouble:
      return "Double";
  }
  return "Unknown";
}

void RaiseVariantCast(TVarType from, std::string_view to) {
  std::string message = "Could not convert variant of type (";
  message += VarTypeName(from);
  message += ") into type (";
  message += to;
  message += ")";
  throw EVariantTypeCastError(std::move(message));
}

// Reads in a fixed order: blanks, one sign, a base prefix, then digits. The sign stands before the
// prefix, so "-$10" is -16. The digits are read as an unsigned magnitude and the sign is applied
// last; out is written only on success.
bool TextToInteger(std::string_view text, int64_t& out) {
  std::string_view s = Trim(text);
  if (s.empty()) return false;
  bool negative = false;
  std::string_view digits = s;
  if (digits[0] == '+' || digits[0] == '-') {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  if (!digits.empty() && digits[0] == '$') {
    base = 16;
    digits.remove_prefix(1);
  } else if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  // Catches a prefix or sign with nothing after it, and a second sign as in "--5" or "$-5".
  if (digits.empty() || digits[0] == '+' || digits[0] == '-') return false;
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  // A value too large for 64 bits sets ec; stopping before the end means stray characters, as in
  // "12abc".
  if (ec != std::errc() || end != digits.data() + digits.size()) return false;
  constexpr uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max());
  if (negative) {
    // The negative range reaches one further than the positive, to a magnitude of 2^63. That value
    // gets its own branch because its positive counterpart does not fit int64_t and could not be
    // negated.
    if (magnitude > limit + 1) return false;
    out = magnitude == limit + 1 ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
  } else {
    if (magnitude > limit) return false;
    out = int64_t(magnitude);
  }
  return true;
}

bool TextToDouble(std::string_view text, double& out) {
  std::string_view s = Trim(text);
  // std::from_chars takes a leading minus but no plus, so a plus is removed here; the check after
  // it keeps "+-5" from passing as -5.
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s[0] == '-') return false;
  }
  if (s.empty() || s[0] == '+') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  // std::from_chars also accepts words such as "inf" and "nan", which are refused here. By then
  // out has been overwritten, so it is meaningful only when the result is true.
  return std::isfinite(out);
}

Variant Variant::FromText(std::string text) {
  Variant v;
  v.Value = std::move(text);
  return v;
}

Variant Variant::FromInteger(int64_t value) {
  Variant v;
  v.Value = value;
  return v;
}

Variant Variant::FromBoolean(bool value) {
  Variant v;
  v.Value = value;
  return v;
}

Variant Variant::FromDouble(double value) {
  Variant v;
  v.Value = value;
  return v;
}

TVarType Variant::VarType() const {
  // The numbers are positions in the type list of Value, with the empty state at 0; reordering
  // that list means changing them too.
  switch (Value.index()) {
    case 1:
      return TVarType::varString;
    case 2:
      return TVarType::varInteger;
    case 3:
      return TVarType::varBoolean;
    case 4:
      return TVarType::varDouble;
    default:
      return TVarType::varEmpty;
  }
}

std::string Variant::ToText() const {
  switch (VarType()) {
    case TVarType::varEmpty:
      return {};
    case TVarType::varString:
      return std::get<std::string>(Value);
    case TVarType::varInteger:
      return std::to_string(std::get<int64_t>(Value));
    case TVarType::varBoolean:
      return std::get<bool>(Value) ? "True" : "False";
    case TVarType::varDouble: {
      // The shortest text that reads back as the same number.
      char buffer[32];
      auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(Value));
      // A whole real prints without a fraction, so 1.0 gives "1", the same text as the integer 1.
      return ec == std::errc() ? std::string(buffer, end) : std::string();
    }
  }
  return {};
}

int64_t Variant::ToInteger() const {
  switch (VarType()) {
    case TVarType::varEmpty:
      return 0;
    case TVarType::varInteger:
      return std::get<int64_t>(Value);
    case TVarType::varBoolean:
      return std::get<bool>(Value) ? 1 : 0;
    case TVarType::varDouble: {
      int64_t out;
      if (RoundToInt64(std::get<double>(Value), out)) return out;
      break;
    }
    case TVarType::varString: {
      const std::string& s = std::get<std::string>(Value);
      int64_t out;
      // The integer reader comes first because it is exact for all 64 bits, while a double loses
      // digits beyond 2^53. Only text it refuses is read as a real and rounded: "2.5" gives 2 and
      // "3.5" gives 4.
      if (TextToInteger(s, out)) return out;
      double d;
      if (TextToDouble(s, d) && RoundToInt64(d, out)) return out;
      break;
    }
  }
  RaiseVariantCast(VarType(), "Integer");
}

bool Variant::ToBoolean() const {
  switch (VarType()) {
    case TVarType::varEmpty:
      return false;
    case TVarType::varInteger:
      return std::get<int64_t>(Value) != 0;
    case TVarType::varBoolean:
      return std::get<bool>(Value);
    case TVarType::varDouble:
      return std::get<double>(Value) != 0.0;
    case TVarType::varString: {
      std::string_view s = Trim(std::get<std::string>(Value));
      // The words are compared first, then any other text must be a finite real: "0.0" is False,
      // "2" is True and "yes" raises.
      if (SameText(s, "True")) return true;
      if (SameText(s, "False")) return false;
      double d;
      if (TextToDouble(s, d)) return d != 0.0;
      break;
    }
  }
  RaiseVariantCast(VarType(), "Boolean");
}

double Variant::ToDouble() const {
  switch (VarType()) {
    case TVarType::varEmpty:
      return 0.0;
    case TVarType::varInteger:
      // Integers beyond 2^53 may be rounded to a nearby double.
      return double(std::get<int64_t>(Value));
    case TVarType::varBoolean:
      return std::get<bool>(Value) ? 1.0 : 0.0;
    case TVarType::varDouble:
      return std::get<double>(Value);
    case TVarType::varString: {
      double d;
      if (TextToDouble(std::get<std::string>(Value), d)) return d;
      int64_t i;
      // Reached by text the real reader refuses, chiefly hexadecimal: "$10" gives 16.0.
      if (TextToInteger(std::get<std::string>(Value), i)) return double(i);
      break;
    }
  }
  RaiseVariantCast(VarType(), "Double");
}

}  // namespace Platform
