/*
 * Keeps the lists of palette classes and component editors, and picks the editor that serves a
 * given object. Registration calls fill the one shared registry; lookups then climb the object's
 * Qt class chain until a registered class matches. An editor is made anew for each request and
 * belongs to the caller. The default editor goes back to the registry for its component's event
 * list and settles on one event.
 */
#include "design/DesignIntf.h"

#include <algorithm>
#include <utility>

namespace QuireReg {

// --- TPropertyEditor ------------------------------------------------------------------------

TPropertyEditor::TPropertyEditor(QList<QObject*> components, QString name) : Name(std::move(name)) {
  Components.reserve(components.size());
  for (QObject* c : components) Components.push_back(c);
}

QObject* TPropertyEditor::GetComponent(int index) const {
  if (index < 0 || index >= Components.size()) return nullptr;
  // Also null when the component has been destroyed since, as the list holds guarded pointers.
  return Components[index].data();
}

// --- TComponentEditor -----------------------------------------------------------------------

TComponentEditor::TComponentEditor(QObject* component) : EditedComponent(component) {}

TComponentEditor::~TComponentEditor() = default;

void TComponentEditor::Edit() {
  if (GetVerbCount() > 0) ExecuteVerb(0);
}

void TComponentEditor::ExecuteVerb(int) {}

QString TComponentEditor::GetVerb(int) const {
  return {};
}

int TComponentEditor::GetVerbCount() const {
  return 0;
}

// --- TDefaultEditor -------------------------------------------------------------------------

void TDefaultEditor::Edit() {
  // The last pick is dropped before anything can return early, so a failed Edit leaves no stale
  // event behind.
  Preferred.clear();
  PreferredIsBest = false;
  QObject* component = Component();
  if (!component) return;
  const TComponentClass* componentClass = Registry().ClassOf(component);
  if (!componentClass) return;
  // A copy: an editor may change what is registered while it runs.
  const QStringList events = componentClass->Events;
  // An override of EditProperty can clear this to end the loop; the version here leaves it set and
  // so sees every event.
  bool goOn = true;
  for (const QString& event : events) {
    if (!goOn) break;
    const TPropertyEditor propertyEditor({component}, event);
    bool freeEditor = true;
    EditProperty(propertyEditor, goOn, freeEditor);
  }
}

void TDefaultEditor::EditProperty(const TPropertyEditor& propertyEditor, bool&, bool&) {
  const QString& name = propertyEditor.GetName();
  const bool best = name.compare(QLatin1String("OnCreate"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QLatin1String("OnChange"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QLatin1String("OnClick"), Qt::CaseInsensitive) == 0;
  // The first event is taken for want of a better one, and the first of the three favoured names
  // then replaces it for good. With OnShow, OnClick, OnChange the pick goes from OnShow to OnClick
  // and stays there.
  if (Preferred.isEmpty() || (best && !PreferredIsBest)) {
    Preferred = name;
    PreferredIsBest = best;
  }
}

// --- TDesignRegistry ------------------------------------------------------------------------

const TComponentClass* TDesignRegistry::ClassOf(const QObject* component) const {
  if (!component) return nullptr;
  // Both lists are searched at each level before climbing, so a derived class that has only an
  // editor wins over a base class on the palette.
  for (const QMetaObject* mo = component->metaObject(); mo; mo = mo->superClass()) {
    for (const TPaletteEntry& e : Entries)
      if (e.Class->MetaObject == mo) return e.Class;
    for (const TEditorEntry& e : Editors)
      if (e.Class->MetaObject == mo) return e.Class;
  }
  return nullptr;
}

const TComponentClass* TDesignRegistry::FindClass(const QString& className) const {
  for (const TPaletteEntry& e : Entries)
    if (e.Class->ClassName() == className) return e.Class;
  for (const TEditorEntry& e : Editors)
    if (e.Class->ClassName() == className) return e.Class;
  return nullptr;
}

std::unique_ptr<TComponentEditor> TDesignRegistry::CreateEditor(QObject* component) const {
  if (!component) return nullptr;
  // The editor of the closest class wins over that of a base class.
  for (const QMetaObject* mo = component->metaObject(); mo; mo = mo->superClass())
    for (const TEditorEntry& e : Editors)
      if (e.Class->MetaObject == mo && e.Factory) return e.Factory(component);
  // Reached when no class in the chain has a usable factory. An entry with an empty factory is
  // passed over above but still counts as registered here.
  if (ClassOf(component)) return std::make_unique<TDefaultEditor>(component);
  return nullptr;
}

bool TDesignRegistry::HasEditor(const TComponentClass& componentClass) const {
  // Looks for this very record only; unlike CreateEditor it does not consider base classes.
  return std::any_of(Editors.begin(), Editors.end(),
                     [&](const TEditorEntry& e) { return e.Class == &componentClass && e.Factory; });
}

void TDesignRegistry::AddComponents(const QString& page,
                                    std::initializer_list<const TComponentClass*> classes) {
  for (const TComponentClass* c : classes) {
    // A record without a meta object could never be matched to an object.
    if (!c || !c->MetaObject) continue;
    // The page is part of the comparison, so one class can stand on several pages.
    const bool known = std::any_of(Entries.begin(), Entries.end(),
                                   [&](const TPaletteEntry& e) { return e.Page == page && e.Class == c; });
    if (!known) Entries.push_back({page, c});
  }
}

void TDesignRegistry::AddEditor(const TComponentClass& componentClass, TEditorFactory factory) {
  // Replacing in place keeps one entry per class, and the entry keeps its position.
  for (TEditorEntry& e : Editors)
    if (e.Class == &componentClass) {
      e.Factory = std::move(factory);
      return;
    }
  Editors.push_back({&componentClass, std::move(factory)});
}

void TDesignRegistry::Clear() {
  Entries.clear();
  Editors.clear();
}

TDesignRegistry& Registry() {
  // Built on first use, so registration can run from any static initialiser.
  static TDesignRegistry registry;
  return registry;
}

void RegisterComponents(const QString& page, std::initializer_list<const TComponentClass*> classes) {
  Registry().AddComponents(page, classes);
}

void RegisterComponentEditor(const TComponentClass& componentClass, TEditorFactory factory) {
  Registry().AddEditor(componentClass, std::move(factory));
}

}  // namespace QuireReg
