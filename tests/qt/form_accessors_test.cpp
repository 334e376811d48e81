// Forms from Designer go through uic, which writes every stored property as set<Name>(value):
// each designable property of the component (its own and the scroller's) has that setter, and
// such a setter, like any Qt property write, keeps a load error instead of raising it.
#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QMetaProperty>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "platform/Exception.h"
#include "view/Vellum.h"

namespace {

TEST(FormAccessorsTest, EveryDesignablePropertyHasTheSetterUicWrites) {
  const QMetaObject& mo = Quire::TVellum::staticMetaObject;
  int checked = 0;
  // From the first class of ours up: QWidget's own properties have Qt's setters.
  for (int i = QWidget::staticMetaObject.propertyCount(); i < mo.propertyCount(); ++i) {
    const QMetaProperty p = mo.property(i);
    if (!p.isWritable() || !p.isDesignable() || !p.isStored()) continue;
    QByteArray name = p.name();
    name[0] = QChar::toUpper(name[0]);
    const QByteArray setter = "set" + name + "(" + p.typeName() + ")";
    const int index = mo.indexOfMethod(QMetaObject::normalizedSignature(setter.constData()));
    EXPECT_GE(index, 0) << "uic writes " << setter.constData() << " for the property " << p.name();
    if (index >= 0) {
      EXPECT_EQ(mo.method(index).access(), QMetaMethod::Public) << setter.constData();
    }
    ++checked;
  }
  EXPECT_GE(checked, 4) << "HTML, Color, Tracking and VScrollVisible at least";
}

TEST(FormAccessorsTest, UicSettersKeepTheErrorTheCppNamesRaise) {
  QWidget form;
  auto* vellum = new Quire::TVellum(&form);
  (new QTimer(&form))->setObjectName("Timer1");  // found, but not a widget: the load fails
  const QStringList bad{"<COMPONENT NAME=Timer1>"};
  form.show();

  EXPECT_THROW(vellum->SetHTML(bad), Platform::Exception);
  vellum->setHTML(QStringList{"fine"});
  EXPECT_TRUE(vellum->LastError().isEmpty());
  EXPECT_NO_THROW(vellum->setHTML(bad));
  EXPECT_EQ(vellum->LastError(), "Parser Exception [COMPONENT]");
  EXPECT_EQ(vellum->GetHTMLLines(), bad);
  EXPECT_NO_THROW(vellum->setColor(QColor(1, 2, 3)));
  EXPECT_EQ(vellum->GetColor(), QColor(1, 2, 3));
  EXPECT_NO_THROW(vellum->setVScrollVisible(false));
  EXPECT_FALSE(vellum->GetVScrollVisible());
  EXPECT_NO_THROW(vellum->setTracking(true));
  EXPECT_TRUE(vellum->GetTracking());
  vellum->setHTML(QStringList{"fine"});
  EXPECT_TRUE(vellum->LastError().isEmpty()) << "a good load clears the error";
}

}  // namespace
