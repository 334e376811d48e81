// A real form holding a TVellum whose client area, without its bars, is 300 x 200 at (0, top),
// with words measured by the fixed metrics so that every position can be worked out by hand.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/TextMeasure.h"
#include "view/Vellum.h"

class TVellumFormTest : public ::testing::Test {
 protected:
  explicit TVellumFormTest(int top = 0) : Top(top) {}

  void SetUp() override {
    form = std::make_unique<QWidget>();
    form->resize(500, 400);
    vellum = new Quire::TVellum(form.get());
    vellum->setFont(QFont("Arial", 10));
    ext = vellum->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vellum);
    vellum->setGeometry(0, Top, 300 + ext, 200 + ext);
  }
  void TearDown() override { form.reset(); }
  void Show() {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  // Shown, and the events the showing posted (first layouts, deferred loads) handled.
  void ShowSettled() {
    Show();
    QApplication::processEvents();
  }

  Platform::TFixedMetrics fixed;
  Platform::TTextMeasurerScope measurerScope{&fixed};
  std::unique_ptr<QWidget> form;
  Quire::TVellum* vellum = nullptr;
  int ext = 0;  // the scroll bar's breadth

 private:
  int Top;
};
