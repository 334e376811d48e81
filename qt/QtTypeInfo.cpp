/*
 * Builds the descriptions through which Qt properties are published to the engine, and keeps them
 * in function-local static maps for the rest of the process. The first object of a class makes
 * ClassPropsOf build a table, in which AddMeta picks a carrier and type info for each
 * meta-property, asking EnumTypeOf or UnknownTypeOf where no ready engine type fits. Slots hold
 * plain pointers to those descriptions, so map entries are not erased and sit behind unique_ptr,
 * which keeps their addresses when a map grows.
 */
#include "qt/QtTypeInfo.h"

#include <QObject>
#include <algorithm>
#include <bit>
#include <limits>
#include <memory>

namespace QuireQt {

// The key joins scope and name, so properties sharing a Qt type share one description. A flag type
// yields two: the set under its flag name, and its elements under the name of the underlying
// enumeration.
const TQtEnumType& EnumTypeOf(const QMetaEnum& meta) {
  static std::unordered_map<std::string, std::unique_ptr<TQtEnumType>> types;
  std::string scope = meta.scope() ? meta.scope() : "";
  std::string key = scope + "::" + meta.name();
  auto it = types.find(key);
  if (it != types.end()) return *it->second;
  auto type = std::make_unique<TQtEnumType>();
  if (meta.isFlag()) {
    // Element n is the key of value 1 << n; keys of several bits (masks, unions) are not elements.
    std::vector<std::string> names;
    for (int i = 0; i < meta.keyCount(); ++i) {
      const uint32_t v = uint32_t(meta.value(i));
      // Passes values with exactly one bit set: 8 & 7 is 0, so 8 becomes bit 3 and names grows to
      // four entries; 6 & 5 is 4, so 6 is skipped.
      if (v == 0 || (v & (v - 1)) != 0) continue;
      const size_t bit = size_t(std::countr_zero(v));
      if (names.size() <= bit) names.resize(bit + 1);
      if (names[bit].empty()) names[bit] = meta.key(i);  // the first of two equal keys names it
    }
    // A bit without a key of its own reads and writes as its number.
    for (size_t bit = 0; bit < names.size(); ++bit)
      if (names[bit].empty()) names[bit] = std::to_string(bit);
    type->ElementInfo = {TTypeKind::tkEnumeration, scope + "::" + meta.enumName(), std::move(names), {}};
    type->Info = {TTypeKind::tkSet, key, {}, {}};
  } else {
    std::vector<std::string> names;
    for (int i = 0; i < meta.keyCount(); ++i) {
      const int v = meta.value(i);
      // A key that repeats an earlier value gets no ordinal. Values and names grow together, so
      // both are indexed by ordinal: keys worth 0, 4, 4, 7 give Values 0, 4, 7.
      if (std::find(type->Values.begin(), type->Values.end(), v) != type->Values.end()) continue;
      type->Values.push_back(v);
      names.push_back(meta.key(i));
    }
    type->Info = {TTypeKind::tkEnumeration, key, std::move(names), {}};
  }
  // Taken before the pointer moves into the map; the object itself stays where it is on the heap,
  // so this reference and CompType remain valid.
  TQtEnumType& result = *type;
  types.emplace(std::move(key), std::move(type));
  if (meta.isFlag()) result.Info.Data.CompType = &result.ElementInfo;
  return result;
}

const TTypeInfo& UnknownTypeOf(QMetaType metaType) {
  static std::unordered_map<int, std::unique_ptr<TTypeInfo>> types;
  auto& slot = types[metaType.id()];
  if (!slot)
    slot = std::make_unique<TTypeInfo>(
        TTypeInfo{TTypeKind::tkUnknown, metaType.name() ? metaType.name() : "", {}, {}});
  return *slot;
}

const TTypeInfo& TypeInfoFontClass() {
  static const TTypeInfo info{TTypeKind::tkClass, "TFont", {}, {}};
  return info;
}

// The extras go in first because ByName keeps the first entry of a name: QWidget has width, height
// and font properties of its own, and a lookup must find the extra instead. Each index is the
// slot's position, which SlotOf uses to get from an info back to its slot.
TQtClassProps::TQtClassProps(const QMetaObject* meta, bool widget) {
  if (widget) {
    AddExtra("Left", TExtra::Left);
    AddExtra("Top", TExtra::Top);
    AddExtra("Width", TExtra::Width);
    AddExtra("Height", TExtra::Height);
    AddExtra("Font", TExtra::Font);
  }
  for (int i = 0; i < meta->propertyCount(); ++i) AddMeta(meta->property(i));
  for (size_t i = 0; i < Slots.size(); ++i) {
    Slots[i].Info.Index = int(i);
    ByName.emplace(Platform::UpperCase(Slots[i].Info.Name), i);  // the first of equal names wins
  }
}

void TQtClassProps::AddExtra(const char* name, TExtra extra) {
  TQtSlot& slot = Slots.emplace_back();
  slot.Info.Name = name;
  slot.Extra = extra;
  if (extra == TExtra::Font) {
    slot.Info.PropType = &TypeInfoFontClass();
  } else {
    slot.Info.PropType = &Platform::TypeInfoInteger();
    slot.Carrier = TCarrier::Signed;
    slot.Min = std::numeric_limits<int32_t>::min();
    slot.Max = std::numeric_limits<int32_t>::max();
  }
}

void TQtClassProps::AddMeta(const QMetaProperty& prop) {
  TQtSlot slot;
  slot.Info.Name = prop.name();
  slot.Meta = prop;
  // Enumerations and flags are told by the meta-property, before the switch, which knows only
  // built-in type ids.
  if (prop.isEnumType()) {
    slot.Enum = &EnumTypeOf(prop.enumerator());
    slot.Carrier = prop.isFlagType() ? TCarrier::Flags : TCarrier::Enum;
    slot.Info.PropType = &slot.Enum->Info;
  } else {
    auto integer = [&](TCarrier carrier, int64_t lo, int64_t hi) {
      slot.Carrier = carrier;
      slot.Min = lo;
      slot.Max = hi;
      slot.Info.PropType = &Platform::TypeInfoInteger();
    };
    switch (prop.metaType().id()) {
      case QMetaType::Int:
        integer(TCarrier::Signed, INT32_MIN, INT32_MAX);
        break;
      case QMetaType::Short:
        integer(TCarrier::Signed, INT16_MIN, INT16_MAX);
        break;
      case QMetaType::Long:
      case QMetaType::LongLong:
        integer(TCarrier::Signed, INT64_MIN, INT64_MAX);
        break;
      case QMetaType::UInt:
        integer(TCarrier::Unsigned, 0, UINT32_MAX);
        break;
      case QMetaType::UShort:
        integer(TCarrier::Unsigned, 0, UINT16_MAX);
        break;
      case QMetaType::ULong:
      case QMetaType::ULongLong:
        // Max is a signed 64-bit field, so the range of an unsigned 64-bit property ends at
        // INT64_MAX.
        integer(TCarrier::Unsigned, 0, INT64_MAX);
        break;
      case QMetaType::Bool:
        slot.Carrier = TCarrier::Bool;
        slot.Info.PropType = &Platform::TypeInfoBoolean();
        break;
      case QMetaType::QChar:
        slot.Carrier = TCarrier::QCharValue;
        slot.Info.PropType = &Platform::TypeInfoChar();
        break;
      case QMetaType::Char:
      case QMetaType::SChar:
      case QMetaType::UChar:
        slot.Carrier = TCarrier::ByteChar;
        slot.Info.PropType = &Platform::TypeInfoChar();
        break;
      case QMetaType::QString:
        slot.Carrier = TCarrier::String;
        slot.Info.PropType = &Platform::TypeInfoString();
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        slot.Carrier = TCarrier::Float;
        slot.Info.PropType = &Platform::TypeInfoDouble();
        break;
      default:
        slot.Carrier = TCarrier::Other;
        slot.Info.PropType = &UnknownTypeOf(prop.metaType());
        break;
    }
  }
  Slots.push_back(std::move(slot));
}

const TQtClassProps& ClassPropsOf(const QObject* object) {
  static std::unordered_map<const QMetaObject*, std::unique_ptr<TQtClassProps>> classes;
  const QMetaObject* meta = object->metaObject();
  // Keyed by the object's run-time class, so a subclass gets its own table, inherited properties
  // included.
  auto& slot = classes[meta];
  if (!slot) slot = std::make_unique<TQtClassProps>(meta, object->isWidgetType());
  return *slot;
}

}  // namespace QuireQt
