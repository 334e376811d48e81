// dQuire5, the Qt Designer plugin: registers the package (Register) when Designer loads it and
// shows what was registered.
#pragma once

#include <QList>
#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

namespace QuireReg {

class TDesignerCollection : public QObject, public QDesignerCustomWidgetCollectionInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface" FILE "dQuire5.json")
  Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

 public:
  explicit TDesignerCollection(QObject* parent = nullptr);
  QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return Widgets; }

 private:
  QList<QDesignerCustomWidgetInterface*> Widgets;
};

}  // namespace QuireReg
