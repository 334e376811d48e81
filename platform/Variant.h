// A small variant: the values that published properties travel in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/Strings.h"

namespace Platform {

enum class TVarType : uint8_t { varEmpty, varString, varInteger, varBoolean, varDouble };

class Variant {
 public:
  Variant() = default;
  static Variant FromText(std::string text);
  static Variant FromInteger(int64_t value);
  static Variant FromBoolean(bool value);
  static Variant FromDouble(double value);

  TVarType VarType() const;
  bool IsText() const { return VarType() == TVarType::varString; }
  bool IsEmpty() const { return VarType() == TVarType::varEmpty; }

  // Conversions. ToText never fails; the others raise EVariantTypeCastError when the value
  // cannot be read as the type asked for (text "12" is an integer, "abc" is not).
  std::string ToText() const;
  int64_t ToInteger() const;
  bool ToBoolean() const;
  double ToDouble() const;

  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  std::variant<std::monostate, std::string, int64_t, bool, double> Value;
};

// "String", "Integer", ...: the names the conversion error uses.
const char* VarTypeName(TVarType type);
// Raises EVariantTypeCastError "Could not convert variant of type (From) into type (To)".
[[noreturn]] void RaiseVariantCast(TVarType from, std::string_view to);
// Whole-text readers (blanks around allowed): a decimal integer, or hexadecimal after "$" or
// "0x"; a finite real. False when the text is not such a number or does not fit.
bool TextToInteger(std::string_view text, int64_t& out);
bool TextToDouble(std::string_view text, double& out);

}  // namespace Platform
