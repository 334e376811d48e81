// Published properties by name: type descriptions, property descriptions and the free
// functions the engine uses to read and write them. A backend realises them by overriding
// the virtual accessors of TPersistent (a registry per class headless, Qt's meta-object in qt/).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exception.h"
#include "platform/Strings.h"
#include "platform/Variant.h"

namespace Platform {

enum class TTypeKind : uint8_t {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,  // booleans too: type "Boolean" with the names False and True
  tkFloat,
  tkString,
  tkSet,
  tkClass,
};

struct TTypeInfo;

struct TTypeData {
  const TTypeInfo* CompType = nullptr;  // tkSet: the element (enumeration) type
};

struct TTypeInfo {
  TTypeKind Kind = TTypeKind::tkUnknown;
  std::string Name;
  std::vector<std::string> EnumNames;  // tkEnumeration: names by ordinal
  TTypeData Data;
};

// Built-in type descriptions shared by every backend.
const TTypeInfo& TypeInfoInteger();
const TTypeInfo& TypeInfoString();
const TTypeInfo& TypeInfoChar();
const TTypeInfo& TypeInfoBoolean();
const TTypeInfo& TypeInfoDouble();

struct TPropInfo {
  std::string Name;
  const TTypeInfo* PropType = nullptr;
  int Index = 0;  // the backend's own slot number
};

// Anything with published properties.
class TPersistent {
 public:
  virtual ~TPersistent() = default;

  // The description of the published property `name` (matched without regard to case), or null.
  virtual const TPropInfo* FindPublishedProp(std::string_view name) const = 0;

  // Ordinal value of a character, enumeration, set (bit n = element n), boolean or integer property.
  virtual int64_t GetOrdPropValue(const TPropInfo& info) const = 0;
  virtual void SetOrdPropValue(const TPropInfo& info, int64_t value) = 0;
  // Any property as a variant; with preferStrings, enumerations and sets come back as names.
  virtual Variant GetPropVariant(const TPropInfo& info, bool preferStrings) const = 0;
  // Writes any property, converting the variant; raises EVariantTypeCastError when it cannot.
  virtual void SetPropVariant(const TPropInfo& info, const Variant& value) = 0;
  // The object held by an object property, or null.
  virtual TPersistent* GetObjectPropValue(const TPropInfo& info) const = 0;
};

const TPropInfo* GetPropInfo(const TPersistent* instance, std::string_view name);
inline TTypeKind PropKind(const TPropInfo& info) {
  return info.PropType ? info.PropType->Kind : TTypeKind::tkUnknown;
}
const TTypeData* GetTypeData(const TTypeInfo* type);
TPersistent* GetObjectProp(const TPersistent* instance, std::string_view name);
int64_t GetOrdProp(const TPersistent* instance, const TPropInfo& info);
void SetOrdProp(TPersistent* instance, const TPropInfo& info, int64_t value);
Variant GetPropValue(const TPersistent* instance, std::string_view name, bool preferStrings);
void SetPropValue(TPersistent* instance, std::string_view name, const Variant& value);
// Ordinal of the element called `name` (without regard to case), or -1.
int GetEnumValue(const TTypeInfo* type, std::string_view name);
std::string GetEnumName(const TTypeInfo* type, int ordinal);

// The conversion every backend applies in SetPropVariant: the variant read as a value of
// `type` (an ordinal for character, enumeration, set, boolean and integer types). Raises
// EVariantTypeCastError when it cannot.
int64_t VariantToOrdinal(const Variant& value, const TTypeInfo& type);
// The other way, what every backend's GetPropVariant gives for an ordinal property: a
// character as its code or, with preferStrings, one-character text ("" for 0); an enumeration
// as its ordinal (a Boolean as a boolean) or its name; a set as its mask or its names joined
// by ","; any other type as an integer.
Variant OrdinalToVariant(const TTypeInfo& type, int64_t ordinal, bool preferStrings);

// A property that does not exist, or is not of the kind an accessor needs.
class EPropertyError : public Exception {
 public:
  using Exception::Exception;
};

// The names of a set's elements in ordinal order joined by ",":
// what GetPropValue gives for a set with preferStrings. `setType` is the set's own type.
std::string SetToText(const TTypeInfo& setType, int64_t mask);
// Element names of a set separated by ",", blanks (codes 0 to 32) around each allowed and empty
// parts skipped, added to `mask` as bits. False at the first part that is not the name of an
// element below `limit`; `mask` then holds the elements before it.
bool ParseSetElements(const TTypeInfo* elementType, std::string_view text, int limit, uint64_t& mask);
// The number of elements of a set type (0 when it has no enumeration element type), at most 32.
int SetElementCount(const TTypeInfo& setType);

}  // namespace Platform
