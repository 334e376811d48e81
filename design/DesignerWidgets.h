// What Qt Designer sees of the registry: a widget-box entry per palette entry, and for every
// component with an editor a task menu whose actions are the editor's verbs.
#pragma once

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionFactory>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include "design/DesignIntf.h"

class QDesignerFormEditorInterface;
class QExtensionManager;

namespace QuireReg {

// One palette entry as Designer's widget box sees it.
class TDesignerWidget : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_INTERFACES(QDesignerCustomWidgetInterface)

 public:
  TDesignerWidget(const TPaletteEntry& entry, QObject* parent);

  QString name() const override;
  QString group() const override;
  QString toolTip() const override;
  QString whatsThis() const override;
  QString includeFile() const override;
  QIcon icon() const override;
  bool isContainer() const override;
  QWidget* createWidget(QWidget* parent) override;
  bool isInitialized() const override { return Initialized; }
  void initialize(QDesignerFormEditorInterface* core) override;
  QString domXml() const override;

 private:
  TPaletteEntry Entry;
  bool Initialized = false;
  bool InFormEditor = false;  // initialised by a form editor's core
};

// The verbs of a component's editor as task-menu actions. The editor is made afresh for every
// command, as the designer does, and holds no state in between.
class TVerbTaskMenu : public QObject, public QDesignerTaskMenuExtension {
  Q_OBJECT
  Q_INTERFACES(QDesignerTaskMenuExtension)

 public:
  TVerbTaskMenu(QWidget* component, QObject* parent);

  QAction* preferredEditAction() const override;
  QList<QAction*> taskActions() const override;

  // The message of the last verb that failed; empty after one that succeeded.
  const QString& LastError() const { return LastErrorText; }

 private:
  void RunVerb(int index);

  QPointer<QWidget> Component;
  QList<QAction*> Actions;
  QAction* Preferred = nullptr;
  QString LastErrorText;
};

// Hands Designer a TVerbTaskMenu for every widget whose class has a registered editor.
class TVerbTaskMenuFactory : public QExtensionFactory {
  Q_OBJECT

 public:
  explicit TVerbTaskMenuFactory(QExtensionManager* parent);

 protected:
  QObject* createExtension(QObject* object, const QString& iid, QObject* parent) const override;
};

}  // namespace QuireReg
