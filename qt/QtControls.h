// Components and controls of a host form over QObject / QWidget, with published properties
// realised by Qt's property system.
//
// Published properties of an object: every meta-object property (names matched without regard
// to case): integer types are integers, QString is a string, bool is the Boolean enumeration,
// QChar is a character, an enum is an enumeration of its keys (ordinal n = the n-th key of a
// distinct value), a flag type is a set whose element n is the key of value 1 << n, double is a
// float and anything else travels as text through QVariant conversion. Every widget also has
// Left, Top, Width, Height (writable: they move and resize it) and the object property Font
// (Name, Size, Color, Style over the widget's QFont and text colour); these win over Qt's own
// "font", "width" and "height".
//
// An adapter never keeps a destroyed object alive or touches it: once the object is gone its
// getters yield 0 / false / empty and its setters do nothing.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Controls.h"
#include "platform/Encoding.h"

namespace QuireQt {

// The Tag of a widget, kept beside it (0 until set).
int32_t WidgetTag(const QWidget* widget);
void SetWidgetTag(QWidget* widget, int32_t tag);

// The ControlStyle of a widget, kept beside it (0 until set). Stored only: Qt paints every
// widget double-buffered and needs no opaque hint from the page.
Platform::TControlStyle WidgetControlStyle(const QWidget* widget);
void SetWidgetControlStyle(QWidget* widget, Platform::TControlStyle style);

class TQtAdapter;          // the common base of the adapters (QtControls.cpp)
class TComponentIndex;     // the form's objects by name (ComponentIndex.h)
class TPageGeometryGuard;  // keeps what a page wrote within bounds (WidgetGeometry.h)
class TPageResources;      // what a page may make Qt read (PageResources.h)

// The adapters one page view makes, owned for the life of its page.
class TQtComponents {
 public:
  // `resourceFolders`: the folders whose files the page may make Qt read (PageResources.h).
  explicit TQtComponents(const QStringList& resourceFolders = {});
  ~TQtComponents();
  TQtComponents(const TQtComponents&) = delete;
  TQtComponents& operator=(const TQtComponents&) = delete;

  // The object among the descendants of `form` whose objectName equals `name` without regard
  // to case, as a component (a control for a widget), or null; one below `first` (the view's
  // parent) before any other. An empty name finds nothing.
  // `view` and every widget that contains it are skipped, so a page cannot embed its own view
  // or an ancestor of it; so are Qt's private parts (names starting with "qt_"). The names of
  // `form`'s descendants are indexed at the first look-up and kept up to date after it, so
  // each look-up takes constant time.
  Platform::TComponent* FindComponent(QWidget* form, const QWidget* view, const std::string& name,
                                      const QObject* first = nullptr);
  // The control adapter of `widget` (made once per widget), or null for null.
  Platform::TControl* Wrap(QWidget* widget);
  // The component adapter of any object: a control for a widget.
  Platform::TComponent* WrapObject(QObject* object);

  // The widget behind a control made here, or null when it is destroyed or not ours.
  static QWidget* WidgetOf(Platform::TControl* control);
  // The object behind a component made here, or null when it is destroyed or not ours.
  static QObject* ObjectOf(Platform::TComponent* component);

  // The page's encoding: names, texts and faces pass between its bytes and Qt in it. Adapters
  // take it when they are made.
  Platform::TTextEncoding GetEncoding() const { return Encoding; }
  void SetEncoding(Platform::TTextEncoding encoding) { Encoding = encoding; }

 private:
  // Declared first, so it goes last: the adapters refer to it.
  std::unique_ptr<TPageGeometryGuard> Guard;
  std::unique_ptr<TPageResources> Resources;  // the page's references and its images' budget
  // Every adapter made stays until this object goes (elements may still refer to it); the map
  // finds the current one of a live object.
  std::vector<std::unique_ptr<TQtAdapter>> Owned;
  std::unordered_map<const QObject*, TQtAdapter*> ByObject;
  Platform::TTextEncoding Encoding = Platform::teWindows1252;
  std::unique_ptr<TComponentIndex> Index;
};

}  // namespace QuireQt
