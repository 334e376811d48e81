#include "design/QuireReg.h"

#include <QLatin1String>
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

void TVellumEditor::EditProperty(const TPropertyEditor& propertyEditor, bool& Continue, bool&) {
  // The editor is registered for TVellum, so component 0 is one; anything else (or a component
  // deleted meanwhile) is left alone rather than cast blindly.
  if (auto* vellum = qobject_cast<Quire::TVellum*>(propertyEditor.GetComponent(0))) vellum->RefreshPage();
  Continue = false;
}

}  // namespace QuireReg
