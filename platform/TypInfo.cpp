/*
 * Reads and writes an object's properties by name, and converts between variants and the ordinals
 * such properties hold. The free accessors look a name up through FindPublishedProp and hand the
 * description found to the instance's virtual accessors, so storage stays with the backend.
 * VariantToOrdinal and OrdinalToVariant are the two directions of the conversion and share the
 * enumeration name tables. A refused value ends in RaiseCast, an unknown property in
 * EPropertyError or a null result, depending on the accessor.
 */
#include "platform/TypInfo.h"

#include <limits>

namespace Platform {

namespace {

const char* KindName(TTypeKind kind) {
  switch (kind) {
    case TTypeKind::tkInteger:
      return "Integer";
    case TTypeKind::tkChar:
      return "Char";
    case TTypeKind::tkEnumeration:
      return "Enumeration";
    case TTypeKind::tkFloat:
      return "Double";
    case TTypeKind::tkString:
      return "String";
    case TTypeKind::tkSet:
      return "Set";
    case TTypeKind::tkClass:
      return "Class";
    case TTypeKind::tkUnknown:
      break;
  }
  return "Unknown";
}

// A type without a name is reported by its kind instead, so the message still says what was
// wanted.
[[noreturn]] void RaiseCast(const Variant& value, const TTypeInfo& type) {
  RaiseVariantCast(value.VarType(), type.Name.empty() ? std::string_view(KindName(type.Kind)) : type.Name);
}

// Matched by name as well as by address, so that a backend's own Boolean description converts like
// the built-in one.
bool IsBooleanType(const TTypeInfo& type) {
  return &type == &TypeInfoBoolean() ||
         (type.Kind == TTypeKind::tkEnumeration && SameText(type.Name, "Boolean"));
}

// An ordinal from an integer, an integral-valued real or integer text; false otherwise.
bool WholeNumber(const Variant& value, int64_t& out) {
  switch (value.VarType()) {
    case TVarType::varInteger:
      out = value.ToInteger();
      return true;
    case TVarType::varDouble: {
      double d = value.ToDouble();
      // The range is tested before the cast, which is undefined outside it; 2^63 itself no longer
      // fits, hence the "<". Written as a negation so that NaN, failing both comparisons, is
      // refused too. 2.5 truncates to 2, differs from 2.5 and is refused.
      if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || double(int64_t(d)) != d)
        return false;
      out = int64_t(d);
      return true;
    }
    case TVarType::varString:
      return TextToInteger(value.ToText(), out);
    case TVarType::varBoolean:
    case TVarType::varEmpty:
      break;
  }
  return false;
}

}  // namespace

bool ParseSetElements(const TTypeInfo* elementType, std::string_view text, int limit, uint64_t& mask) {
  std::string_view rest = Trim(text);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    // Without a comma the count is npos, which takes all that is left as the last part.
    const std::string_view part = Trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (part.empty()) continue;
    const int ordinal = GetEnumValue(elementType, part);
    if (ordinal < 0 || ordinal >= limit) return false;
    // Or-ing makes a repeated name harmless. `limit` must not exceed 64, or the shift would be
    // undefined.
    mask |= uint64_t(1) << ordinal;
  }
  return true;
}

const TTypeInfo& TypeInfoInteger() {
  static const TTypeInfo info{TTypeKind::tkInteger, "Integer", {}, {}};
  return info;
}
const TTypeInfo& TypeInfoString() {
  static const TTypeInfo info{TTypeKind::tkString, "String", {}, {}};
  return info;
}
const TTypeInfo& TypeInfoChar() {
  static const TTypeInfo info{TTypeKind::tkChar, "Char", {}, {}};
  return info;
}
// The order of the names fixes the ordinals: False is 0 and True is 1, as VariantToOrdinal returns
// them.
const TTypeInfo& TypeInfoBoolean() {
  static const TTypeInfo info{TTypeKind::tkEnumeration, "Boolean", {"False", "True"}, {}};
  return info;
}
const TTypeInfo& TypeInfoDouble() {
  static const TTypeInfo info{TTypeKind::tkFloat, "Double", {}, {}};
  return info;
}

// A null instance reads as having no such property, so callers that get a description back know
// that the instance is not null.
const TPropInfo* GetPropInfo(const TPersistent* instance, std::string_view name) {
  return instance ? instance->FindPublishedProp(name) : nullptr;
}

const TTypeData* GetTypeData(const TTypeInfo* type) {
  return type ? &type->Data : nullptr;
}

TPersistent* GetObjectProp(const TPersistent* instance, std::string_view name) {
  const TPropInfo* info = GetPropInfo(instance, name);
  if (!info || PropKind(*info) != TTypeKind::tkClass) return nullptr;
  return instance->GetObjectPropValue(*info);
}

int64_t GetOrdProp(const TPersistent* instance, const TPropInfo& info) {
  if (!instance) throw EPropertyError("No instance to read property " + info.Name + " from");
  return instance->GetOrdPropValue(info);
}

void SetOrdProp(TPersistent* instance, const TPropInfo& info, int64_t value) {
  if (!instance) throw EPropertyError("No instance to write property " + info.Name + " to");
  instance->SetOrdPropValue(info, value);
}

Variant GetPropValue(const TPersistent* instance, std::string_view name, bool preferStrings) {
  const TPropInfo* info = GetPropInfo(instance, name);
  if (!info) throw EPropertyError("Property " + std::string(name) + " does not exist");
  return instance->GetPropVariant(*info, preferStrings);
}

void SetPropValue(TPersistent* instance, std::string_view name, const Variant& value) {
  const TPropInfo* info = GetPropInfo(instance, name);
  if (!info) throw EPropertyError("Property " + std::string(name) + " does not exist");
  instance->SetPropVariant(*info, value);
}

int GetEnumValue(const TTypeInfo* type, std::string_view name) {
  if (!type || type->Kind != TTypeKind::tkEnumeration) return -1;
  // The first match wins if two names differ only in case.
  for (size_t i = 0; i < type->EnumNames.size(); ++i)
    if (SameText(type->EnumNames[i], name)) return int(i);
  return -1;
}

std::string GetEnumName(const TTypeInfo* type, int ordinal) {
  if (type && type->Kind == TTypeKind::tkEnumeration && ordinal >= 0 &&
      size_t(ordinal) < type->EnumNames.size())
    return type->EnumNames[size_t(ordinal)];
  // An ordinal without a name reads as its number, never as some other element's name.
  return std::to_string(ordinal);
}

// The cap keeps every element's bit within the low 32 bits of a mask; VariantToOrdinal takes 0 to
// mean that nothing can be converted to the set.
int SetElementCount(const TTypeInfo& setType) {
  const TTypeInfo* elem = setType.Data.CompType;
  if (!elem || elem->Kind != TTypeKind::tkEnumeration) return 0;
  return elem->EnumNames.size() > 32 ? 32 : int(elem->EnumNames.size());
}

std::string SetToText(const TTypeInfo& setType, int64_t mask) {
  std::string result;
  // A flag rather than a test for empty `result`, so that the separator does not depend on the
  // first name having any characters.
  bool first = true;
  for (int i = 0; i < 32; ++i) {
    // Shifted as unsigned, so a negative mask brings in no sign bits. Mask 5 (bits 0 and 2) gives
    // the first and third names.
    if (!((uint64_t(mask) >> i) & 1u)) continue;
    if (!first) result += ',';
    first = false;
    result += GetEnumName(setType.Data.CompType, i);
  }
  return result;
}

Variant OrdinalToVariant(const TTypeInfo& type, int64_t ordinal, bool preferStrings) {
  switch (type.Kind) {
    case TTypeKind::tkChar:
      if (!preferStrings) return Variant::FromInteger(ordinal);
      return Variant::FromText(ordinal == 0 ? std::string() : std::string(1, char(ordinal)));
    case TTypeKind::tkEnumeration:
      if (preferStrings) return Variant::FromText(GetEnumName(&type, int(ordinal)));
      if (&type == &TypeInfoBoolean()) return Variant::FromBoolean(ordinal != 0);
      return Variant::FromInteger(ordinal);
    case TTypeKind::tkSet:
      return preferStrings ? Variant::FromText(SetToText(type, ordinal)) : Variant::FromInteger(ordinal);
    default:
      return Variant::FromInteger(ordinal);
  }
}

// Each case returns as soon as it has a valid ordinal; a break means refusal and leads to the
// RaiseCast at the end.
int64_t VariantToOrdinal(const Variant& value, const TTypeInfo& type) {
  int64_t n = 0;
  switch (type.Kind) {
    case TTypeKind::tkInteger:
      try {
        n = value.ToInteger();  // numeric text and reals round half to even
      } catch (const EVariantTypeCastError&) {
        break;
      }
      // 32-bit properties; unsigned 32-bit values (colours) pass and wrap where stored.
      if (n >= std::numeric_limits<int32_t>::min() && n <= int64_t(std::numeric_limits<uint32_t>::max()))
        return n;
      break;

    case TTypeKind::tkChar:
      if (value.IsText()) {
        const std::string text = value.ToText();
        // Text must be exactly one byte long: empty text and a multi-byte UTF-8 character are both
        // refused. The unsigned cast keeps codes above 127 positive.
        if (text.size() == 1) return static_cast<unsigned char>(text[0]);
      } else if (value.VarType() == TVarType::varInteger) {
        n = value.ToInteger();
        if (n >= 0 && n <= 255) return n;
      }
      break;

    case TTypeKind::tkEnumeration: {
      if (IsBooleanType(type)) {
        // Refused before ToBoolean is asked, so an empty variant never turns into False.
        if (value.IsEmpty()) break;
        try {
          return value.ToBoolean() ? 1 : 0;
        } catch (const EVariantTypeCastError&) {
          break;
        }
      }
      if (value.IsText()) {
        // Names come before numbers: an element whose name is "2" is found here, and only
        // otherwise does the text "2" mean ordinal 2 below.
        int ordinal = GetEnumValue(&type, Trim(value.ToText()));
        if (ordinal >= 0) return ordinal;
      }
      if (WholeNumber(value, n) && n >= 0 && n < int64_t(type.EnumNames.size())) return n;
      break;
    }

    case TTypeKind::tkSet: {
      const int count = SetElementCount(type);
      if (count == 0) break;
      const uint64_t all = count == 32 ? 0xFFFFFFFFull : (uint64_t(1) << count) - 1;
      if (value.IsText()) {
        // Kept in a local because `rest` is a view into it and is used after this statement.
        std::string text = value.ToText();
        std::string_view rest = Trim(text);
        if (rest.size() >= 2 && rest.front() == '[' && rest.back() == ']')
          rest = rest.substr(1, rest.size() - 2);
        uint64_t mask = 0;
        // `count` is the limit, so a name must belong to this set's elements. A partly filled mask
        // is dropped by the raise, while empty text or "[]" gives the empty set.
        if (!ParseSetElements(type.Data.CompType, rest, count, mask)) RaiseCast(value, type);
        return int64_t(mask);
      }
      if (value.VarType() == TVarType::varInteger) {
        n = value.ToInteger();
        // With three elements `all` is 7: 5 passes, but 8 has a bit outside it and is refused.
        if (n >= 0 && (uint64_t(n) & ~all) == 0) return n;
      }
      break;
    }

    case TTypeKind::tkFloat:
    case TTypeKind::tkString:
    case TTypeKind::tkClass:
    case TTypeKind::tkUnknown:
      break;
  }
  // RaiseCast does not return, which is why no value has to be returned here.
  RaiseCast(value, type);
}

}  // namespace Platform
