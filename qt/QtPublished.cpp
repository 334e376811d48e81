/*
 * Reads and writes the published properties of one Qt object on behalf of the engine. A property
 * info is mapped back to its slot, whose carrier picks the conversion between an ordinal or
 * variant and the QVariant that Qt's property system takes; geometry slots go straight to the
 * widget instead. Ordinal and variant setters convert and check first, then meet in one write step
 * that applies the page's limits and the geometry guard. The object is held weakly, so getters and
 * setters look it up afresh and do nothing once it is gone.
 */
#include "qt/QtPublished.h"

#include <QMetaEnum>
#include <algorithm>
#include <limits>
#include <string>

#include "platform/Exception.h"
#include "platform/Strings.h"
#include "qt/PageResources.h"
#include "qt/QtFontAdapter.h"
#include "qt/QtText.h"
#include "qt/WidgetGeometry.h"

namespace QuireQt {

using Platform::Variant;

namespace {

[[noreturn]] void RaiseCast(const Variant& value, const TTypeInfo& type) {
  Platform::RaiseVariantCast(value.VarType(), type.Name);
}

// A slot whose range fits between INT32_MIN and UINT32_MAX converts by the engine's integer rules;
// a wider one takes the full 64-bit value, with a failed cast raised again under the slot's own
// type name. The range test then covers both paths: for a slot of 0 to 255, the value 300 raises
// instead of being cut.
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

// Codes 0 to 255 are Windows-1252 bytes, so 128 gives the euro sign U+20AC; 256 to 65535 are taken
// as UTF-16 units. Negative and larger codes give the null character.
QChar CharOfByte(int64_t code) {
  if (code >= 0 && code <= 0xFF) {
    const char byte = char(code);
    return FromCp1252(std::string_view(&byte, 1)).at(0);
  }
  return code > 0 && code <= 0xFFFF ? QChar(char16_t(code)) : QChar();
}

// The way back from CharOfByte: U+20AC gives 128, and the unsigned cast keeps it from turning into
// -128 where char is signed.
int64_t ByteOfChar(QChar c) {
  if (c.isNull()) return 0;
  return static_cast<unsigned char>(ToCp1252(QString(c))[0]);
}

// An empty variant becomes an invalid QVariant, which SetVariant reports as a failed cast.
QVariant QVariantOf(const Variant& value, Platform::TTextEncoding encoding) {
  switch (value.VarType()) {
    case Platform::TVarType::varString:
      return QVariant(FromPage(value.ToText(), encoding));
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

// For a top-level window x and y include the window frame while width and height leave it out, as
// move and resize also do.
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

// Changes one coordinate and passes the other on as it stands. Only positions depend on the
// writer; sides go through BoundSide with the current other side for either writer, so the order
// of a width and a height write can matter.
void SetGeometryPart(QWidget& w, TExtra part, int64_t value, TGeometryWriter writer) {
  const auto position = [&](int64_t v) {
    return writer == TGeometryWriter::Page ? BoundPosition(v) : SafePosition(v);
  };
  switch (part) {
    case TExtra::Left:
      w.move(position(value), w.y());
      break;
    case TExtra::Top:
      w.move(w.x(), position(value));
      break;
    case TExtra::Width:
      w.resize(BoundSide(value, w.height()), w.height());
      break;
    case TExtra::Height:
      w.resize(w.width(), BoundSide(value, w.width()));
      break;
    default:
      break;
  }
}

const TPropInfo* TQtPublished::Find(std::string_view name) const {
  const TQtSlot* slot = Props->Find(name);
  return slot ? &slot->Info : nullptr;
}

// The unchecked cast to QWidget requires that slots with an Extra part exist for widgets only.
int64_t TQtPublished::GetOrd(const Platform::TPersistent&, const TPropInfo& info) const {
  const TQtSlot* slot = Props->SlotOf(info);
  QObject* obj = Obj.data();
  if (!slot || !obj) return 0;
  if (slot->Extra != TExtra::None) return GeometryPart(*static_cast<QWidget*>(obj), slot->Extra);
  const QVariant v = slot->Meta.read(obj);
  switch (slot->Carrier) {
    case TCarrier::Signed:
      return v.toLongLong();
    case TCarrier::Unsigned:
      // Held to INT64_MAX, or 2^64 - 1 would read as -1.
      return int64_t(std::min<qulonglong>(v.toULongLong(), INT64_MAX));
    case TCarrier::Bool:
      return v.toBool() ? 1 : 0;
    case TCarrier::QCharValue:
      return ByteOfChar(v.value<QChar>());
    case TCarrier::ByteChar:
      return static_cast<unsigned char>(v.toInt());
    // The ordinal is the position in Values, not Qt's number: with values 0, 1, 4 the number 4
    // reads as 2, and a number not listed as -1.
    case TCarrier::Enum: {
      const auto& values = slot->Enum->Values;
      auto it = std::find(values.begin(), values.end(), v.toInt());
      return it == values.end() ? -1 : int64_t(it - values.begin());
    }
    case TCarrier::Flags:
      // Going through uint32_t keeps bit 31 from spreading: 0x80000000 reads as 2147483648, not as
      // a negative set.
      return int64_t(uint32_t(v.toInt()));
    default:
      return 0;
  }
}

void TQtPublished::SetOrd(Platform::TPersistent&, const TPropInfo& info, int64_t value) const {
  const TQtSlot* slot = Props->SlotOf(info);
  QObject* obj = Obj.data();
  if (!slot || !obj) return;
  if (slot->Extra != TExtra::None) {
    SetGeometryPart(*static_cast<QWidget*>(obj), slot->Extra, value, TGeometryWriter::Page);
    // This path bypasses Write, so it has to call Hold itself.
    Hold(obj);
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
      // Only the low eight bits count: 300 writes 44.
      v = QVariant(int(uint8_t(value)));
      break;
    case TCarrier::Enum: {
      const auto& values = slot->Enum->Values;
      if (value < 0 || size_t(value) >= values.size()) RaiseCast(Variant::FromInteger(value), *info.PropType);
      v = QVariant(values[size_t(value)]);
      break;
    }
    case TCarrier::Flags:
      v = QVariant(int(uint32_t(value)));
      break;
    default:
      // Strings, floats and other types have no ordinal form.
      RaiseCast(Variant::FromInteger(value), *info.PropType);
  }
  Write(*slot, obj, std::move(v), Variant::FromInteger(value));
}

Variant TQtPublished::GetVariant(const Platform::TPersistent& self, const TPropInfo& info,
                                 bool preferStrings) const {
  const TQtSlot* slot = Props->SlotOf(info);
  QObject* obj = Obj.data();
  if (!slot || !obj || slot->Extra == TExtra::Font) return {};
  if (slot->Extra != TExtra::None) return Variant::FromInteger(GetOrd(self, info));
  switch (slot->Carrier) {
    case TCarrier::Enum: {
      const int64_t ord = GetOrd(self, info);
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
      return Platform::OrdinalToVariant(*info.PropType, GetOrd(self, info), preferStrings);
    case TCarrier::String:
      return Variant::FromText(ToPage(slot->Meta.read(obj).toString(), Encoding));
    case TCarrier::Float:
      return Variant::FromDouble(slot->Meta.read(obj).toDouble());
    case TCarrier::Other: {
      QVariant v = slot->Meta.read(obj);
      // A type Qt cannot turn into a string reads as an empty variant.
      if (!v.convert(QMetaType::fromType<QString>())) return {};
      return Variant::FromText(ToPage(v.toString(), Encoding));
    }
  }
  return {};
}

void TQtPublished::SetVariant(Platform::TPersistent& self, const TPropInfo& info,
                              const Variant& value) const {
  const TQtSlot* slot = Props->SlotOf(info);
  if (!slot || !Obj) return;
  if (slot->Extra == TExtra::Font) RaiseCast(value, *info.PropType);
  // Tested before the conversion, so a read-only property reports that even when the value would
  // not convert either. Geometry slots are exempt because they are not written through Meta.
  if (slot->Extra == TExtra::None && !slot->Meta.isWritable())
    throw Platform::EPropertyError("Property " + info.Name + " is read-only");
  // Converted in full before anything is written; the object may be gone by now.
  switch (slot->Carrier) {
    case TCarrier::Signed:
    case TCarrier::Unsigned: {
      const int64_t n = CheckedInteger(*slot, value);
      if (slot->Extra != TExtra::None) return SetOrd(self, info, n);
      QObject* obj = Obj.data();
      if (!obj) return;
      Write(*slot, obj, slot->Carrier == TCarrier::Signed ? QVariant(qlonglong(n)) : QVariant(qulonglong(n)),
            value);
      return;
    }
    case TCarrier::Enum:
      // A matching key writes its Qt value directly, without passing through an ordinal; text that
      // matches no key falls through to the ordinal conversion below.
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
      return SetOrd(self, info, Platform::VariantToOrdinal(value, *info.PropType));
    case TCarrier::Bool:
    case TCarrier::QCharValue:
    case TCarrier::ByteChar:
    case TCarrier::Flags:
      return SetOrd(self, info, Platform::VariantToOrdinal(value, *info.PropType));
    case TCarrier::String: {
      if (QObject* obj = Obj.data()) Write(*slot, obj, QVariant(FromPage(value.ToText(), Encoding)), value);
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
      QVariant v = QVariantOf(value, Encoding);
      if (!v.isValid() || !v.convert(slot->Meta.metaType())) RaiseCast(value, *info.PropType);
      if (QObject* obj = Obj.data()) Write(*slot, obj, std::move(v), value);
      return;
    }
  }
}

Platform::TPersistent* TQtPublished::GetObject(const Platform::TPersistent&, const TPropInfo& info) const {
  const TQtSlot* slot = Props->SlotOf(info);
  return slot && slot->Extra == TExtra::Font ? Font : nullptr;
}

// Resource and geometry checks see the converted value before Qt does. Since v is moved into the
// write, the error needs the original value, and it is raised only after Hold so that a refused
// write is still followed by the guard.
void TQtPublished::Write(const TQtSlot& slot, QObject* obj, QVariant v, const Variant& original) const {
  if (!slot.Meta.isWritable()) throw Platform::EPropertyError("Property " + slot.Info.Name + " is read-only");
  if (Resources) Resources->Check(slot.Meta.name(), v);
  if (obj->isWidgetType()) BoundGeometryWrite(*static_cast<QWidget*>(obj), slot.Meta, v);
  const bool written = slot.Meta.write(obj, std::move(v));
  // Any property may size the widget on its way (a style sheet's min-width does).
  Hold(obj);
  if (!written) RaiseCast(original, *slot.Info.PropType);
}

// A setter may destroy the object on its way. Obj is then null, so the pointer comparison fails
// before obj is dereferenced.
void TQtPublished::Hold(QObject* obj) const {
  if (Guard && obj && obj == Obj.data() && obj->isWidgetType()) Guard->Hold(*static_cast<QWidget*>(obj));
}

}  // namespace QuireQt
