// A widget's font and text colour as the engine's font object: Name, Size, Color and Style over
// the widget's QFont and its palette's text colour. A destroyed widget reads as 0 / empty and
// ignores writes.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string_view>

#include "platform/Encoding.h"
#include "platform/Published.h"
#include "platform/TypInfo.h"

namespace QuireQt {

// The property table of one widget's font.
class TQtFontProps {
 public:
  // `encoding`: the page's, in which the face name passes.
  TQtFontProps(QWidget* widget, Platform::TTextEncoding encoding) : Widget(widget), Encoding(encoding) {}

  const Platform::TPropInfo* Find(std::string_view name) const;
  int64_t GetOrd(const Platform::TPersistent&, const Platform::TPropInfo& info) const;
  void SetOrd(Platform::TPersistent&, const Platform::TPropInfo& info, int64_t value) const;
  Platform::Variant GetVariant(const Platform::TPersistent& self, const Platform::TPropInfo& info,
                               bool preferStrings) const;
  void SetVariant(Platform::TPersistent& self, const Platform::TPropInfo& info,
                  const Platform::Variant& value) const;
  Platform::TPersistent* GetObject(const Platform::TPersistent&, const Platform::TPropInfo&) const {
    return nullptr;
  }

 private:
  QPointer<QWidget> Widget;
  Platform::TTextEncoding Encoding;
};

class TQtFontAdapter final : public Platform::TPublishedBy<Platform::TPersistent, TQtFontProps> {
 public:
  TQtFontAdapter(QWidget* widget, Platform::TTextEncoding encoding) : Props(widget, encoding) {}

 protected:
  const TQtFontProps& PropTable() const override { return Props; }

 private:
  TQtFontProps Props;
};

}  // namespace QuireQt
