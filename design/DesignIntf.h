// The small design-time layer that the form designer's plugin reads: which component classes the
// palette offers on which page, which component editor serves a class, and the editors
// themselves (verbs, Edit, and the offering of a component's event property editors).
#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QWidget;

namespace QuireReg {

// What the designer needs to know of a component class to offer and make one. Records live in
// static storage for as long as the package: the registry refers to them.
struct TComponentClass {
  const QMetaObject* MetaObject = nullptr;  // the class; its className() is the name forms use
  std::function<QWidget*(QWidget* parent)> Create;
  QStringList Events;   // the published events, in the order the default editor offers them
  QString IncludeFile;  // what generated code includes to make one
  QString IconResource;
  QString ToolTip;
  QString WhatsThis;
  bool IsContainer = false;  // other widgets can be dropped on it
  QSize DefaultSize;

  QString ClassName() const { return MetaObject ? QString::fromLatin1(MetaObject->className()) : QString(); }
};

// Names one property of the components it edits. It refers to them; a component that is gone
// reads as null.
class TPropertyEditor {
 public:
  TPropertyEditor(QList<QObject*> components, QString name);
  // The component at `index` (0 is the one the editor was opened on); null out of range.
  QObject* GetComponent(int index) const;
  int ComponentCount() const { return int(Components.size()); }
  const QString& GetName() const { return Name; }

 private:
  QList<QPointer<QObject>> Components;
  QString Name;
};

class TComponentEditor {
 public:
  explicit TComponentEditor(QObject* component);
  virtual ~TComponentEditor();
  TComponentEditor(const TComponentEditor&) = delete;
  TComponentEditor& operator=(const TComponentEditor&) = delete;

  // The component being edited; null once it is gone.
  QObject* Component() const { return EditedComponent.data(); }

  // What a double click on the component does: the first verb, if there is one.
  virtual void Edit();
  virtual void ExecuteVerb(int index);
  virtual QString GetVerb(int index) const;
  virtual int GetVerbCount() const;

 private:
  QPointer<QObject> EditedComponent;
};

// Edit offers the component's event property editors, in the order its class lists them, to
// EditProperty for as long as EditProperty leaves Continue true.
class TDefaultEditor : public TComponentEditor {
 public:
  using TComponentEditor::TComponentEditor;

  void Edit() override;
  // Continue: whether Edit goes on to the next event. FreeEditor: whether the caller may drop
  // the property editor after the call (it is passed true). This one picks the event that a
  // double click would open: the first offered, or the first of OnCreate, OnChange or OnClick.
  virtual void EditProperty(const TPropertyEditor& propertyEditor, bool& Continue, bool& FreeEditor);

  // The event picked during the last Edit; empty when none was offered.
  const QString& PreferredEvent() const { return Preferred; }

 private:
  QString Preferred;
  bool PreferredIsBest = false;
};

using TEditorFactory = std::function<std::unique_ptr<TComponentEditor>(QObject* component)>;

struct TPaletteEntry {
  QString Page;
  const TComponentClass* Class = nullptr;
};

// What the registration entry points have registered, in registration order.
class TDesignRegistry {
 public:
  const std::vector<TPaletteEntry>& Palette() const { return Entries; }
  // The registered class that `component` is, or derives from most closely; null if none.
  const TComponentClass* ClassOf(const QObject* component) const;
  const TComponentClass* FindClass(const QString& className) const;
  // The editor registered for the closest registered class of `component`; a TDefaultEditor for a
  // registered class without one; null for anything else.
  std::unique_ptr<TComponentEditor> CreateEditor(QObject* component) const;
  bool HasEditor(const TComponentClass& componentClass) const;

  void AddComponents(const QString& page, std::initializer_list<const TComponentClass*> classes);
  void AddEditor(const TComponentClass& componentClass, TEditorFactory factory);
  void Clear();

 private:
  struct TEditorEntry {
    const TComponentClass* Class;
    TEditorFactory Factory;
  };
  std::vector<TPaletteEntry> Entries;
  std::vector<TEditorEntry> Editors;
};

// The one registry of the loaded package.
TDesignRegistry& Registry();

// Puts the classes on the palette page. A class already on that page stays where it is.
void RegisterComponents(const QString& page, std::initializer_list<const TComponentClass*> classes);
// Makes `factory` the editor of the class; a later registration for the same class wins.
void RegisterComponentEditor(const TComponentClass& componentClass, TEditorFactory factory);

}  // namespace QuireReg
