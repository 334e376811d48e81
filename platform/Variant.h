// A small variant: the values that published properties travel in.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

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

}  // namespace Platform
