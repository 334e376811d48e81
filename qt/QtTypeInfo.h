// What Qt's types and classes publish, described once for the process: an enumeration or
// flag type as a type description, and for each class the table of its published properties
// (the meta-object's, plus the geometry and Font that every widget publishes).
#pragma once

#include <QMetaEnum>
#include <QMetaProperty>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Strings.h"
#include "platform/TypInfo.h"

namespace QuireQt {

using Platform::TPropInfo;
using Platform::TTypeInfo;
using Platform::TTypeKind;

// An enumeration or a flag type of Qt's, described once for the process.
struct TQtEnumType {
  TTypeInfo Info;           // tkEnumeration, or tkSet for a flag type
  TTypeInfo ElementInfo;    // a flag type's elements
  std::vector<int> Values;  // an enumeration's Qt value of each ordinal
};

const TQtEnumType& EnumTypeOf(const QMetaEnum& meta);
// A type Qt knows that the engine has no kind for: its values travel as text.
const TTypeInfo& UnknownTypeOf(QMetaType metaType);
// The class of the Font property every widget publishes.
const TTypeInfo& TypeInfoFontClass();

// How a property's value is carried to and from Qt.
enum class TCarrier : uint8_t {
  Signed,
  Unsigned,
  Bool,
  QCharValue,
  ByteChar,
  String,
  Float,
  Enum,
  Flags,
  Other
};

// Properties every widget publishes beside its meta-object's.
enum class TExtra : uint8_t { None, Left, Top, Width, Height, Font };

struct TQtSlot {
  TPropInfo Info;
  TCarrier Carrier = TCarrier::Other;
  TExtra Extra = TExtra::None;
  QMetaProperty Meta;
  const TQtEnumType* Enum = nullptr;
  int64_t Min = 0, Max = 0;  // integer carriers
};

// The published properties of one Qt class, built once for the process.
class TQtClassProps {
 public:
  TQtClassProps(const QMetaObject* meta, bool widget);

  const TQtSlot* Find(std::string_view name) const {
    auto it = ByName.find(Platform::UpperCase(name));
    return it == ByName.end() ? nullptr : &Slots[it->second];
  }
  // The slot of an info this table handed out; null for a stranger's.
  const TQtSlot* SlotOf(const TPropInfo& info) const {
    if (info.Index < 0 || size_t(info.Index) >= Slots.size()) return nullptr;
    const TQtSlot& slot = Slots[size_t(info.Index)];
    return &slot.Info == &info ? &slot : nullptr;
  }

 private:
  void AddExtra(const char* name, TExtra extra);
  void AddMeta(const QMetaProperty& prop);

  std::deque<TQtSlot> Slots;  // infos are handed out by address: never moved
  std::unordered_map<std::string, size_t> ByName;
};

// The table of the object's class.
const TQtClassProps& ClassPropsOf(const QObject* object);

}  // namespace QuireQt
