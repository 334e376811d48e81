#include "qt/QtControls.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QVariant>
#include <algorithm>
#include <bit>
#include <deque>
#include <limits>
#include <string_view>

#include "platform/Arithmetic.h"
#include "platform/Exception.h"
#include "platform/Font.h"
#include "platform/Strings.h"
#include "platform/TypInfo.h"
#include "qt/QtText.h"

namespace QuireQt {

using Platform::TPropInfo;
using Platform::TTypeInfo;
using Platform::TTypeKind;
using Platform::Variant;

namespace {

// Dynamic properties: beside the widget, gone with it, invisible to the meta-object.
constexpr const char* kTagProperty = "_vellum_tag";
constexpr const char* kStyleProperty = "_vellum_controlStyle";
constexpr const char* kDoubleBufferedProperty = "_vellum_doubleBuffered";

// --- type descriptions --------------------------------------------------------------------

// An enumeration or a flag type of Qt's, described once for the process.
struct TQtEnumType {
  TTypeInfo Info;           // tkEnumeration, or tkSet for a flag type
  TTypeInfo ElementInfo;    // a flag type's elements
  std::vector<int> Values;  // an enumeration's Qt value of each ordinal
};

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
      if (std::find(type->Values.begin(), type->Values.end(), v) != type->Values.end()) continue;
      type->Values.push_back(v);
      names.push_back(meta.key(i));
    }
    type->Info = {TTypeKind::tkEnumeration, key, std::move(names), {}};
  }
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

// A widget's Left, Top, Width or Height (0 for any other part).
int32_t GeometryPart(const QWidget& w, TExtra part) {
  switch (part) {
    case TExtra::Left:
      return w.x();
    case TExtra::Top:
      return w.y();
    case TExtra::Width:
      return w.width();
    case TExtra::Height:
      return w.height();
    default:
      return 0;
  }
}

// Moves or resizes the widget; any other part is ignored.
void SetGeometryPart(QWidget& w, TExtra part, int32_t value) {
  switch (part) {
    case TExtra::Left:
      w.move(value, w.y());
      break;
    case TExtra::Top:
      w.move(w.x(), value);
      break;
    case TExtra::Width:
      w.resize(value, w.height());
      break;
    case TExtra::Height:
      w.resize(w.width(), value);
      break;
    default:
      break;
  }
}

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
  TQtClassProps(const QMetaObject* meta, bool widget) {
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
  void AddExtra(const char* name, TExtra extra) {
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

  void AddMeta(const QMetaProperty& prop) {
    TQtSlot slot;
    slot.Info.Name = prop.name();
    slot.Meta = prop;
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

  std::deque<TQtSlot> Slots;  // infos are handed out by address: never moved
  std::unordered_map<std::string, size_t> ByName;
};

const TQtClassProps& ClassPropsOf(const QObject* object) {
  static std::unordered_map<const QMetaObject*, std::unique_ptr<TQtClassProps>> classes;
  const QMetaObject* meta = object->metaObject();
  auto& slot = classes[meta];
  if (!slot) slot = std::make_unique<TQtClassProps>(meta, object->isWidgetType());
  return *slot;
}

// --- values ---------------------------------------------------------------------------------

[[noreturn]] void RaiseCast(const Variant& value, const TTypeInfo& type) {
  Platform::RaiseVariantCast(value.VarType(), type.Name);
}

int64_t CheckedInteger(const TQtSlot& slot, const Variant& value) {
  int64_t n = 0;
  if (slot.Min >= INT32_MIN && slot.Max <= UINT32_MAX) {
    n = Platform::VariantToOrdinal(value, Platform::TypeInfoInteger());
  } else {
    try {
      n = value.ToInteger();
    } catch (const Platform::EVariantTypeCastError&) {
      RaiseCast(value, *slot.Info.PropType);
    }
  }
  if (n < slot.Min || n > slot.Max) RaiseCast(value, *slot.Info.PropType);
  return n;
}

QChar CharOfByte(int64_t code) {
  if (code >= 0 && code <= 0xFF) {
    const char byte = char(code);
    return FromCp1252(std::string_view(&byte, 1)).at(0);
  }
  return code > 0 && code <= 0xFFFF ? QChar(char16_t(code)) : QChar();
}

int64_t ByteOfChar(QChar c) {
  if (c.isNull()) return 0;
  return static_cast<unsigned char>(ToCp1252(QString(c))[0]);
}

QVariant QVariantOf(const Variant& value) {
  switch (value.VarType()) {
    case Platform::TVarType::varString:
      return QVariant(FromCp1252(value.ToText()));
    case Platform::TVarType::varInteger:
      return QVariant(qlonglong(value.ToInteger()));
    case Platform::TVarType::varBoolean:
      return QVariant(value.ToBoolean());
    case Platform::TVarType::varDouble:
      return QVariant(value.ToDouble());
    case Platform::TVarType::varEmpty:
      break;
  }
  return QVariant();
}

}  // namespace

// --- tags and styles beside the widget --------------------------------------------------------

int32_t WidgetTag(const QWidget* widget) {
  return widget ? widget->property(kTagProperty).toInt() : 0;
}
void SetWidgetTag(QWidget* widget, int32_t tag) {
  if (widget) widget->setProperty(kTagProperty, QVariant(int(tag)));
}

Platform::TControlStyle WidgetControlStyle(const QWidget* widget) {
  return widget ? Platform::TControlStyle(widget->property(kStyleProperty).toUInt()) : 0;
}
void SetWidgetControlStyle(QWidget* widget, Platform::TControlStyle style) {
  if (widget) widget->setProperty(kStyleProperty, QVariant(uint(style)));
}

// --- adapters ---------------------------------------------------------------------------------

class TQtAdapter {
 public:
  virtual ~TQtAdapter() = default;
  virtual QObject* Object() const = 0;
  virtual Platform::TComponent* Component() = 0;
};

namespace {

// A widget's font and text colour as the engine's font object: Name, Size, Color, Style.
class TQtFontAdapter final : public Platform::TPersistent {
 public:
  explicit TQtFontAdapter(QWidget* widget) : Widget(widget) {}

  const TPropInfo* FindPublishedProp(std::string_view name) const override {
    for (const TPropInfo& info : Infos())
      if (Platform::SameText(info.Name, name)) return &info;
    return nullptr;
  }

  int64_t GetOrdPropValue(const TPropInfo& info) const override {
    QWidget* w = Widget.data();
    if (!w || !Known(info)) return 0;
    const QFont& f = w->font();
    switch (info.Index) {
      case kSize:
        return PointSize(f);
      case kColor:
        return TColorOf(w->palette().color(QPalette::WindowText));
      case kStyle:
        return StyleOf(f).Mask();
      default:
        return 0;
    }
  }

  void SetOrdPropValue(const TPropInfo& info, int64_t value) override {
    QWidget* w = Widget.data();
    if (!w || !Known(info)) return;
    switch (info.Index) {
      case kSize: {
        QFont f = w->font();
        f.setPointSize(int(std::clamp<int64_t>(value, 1, 4096)));
        w->setFont(f);
        break;
      }
      case kColor: {
        QPalette p = w->palette();
        const QColor c = QColorOf(Platform::TColor(value));
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::Text, c);
        w->setPalette(p);
        break;
      }
      case kStyle: {
        const auto style = Platform::TFontStyles::FromMask(uint8_t(value));
        QFont f = w->font();
        f.setBold(style.Contains(Platform::fsBold));
        f.setItalic(style.Contains(Platform::fsItalic));
        f.setUnderline(style.Contains(Platform::fsUnderline));
        f.setStrikeOut(style.Contains(Platform::fsStrikeOut));
        w->setFont(f);
        break;
      }
      default:
        break;
    }
  }

  Variant GetPropVariant(const TPropInfo& info, bool preferStrings) const override {
    QWidget* w = Widget.data();
    if (!w || !Known(info)) return {};
    if (info.Index == kName) return Variant::FromText(ToCp1252(w->font().family()));
    return Platform::OrdinalToVariant(*info.PropType, GetOrdPropValue(info), preferStrings);
  }

  void SetPropVariant(const TPropInfo& info, const Variant& value) override {
    if (!Widget || !Known(info)) return;
    if (info.Index == kName) {
      const QString family = FromCp1252(value.ToText());
      if (QWidget* w = Widget.data()) {
        QFont f = w->font();
        f.setFamily(family);
        w->setFont(f);
      }
      return;
    }
    // Converted in full before anything is written.
    const int64_t ord = Platform::VariantToOrdinal(value, *info.PropType);
    SetOrdPropValue(info, ord);
  }

  TPersistent* GetObjectPropValue(const TPropInfo&) const override { return nullptr; }

 private:
  enum { kName, kSize, kColor, kStyle };

  static const std::vector<TPropInfo>& Infos() {
    static const std::vector<TPropInfo> infos = {
        {"Name", &Platform::TypeInfoString(), kName},
        {"Size", &Platform::TypeInfoInteger(), kSize},
        {"Color", &Platform::TypeInfoInteger(), kColor},
        {"Style", &Platform::TypeInfoFontStyles(), kStyle},
    };
    return infos;
  }
  static bool Known(const TPropInfo& info) {
    const auto& infos = Infos();
    return info.Index >= 0 && size_t(info.Index) < infos.size() && &infos[size_t(info.Index)] == &info;
  }
  static int64_t PointSize(const QFont& f) {
    if (f.pointSize() > 0) return f.pointSize();
    return qRound(QFontInfo(f).pointSizeF());  // a font sized in pixels
  }
  static Platform::TFontStyles StyleOf(const QFont& f) {
    uint8_t mask = 0;
    if (f.bold()) mask |= 1u << Platform::fsBold;
    if (f.italic()) mask |= 1u << Platform::fsItalic;
    if (f.underline()) mask |= 1u << Platform::fsUnderline;
    if (f.strikeOut()) mask |= 1u << Platform::fsStrikeOut;
    return Platform::TFontStyles::FromMask(mask);
  }

  QPointer<QWidget> Widget;
};

// The published properties of one object, through its class's table. A destroyed object reads
// as 0 / empty and ignores writes.
class TQtPublished {
 public:
  TQtPublished(QObject* object, TQtFontAdapter* font)
      : Obj(object), Props(&ClassPropsOf(object)), Font(font) {}

  QObject* Object() const { return Obj.data(); }

  const TPropInfo* Find(std::string_view name) const {
    const TQtSlot* slot = Props->Find(name);
    return slot ? &slot->Info : nullptr;
  }

  int64_t GetOrd(const TPropInfo& info) const {
    const TQtSlot* slot = Props->SlotOf(info);
    QObject* obj = Obj.data();
    if (!slot || !obj) return 0;
    if (slot->Extra != TExtra::None) return GeometryPart(*static_cast<QWidget*>(obj), slot->Extra);
    const QVariant v = slot->Meta.read(obj);
    switch (slot->Carrier) {
      case TCarrier::Signed:
        return v.toLongLong();
      case TCarrier::Unsigned:
        return int64_t(std::min<qulonglong>(v.toULongLong(), INT64_MAX));
      case TCarrier::Bool:
        return v.toBool() ? 1 : 0;
      case TCarrier::QCharValue:
        return ByteOfChar(v.value<QChar>());
      case TCarrier::ByteChar:
        return static_cast<unsigned char>(v.toInt());
      case TCarrier::Enum: {
        const auto& values = slot->Enum->Values;
        auto it = std::find(values.begin(), values.end(), v.toInt());
        return it == values.end() ? -1 : int64_t(it - values.begin());
      }
      case TCarrier::Flags:
        return int64_t(uint32_t(v.toInt()));
      default:
        return 0;
    }
  }

  void SetOrd(const TPropInfo& info, int64_t value) {
    const TQtSlot* slot = Props->SlotOf(info);
    QObject* obj = Obj.data();
    if (!slot || !obj) return;
    if (slot->Extra != TExtra::None) {
      SetGeometryPart(*static_cast<QWidget*>(obj), slot->Extra, Platform::ClampToInt32(value));
      return;
    }
    QVariant v;
    switch (slot->Carrier) {
      case TCarrier::Signed:
      case TCarrier::Unsigned:
        if (value < slot->Min || value > slot->Max) RaiseCast(Variant::FromInteger(value), *info.PropType);
        v = slot->Carrier == TCarrier::Signed ? QVariant(qlonglong(value)) : QVariant(qulonglong(value));
        break;
      case TCarrier::Bool:
        v = QVariant(value != 0);
        break;
      case TCarrier::QCharValue:
        v = QVariant::fromValue(CharOfByte(value));
        break;
      case TCarrier::ByteChar:
        v = QVariant(int(uint8_t(value)));
        break;
      case TCarrier::Enum: {
        const auto& values = slot->Enum->Values;
        if (value < 0 || size_t(value) >= values.size())
          RaiseCast(Variant::FromInteger(value), *info.PropType);
        v = QVariant(values[size_t(value)]);
        break;
      }
      case TCarrier::Flags:
        v = QVariant(int(uint32_t(value)));
        break;
      default:
        RaiseCast(Variant::FromInteger(value), *info.PropType);
    }
    Write(*slot, obj, std::move(v), Variant::FromInteger(value));
  }

  Variant GetVariant(const TPropInfo& info, bool preferStrings) const {
    const TQtSlot* slot = Props->SlotOf(info);
    QObject* obj = Obj.data();
    if (!slot || !obj || slot->Extra == TExtra::Font) return {};
    if (slot->Extra != TExtra::None) return Variant::FromInteger(GetOrd(info));
    switch (slot->Carrier) {
      case TCarrier::Enum: {
        const int64_t ord = GetOrd(info);
        // A value without a key of its own reads as its number.
        if (preferStrings && ord < 0) return Variant::FromText(std::to_string(slot->Meta.read(obj).toInt()));
        return Platform::OrdinalToVariant(*info.PropType, ord, preferStrings);
      }
      case TCarrier::Signed:
      case TCarrier::Unsigned:
      case TCarrier::Bool:
      case TCarrier::QCharValue:
      case TCarrier::ByteChar:
      case TCarrier::Flags:
        return Platform::OrdinalToVariant(*info.PropType, GetOrd(info), preferStrings);
      case TCarrier::String:
        return Variant::FromText(ToCp1252(slot->Meta.read(obj).toString()));
      case TCarrier::Float:
        return Variant::FromDouble(slot->Meta.read(obj).toDouble());
      case TCarrier::Other: {
        QVariant v = slot->Meta.read(obj);
        if (!v.convert(QMetaType::fromType<QString>())) return {};
        return Variant::FromText(ToCp1252(v.toString()));
      }
    }
    return {};
  }

  void SetVariant(const TPropInfo& info, const Variant& value) {
    const TQtSlot* slot = Props->SlotOf(info);
    if (!slot || !Obj) return;
    if (slot->Extra == TExtra::Font) RaiseCast(value, *info.PropType);
    if (slot->Extra == TExtra::None && !slot->Meta.isWritable())
      throw Platform::EPropertyError("Property " + info.Name + " is read-only");
    // Converted in full before anything is written; the object may be gone by now.
    switch (slot->Carrier) {
      case TCarrier::Signed:
      case TCarrier::Unsigned: {
        const int64_t n = CheckedInteger(*slot, value);
        if (slot->Extra != TExtra::None) return SetOrd(info, n);
        QObject* obj = Obj.data();
        if (!obj) return;
        Write(*slot, obj,
              slot->Carrier == TCarrier::Signed ? QVariant(qlonglong(n)) : QVariant(qulonglong(n)), value);
        return;
      }
      case TCarrier::Enum:
        if (value.IsText()) {
          // Any key, aliases too, without regard to case.
          const std::string text = value.ToText();
          const std::string_view key = Platform::Trim(text);
          const QMetaEnum meta = slot->Meta.enumerator();
          for (int i = 0; i < meta.keyCount(); ++i)
            if (Platform::SameText(meta.key(i), key)) {
              if (QObject* obj = Obj.data()) Write(*slot, obj, QVariant(meta.value(i)), value);
              return;
            }
        }
        return SetOrd(info, Platform::VariantToOrdinal(value, *info.PropType));
      case TCarrier::Bool:
      case TCarrier::QCharValue:
      case TCarrier::ByteChar:
      case TCarrier::Flags:
        return SetOrd(info, Platform::VariantToOrdinal(value, *info.PropType));
      case TCarrier::String: {
        if (QObject* obj = Obj.data()) Write(*slot, obj, QVariant(FromCp1252(value.ToText())), value);
        return;
      }
      case TCarrier::Float: {
        double d = 0;
        try {
          d = value.ToDouble();
        } catch (const Platform::EVariantTypeCastError&) {
          RaiseCast(value, *info.PropType);
        }
        if (QObject* obj = Obj.data()) Write(*slot, obj, QVariant(d), value);
        return;
      }
      case TCarrier::Other: {
        QVariant v = QVariantOf(value);
        if (!v.isValid() || !v.convert(slot->Meta.metaType())) RaiseCast(value, *info.PropType);
        if (QObject* obj = Obj.data()) Write(*slot, obj, std::move(v), value);
        return;
      }
    }
  }

  Platform::TPersistent* GetObject(const TPropInfo& info) const {
    const TQtSlot* slot = Props->SlotOf(info);
    return slot && slot->Extra == TExtra::Font ? Font : nullptr;
  }

 private:
  static void Write(const TQtSlot& slot, QObject* obj, QVariant v, const Variant& original) {
    if (!slot.Meta.isWritable())
      throw Platform::EPropertyError("Property " + slot.Info.Name + " is read-only");
    if (!slot.Meta.write(obj, std::move(v))) RaiseCast(original, *slot.Info.PropType);
  }

  QPointer<QObject> Obj;
  const TQtClassProps* Props;
  TQtFontAdapter* Font;
};

// Forwards TPersistent's accessors to a TQtPublished member.
#define QUIREQT_FORWARD_PUBLISHED(member)                                            \
  const TPropInfo* FindPublishedProp(std::string_view name) const override {         \
    return member.Find(name);                                                        \
  }                                                                                  \
  int64_t GetOrdPropValue(const TPropInfo& info) const override {                    \
    return member.GetOrd(info);                                                      \
  }                                                                                  \
  void SetOrdPropValue(const TPropInfo& info, int64_t value) override {              \
    member.SetOrd(info, value);                                                      \
  }                                                                                  \
  Variant GetPropVariant(const TPropInfo& info, bool preferStrings) const override { \
    return member.GetVariant(info, preferStrings);                                   \
  }                                                                                  \
  void SetPropVariant(const TPropInfo& info, const Variant& value) override {        \
    member.SetVariant(info, value);                                                  \
  }                                                                                  \
  Platform::TPersistent* GetObjectPropValue(const TPropInfo& info) const override {  \
    return member.GetObject(info);                                                   \
  }

// An object that is not a widget.
class TQtComponentAdapter final : public Platform::TComponent, public TQtAdapter {
 public:
  explicit TQtComponentAdapter(QObject* object) : Published(object, nullptr) {}

  QObject* Object() const override { return Published.Object(); }
  Platform::TComponent* Component() override { return this; }
  std::string GetName() const override {
    QObject* obj = Published.Object();
    return obj ? ToCp1252(obj->objectName()) : std::string();
  }
  QUIREQT_FORWARD_PUBLISHED(Published)

 private:
  TQtPublished Published;
};

// A widget: a windowed control.
class TQtControlAdapter final : public Platform::TWinControl, public TQtAdapter {
 public:
  explicit TQtControlAdapter(QWidget* widget) : Widget(widget), Font(widget), Published(widget, &Font) {}

  QWidget* GetWidget() const { return Widget.data(); }
  QObject* Object() const override { return Widget.data(); }
  Platform::TComponent* Component() override { return this; }

  std::string GetName() const override {
    QWidget* w = Widget.data();
    return w ? ToCp1252(w->objectName()) : std::string();
  }
  int32_t GetLeft() const override { return Geometry(TExtra::Left); }
  void SetLeft(int32_t value) override { SetGeometry(TExtra::Left, value); }
  int32_t GetTop() const override { return Geometry(TExtra::Top); }
  void SetTop(int32_t value) override { SetGeometry(TExtra::Top, value); }
  int32_t GetWidth() const override { return Geometry(TExtra::Width); }
  void SetWidth(int32_t value) override { SetGeometry(TExtra::Width, value); }
  int32_t GetHeight() const override { return Geometry(TExtra::Height); }
  void SetHeight(int32_t value) override { SetGeometry(TExtra::Height, value); }
  int32_t GetTag() const override { return WidgetTag(Widget.data()); }
  void SetTag(int32_t value) override { SetWidgetTag(Widget.data(), value); }
  // The widget's own flag: whether it shows once its parent does.
  bool GetVisible() const override {
    QWidget* w = Widget.data();
    if (!w) return false;
    QWidget* parent = w->parentWidget();
    return parent ? w->isVisibleTo(parent) : w->isVisible();
  }
  void SetVisible(bool value) override {
    if (QWidget* w = Widget.data()) w->setVisible(value);
  }
  Platform::TControlStyle GetControlStyle() const override { return WidgetControlStyle(Widget.data()); }
  void SetControlStyle(Platform::TControlStyle value) override {
    SetWidgetControlStyle(Widget.data(), value);
  }
  // Qt paints every widget double-buffered; the flag is only kept.
  bool GetDoubleBuffered() const override {
    QWidget* w = Widget.data();
    if (!w) return false;
    const QVariant v = w->property(kDoubleBufferedProperty);
    return v.isValid() ? v.toBool() : true;
  }
  void SetDoubleBuffered(bool value) override {
    if (QWidget* w = Widget.data()) w->setProperty(kDoubleBufferedProperty, QVariant(value));
  }
  QUIREQT_FORWARD_PUBLISHED(Published)

 private:
  int32_t Geometry(TExtra part) const {
    QWidget* w = Widget.data();
    return w ? GeometryPart(*w, part) : 0;
  }
  void SetGeometry(TExtra part, int32_t value) {
    if (QWidget* w = Widget.data()) SetGeometryPart(*w, part, value);
  }

  QPointer<QWidget> Widget;
  TQtFontAdapter Font;
  TQtPublished Published;
};

#undef QUIREQT_FORWARD_PUBLISHED

bool IsPrivatePart(const QString& name) {
  return name.startsWith(QLatin1String("qt_"));
}

}  // namespace

// --- the adapters of one page ------------------------------------------------------------------

TQtComponents::TQtComponents() = default;
TQtComponents::~TQtComponents() = default;

Platform::TComponent* TQtComponents::WrapObject(QObject* object) {
  if (!object) return nullptr;
  auto it = ByObject.find(object);
  // An entry whose object is gone may share the address of a new object: that one gets its own.
  if (it != ByObject.end() && it->second->Object() == object) return it->second->Component();
  std::unique_ptr<TQtAdapter> adapter;
  if (object->isWidgetType())
    adapter = std::make_unique<TQtControlAdapter>(static_cast<QWidget*>(object));
  else
    adapter = std::make_unique<TQtComponentAdapter>(object);
  TQtAdapter* raw = adapter.get();
  Owned.push_back(std::move(adapter));
  ByObject[object] = raw;
  return raw->Component();
}

Platform::TControl* TQtComponents::Wrap(QWidget* widget) {
  Platform::TComponent* component = WrapObject(widget);
  return component ? component->AsControl() : nullptr;
}

Platform::TComponent* TQtComponents::FindComponent(QWidget* parent, const QWidget* view,
                                                   const std::string& name) {
  if (!parent || name.empty()) return nullptr;
  const QList<QObject*> descendants = parent->findChildren<QObject*>();
  for (QObject* object : descendants) {
    const QString objectName = object->objectName();
    if (objectName.size() != qsizetype(name.size()) || object == view || IsPrivatePart(objectName)) continue;
    if (!Platform::SameText(ToCp1252(objectName), name)) continue;
    // Embedding the view, or a widget that holds it, into the page would move it into itself.
    if (view && object->isWidgetType() && static_cast<QWidget*>(object)->isAncestorOf(view)) continue;
    return WrapObject(object);
  }
  return nullptr;
}

QWidget* TQtComponents::WidgetOf(Platform::TControl* control) {
  auto* adapter = dynamic_cast<TQtControlAdapter*>(control);
  return adapter ? adapter->GetWidget() : nullptr;
}

QObject* TQtComponents::ObjectOf(Platform::TComponent* component) {
  auto* adapter = dynamic_cast<TQtAdapter*>(component);
  return adapter ? adapter->Object() : nullptr;
}

}  // namespace QuireQt
