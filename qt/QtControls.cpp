/*
 * Presents Qt objects to the Platform layer as components, and widgets as windowed controls,
 * through adapters that a TQtComponents makes on demand and owns. WrapObject is the one place
 * where adapters are made: Wrap and FindComponent both end there, the latter after resolving a
 * name through an index of the form. WidgetOf and ObjectOf lead back from a Platform pointer to
 * the Qt object. An adapter does not own its object and may outlive it, so the accessors look the
 * object up afresh and fall back to zero, false or an empty string, or do nothing, once it is
 * gone.
 */
#include "qt/QtControls.h"

#include <QVariant>
#include <string_view>

#include "platform/Published.h"
#include "platform/Strings.h"
#include "qt/ComponentIndex.h"
#include "qt/PageResources.h"
#include "qt/QtFontAdapter.h"
#include "qt/QtPublished.h"
#include "qt/QtText.h"
#include "qt/WidgetGeometry.h"

namespace QuireQt {

namespace {

// Dynamic properties: beside the widget, gone with it, invisible to the meta-object.
constexpr const char* kTagProperty = "_vellum_tag";
constexpr const char* kStyleProperty = "_vellum_controlStyle";
constexpr const char* kDoubleBufferedProperty = "_vellum_doubleBuffered";

}  // namespace

// --- tags and styles beside the widget --------------------------------------------------------

int32_t WidgetTag(const QWidget* widget) {
  // A tag never set gives an invalid QVariant, which converts to 0, so an untagged widget reads
  // like a null one.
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
  // Virtual because WrapObject holds both kinds of adapter as unique_ptr<TQtAdapter>, which
  // deletes them through this base.
  virtual ~TQtAdapter() = default;
  virtual QObject* Object() const = 0;
  virtual Platform::TComponent* Component() = 0;
};

namespace {

// An object that is not a widget.
class TQtComponentAdapter final : public Platform::TPublishedBy<Platform::TComponent, TQtPublished>,
                                  public TQtAdapter {
 public:
  // The two nulls stand where a control adapter passes its font and the geometry guard: an object
  // that is not a widget has neither.
  TQtComponentAdapter(QObject* object, Platform::TTextEncoding encoding, TPageResources* resources)
      : Encoding(encoding), Published(object, nullptr, encoding, nullptr, resources) {}

  QObject* Object() const override { return Published.Object(); }
  Platform::TComponent* Component() override { return this; }
  std::string GetName() const override {
    QObject* obj = Published.Object();
    return obj ? ToPage(obj->objectName(), Encoding) : std::string();
  }

 protected:
  const TQtPublished& PropTable() const override { return Published; }

 private:
  Platform::TTextEncoding Encoding;
  TQtPublished Published;
};

// A widget: a windowed control.
class TQtControlAdapter final : public Platform::TPublishedBy<Platform::TWinControl, TQtPublished>,
                                public TQtAdapter {
 public:
  TQtControlAdapter(QWidget* widget, Platform::TTextEncoding encoding, TPageGeometryGuard* guard,
                    TPageResources* resources)
      : Widget(widget),
        Encoding(encoding),
        Font(widget, encoding),
        Published(widget, &Font, encoding, guard, resources) {}

  QWidget* GetWidget() const { return Widget.data(); }
  QObject* Object() const override { return Widget.data(); }
  Platform::TComponent* Component() override { return this; }

  std::string GetName() const override {
    QWidget* w = Widget.data();
    return w ? ToPage(w->objectName(), Encoding) : std::string();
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
    // isVisible() is false while any ancestor is hidden, so a child of a page not yet shown would
    // read as hidden; asked relative to its parent, it reads true unless it was hidden itself. A
    // widget without a parent has only isVisible() to go by.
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
    // Unset must be told from false: toBool() on an invalid QVariant would give false, while a
    // widget nobody has touched is to read as true.
    return v.isValid() ? v.toBool() : true;
  }
  void SetDoubleBuffered(bool value) override {
    if (QWidget* w = Widget.data()) w->setProperty(kDoubleBufferedProperty, QVariant(value));
  }

 protected:
  const TQtPublished& PropTable() const override { return Published; }

 private:
  int32_t Geometry(TExtra part) const {
    QWidget* w = Widget.data();
    return w ? GeometryPart(*w, part) : 0;
  }
  void SetGeometry(TExtra part, int32_t value) {
    if (QWidget* w = Widget.data()) SetGeometryPart(*w, part, value, TGeometryWriter::Layout);
  }

  // Becomes null when the widget is destroyed, so it must be tested at each use and not cached
  // across calls.
  QPointer<QWidget> Widget;
  Platform::TTextEncoding Encoding;
  // Must stay declared before Published, whose constructor takes its address: members are built in
  // this order and destroyed in reverse.
  TQtFontAdapter Font;
  TQtPublished Published;
};

}  // namespace

// --- the adapters of one page ------------------------------------------------------------------

TQtComponents::TQtComponents(const QStringList& resourceFolders)
    : Guard(std::make_unique<TPageGeometryGuard>()),
      Resources(std::make_unique<TPageResources>(resourceFolders)) {}
// Defaulted here and not in the class, because destroying the owned adapters needs the full
// definition of TQtAdapter, which stands above.
TQtComponents::~TQtComponents() = default;

Platform::TComponent* TQtComponents::WrapObject(QObject* object) {
  if (!object) return nullptr;
  auto it = ByObject.find(object);
  // An entry whose object is gone may share the address of a new object: that one gets its own.
  if (it != ByObject.end() && it->second->Object() == object) return it->second->Component();
  // Reached for a new object or a stale entry. A stale adapter is not deleted here: it stays in
  // Owned, so component pointers already handed out for it do not dangle.
  std::unique_ptr<TQtAdapter> adapter;
  if (object->isWidgetType())
    adapter = std::make_unique<TQtControlAdapter>(static_cast<QWidget*>(object), Encoding, Guard.get(),
                                                  Resources.get());
  else
    adapter = std::make_unique<TQtComponentAdapter>(object, Encoding, Resources.get());
  TQtAdapter* raw = adapter.get();
  Owned.push_back(std::move(adapter));
  // Assignment, not emplace: emplace would leave a stale entry in place, and each later call for
  // the new object would make one more adapter.
  ByObject[object] = raw;
  return raw->Component();
}

Platform::TControl* TQtComponents::Wrap(QWidget* widget) {
  Platform::TComponent* component = WrapObject(widget);
  return component ? component->AsControl() : nullptr;
}

namespace {

// The walk starts at the parent, so an object does not count as below itself.
bool IsBelow(const QObject* object, const QObject* ancestor) {
  for (const QObject* o = object->parent(); o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

Platform::TComponent* TQtComponents::FindComponent(QWidget* form, const QWidget* view,
                                                   const std::string& name, const QObject* first) {
  if (!form || name.empty()) return nullptr;
  // The index is kept between calls and rebuilt when the form or the encoding is no longer the one
  // it was built for.
  if (!Index || Index->Root() != form || Index->Encoding() != Encoding)
    Index = std::make_unique<TComponentIndex>(form, Encoding);
  const auto usable = [view](QObject* object) {
    // Tested apart, since isAncestorOf is false for a widget and itself.
    if (object == view) return false;
    // Embedding the view, or a widget that holds it, into the page would move it into itself.
    return !(view && object->isWidgetType() && static_cast<QWidget*>(object)->isAncestorOf(view));
  };
  // The first usable match outside `first`, used only if none lies below it. With two objects of
  // the same name, A outside and B below `first`, visited in that order, A is noted here and
  // refused, then B is accepted and returned; without B the result is A.
  QObject* elsewhere = nullptr;
  QObject* found = Index->First(name, [&](QObject* object) {
    if (!usable(object)) return false;
    if (!first || first == form || IsBelow(object, first)) return true;
    if (!elsewhere) elsewhere = object;
    return false;
  });
  if (!found) found = elsewhere;
  return found ? WrapObject(found) : nullptr;
}

QWidget* TQtComponents::WidgetOf(Platform::TControl* control) {
  // Gives null for a null control and for a control of another implementation.
  auto* adapter = dynamic_cast<TQtControlAdapter*>(control);
  return adapter ? adapter->GetWidget() : nullptr;
}

QObject* TQtComponents::ObjectOf(Platform::TComponent* component) {
  // A cast sideways: TQtAdapter is no base of TComponent, but both adapter classes derive from the
  // two, so the run-time type finds it for widgets and other objects alike.
  auto* adapter = dynamic_cast<TQtAdapter*>(component);
  return adapter ? adapter->Object() : nullptr;
}

}  // namespace QuireQt
