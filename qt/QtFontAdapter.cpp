/*
 * Publishes a widget's font as four properties, with the colour taken from the widget's palette. A
 * caller gets a property's description from Find and passes it back to the getters and setters,
 * which do nothing, or yield zero or an empty value, if the widget is gone or the description is
 * not from this table. The variant methods handle Name themselves, as text has no ordinal, and
 * convert the others to pass through GetOrd and SetOrd.
 */
#include "qt/QtFontAdapter.h"

#include <QFontInfo>
#include <QPalette>
#include <algorithm>
#include <vector>

#include "platform/Font.h"
#include "platform/Strings.h"
#include "qt/QtText.h"

namespace QuireQt {

using Platform::TPropInfo;
using Platform::Variant;

namespace {

// Each value is both the Index and the position of its row in Infos(), so the two must keep the
// same order: kColor is 2 and names the third row.
enum { kName, kSize, kColor, kStyle };

const std::vector<TPropInfo>& Infos() {
  // Static, so that the rows keep their addresses for the whole run; Known identifies a property
  // by address.
  static const std::vector<TPropInfo> infos = {
      {"Name", &Platform::TypeInfoString(), kName},
      {"Size", &Platform::TypeInfoInteger(), kSize},
      {"Color", &Platform::TypeInfoInteger(), kColor},
      {"Style", &Platform::TypeInfoFontStyles(), kStyle},
  };
  return infos;
}

bool Known(const TPropInfo& info) {
  const auto& infos = Infos();
  // The range test comes first, to keep the subscript valid. The address then rejects another
  // class's property that happens to have an Index from 0 to 3, and also a copy of one of these
  // rows.
  return info.Index >= 0 && size_t(info.Index) < infos.size() && &infos[size_t(info.Index)] == &info;
}

int64_t PointSize(const QFont& f) {
  // pointSize() is -1 for a font set in pixels; the size is then worked out from the resolved
  // font, so 16 pixels at 96 DPI read as 12 points.
  if (f.pointSize() > 0) return f.pointSize();
  return qRound(QFontInfo(f).pointSizeF());  // a font sized in pixels
}

Platform::TFontStyles StyleOf(const QFont& f) {
  uint8_t mask = 0;
  if (f.bold()) mask |= 1u << Platform::fsBold;
  if (f.italic()) mask |= 1u << Platform::fsItalic;
  if (f.underline()) mask |= 1u << Platform::fsUnderline;
  if (f.strikeOut()) mask |= 1u << Platform::fsStrikeOut;
  return Platform::TFontStyles::FromMask(mask);
}

}  // namespace

const TPropInfo* TQtFontProps::Find(std::string_view name) const {
  for (const TPropInfo& info : Infos())
    if (Platform::SameText(info.Name, name)) return &info;
  return nullptr;
}

int64_t TQtFontProps::GetOrd(const Platform::TPersistent&, const TPropInfo& info) const {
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

void TQtFontProps::SetOrd(Platform::TPersistent&, const TPropInfo& info, int64_t value) const {
  QWidget* w = Widget.data();
  if (!w || !Known(info)) return;
  switch (info.Index) {
    case kSize: {
      QFont f = w->font();
      // Clamped while still 64 bits wide, so a huge value cannot wrap in the cast to int. Zero and
      // negative sizes, which Qt does not accept, become 1.
      f.setPointSize(int(std::clamp<int64_t>(value, 1, 4096)));
      w->setFont(f);
      break;
    }
    case kColor: {
      QPalette p = w->palette();
      const QColor c = QColorOf(Platform::TColor(value));
      // Both roles are set because labels draw with WindowText and edit fields with Text; GetOrd
      // reads back WindowText alone.
      p.setColor(QPalette::WindowText, c);
      p.setColor(QPalette::Text, c);
      w->setPalette(p);
      break;
    }
    case kStyle: {
      const auto style = Platform::TFontStyles::FromMask(uint8_t(value));
      QFont f = w->font();
      // The value is the complete set, so all four flags are written: a mask with only the bold
      // bit also clears italic, underline and strike-out.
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

Variant TQtFontProps::GetVariant(const Platform::TPersistent& self, const TPropInfo& info,
                                 bool preferStrings) const {
  QWidget* w = Widget.data();
  if (!w || !Known(info)) return {};
  if (info.Index == kName) return Variant::FromText(ToPage(w->font().family(), Encoding));
  return Platform::OrdinalToVariant(*info.PropType, GetOrd(self, info), preferStrings);
}

void TQtFontProps::SetVariant(Platform::TPersistent& self, const TPropInfo& info,
                              const Variant& value) const {
  if (!Widget || !Known(info)) return;
  if (info.Index == kName) {
    const QString family = FromPage(value.ToText(), Encoding);
    if (QWidget* w = Widget.data()) {
      QFont f = w->font();
      f.setFamily(family);
      w->setFont(f);
    }
    return;
  }
  // Converted in full before anything is written.
  const int64_t ord = Platform::VariantToOrdinal(value, *info.PropType);
  SetOrd(self, info, ord);
}

}  // namespace QuireQt
