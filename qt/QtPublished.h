// The published properties of one Qt object as a property table: its class's table read and
// written on the object. A destroyed object reads as 0 / empty and ignores writes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <string_view>

#include "platform/Encoding.h"
#include "platform/TypInfo.h"
#include "qt/QtTypeInfo.h"

namespace QuireQt {

class TQtFontAdapter;
class TPageGeometryGuard;
class TPageResources;

// A widget's Left, Top, Width or Height (0 for any other part).
int32_t GeometryPart(const QWidget& w, TExtra part);
// Who writes a position: a page's PROP is held to the page bounds; the layout, which places
// the widget at its page position, only clear of Qt's int range (WidgetGeometry.h). Sizes are
// held to the page bounds whoever writes them.
enum class TGeometryWriter : uint8_t { Page, Layout };
// Moves or resizes the widget; any other part is ignored.
void SetGeometryPart(QWidget& w, TExtra part, int64_t value, TGeometryWriter writer);

// The published properties of one object, through its class's table. The object property Font
// is `font`, the widget's font adapter (null for an object that is not a widget). Texts pass in
// `encoding`, the page's. A widget a page writes to is held within the page bounds by `guard`
// from then on. Every value that may name a file, an image or a style sheet passes `resources`
// before it is written.
class TQtPublished {
 public:
  TQtPublished(QObject* object, TQtFontAdapter* font, Platform::TTextEncoding encoding,
               TPageGeometryGuard* guard, TPageResources* resources)
      : Obj(object),
        Props(&ClassPropsOf(object)),
        Font(font),
        Encoding(encoding),
        Guard(guard),
        Resources(resources) {}

  QObject* Object() const { return Obj.data(); }

  const TPropInfo* Find(std::string_view name) const;
  int64_t GetOrd(const Platform::TPersistent&, const TPropInfo& info) const;
  void SetOrd(Platform::TPersistent&, const TPropInfo& info, int64_t value) const;
  Platform::Variant GetVariant(const Platform::TPersistent& self, const TPropInfo& info,
                               bool preferStrings) const;
  void SetVariant(Platform::TPersistent& self, const TPropInfo& info, const Platform::Variant& value) const;
  Platform::TPersistent* GetObject(const Platform::TPersistent&, const TPropInfo& info) const;

 private:
  void Write(const TQtSlot& slot, QObject* obj, QVariant v, const Platform::Variant& original) const;
  // A page wrote to `obj`: a widget stays within the page bounds from now on.
  void Hold(QObject* obj) const;

  QPointer<QObject> Obj;
  const TQtClassProps* Props;
  TQtFontAdapter* Font;
  Platform::TTextEncoding Encoding;
  TPageGeometryGuard* Guard;
  TPageResources* Resources;
};

}  // namespace QuireQt
