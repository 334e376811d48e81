#include "design/QuireReg.h"

#include <QLatin1String>
#include <QScrollBar>
#include <QSet>
#include <memory>

#include "view/Package.h"
#include "view/Vellum.h"

namespace QuireReg {

const TComponentClass& VellumClass() {
  static const TComponentClass vellum = [] {
    TComponentClass c;
    c.MetaObject = &Quire::TVellum::staticMetaObject;
    c.Create = [](QWidget* parent) -> QWidget* { return new Quire::TVellum(parent); };
    c.Events = {QStringLiteral("OnComponentNotFound")};
    // Installed headers sit under include/vellum, which the package puts on the include path.
    c.IncludeFile = QStringLiteral("view/Vellum.h");
    c.IconResource = QLatin1String(Quire::PaletteImageResource);
    const QString description = QLatin1String(Quire::PackageDescription());
    c.ToolTip = description;
    c.WhatsThis =
        description + QStringLiteral(
                          ": shows a page of HTML mark-up (the HTML property) and takes the form's "
                          "widgets named in its COMPONENT tags into the page. Drop the widgets on it.");
    c.IsContainer = true;
    c.DefaultSize = QSize(320, 240);
    return c;
  }();
  return vellum;
}

void Register() {
  RegisterComponents(QLatin1String(PalettePage), {&VellumClass()});
  RegisterComponentEditor(VellumClass(), [](QObject* component) -> std::unique_ptr<TComponentEditor> {
    return std::make_unique<TVellumEditor>(component);
  });
}

void TVellumEditor::ExecuteVerb(int index) {
  if (index == 0) TDefaultEditor::Edit();
}

QString TVellumEditor::GetVerb(int index) const {
  return index == 0 ? QStringLiteral("Refresh") : QString();
}

int TVellumEditor::GetVerbCount() const {
  return 1;
}

namespace {

// A page that named a widget it did not find, while the editor holds a widget on the view that no
// page placed (dropped since): only a new build takes it in. So does a page that failed.
bool NeedsBuild(const Quire::TVellum& vellum) {
  if (!vellum.LastError().isEmpty()) return true;
  QSet<const QWidget*> placed;
  bool missed = false;
  for (const Quire::TPageElement& control : vellum.PageControls()) {
    if (control.Widget)
      placed.insert(control.Widget);
    else
      missed = true;
  }
  if (!missed) return false;
  for (QObject* child : vellum.children()) {
    // The view's own parts are named as Qt names its private parts.
    if (!child->isWidgetType() || child->objectName().isEmpty() ||
        child->objectName().startsWith(QLatin1String("qt_")))
      continue;
    auto* widget = static_cast<QWidget*>(child);
    if (widget != vellum.VertBar() && widget != vellum.HorzBar() && !placed.contains(widget)) return true;
  }
  return false;
}

}  // namespace

void TVellumEditor::EditProperty(const TPropertyEditor& propertyEditor, bool& Continue, bool&) {
  // The editor is registered for TVellum, so component 0 is one; anything else (or a component
  // deleted meanwhile) is left alone rather than cast blindly.
  auto* vellum = qobject_cast<Quire::TVellum*>(propertyEditor.GetComponent(0));
  if (vellum && vellum->GetDesigning() && NeedsBuild(*vellum)) {
    // A failure shows in the view's panel.
    try {
      vellum->ReloadPage();
    } catch (...) {
    }
  } else if (vellum) {
    vellum->RefreshPage();
  }
  Continue = false;
}

}  // namespace QuireReg
