// Real forms for the Qt suites: a widget sized by its client area, a form shown and settled, and
// TVellumFormTest, a form holding a TVellum whose client area, without its bars, is 300 x 200 at
// (0, top), with words measured by the fixed metrics so that every position can be worked out by
// hand.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/TextMeasure.h"
#include "view/HTMLScrollView_p.h"
#include "view/Vellum.h"

namespace VellumTest {

// Places `scroller` at (0, top) so that its client area, without its scroll bars, is w x h;
// returns the bars' breadth.
inline int SetClientSize(QWidget& scroller, int w, int h, int top = 0) {
  const int ext = scroller.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &scroller);
  scroller.setGeometry(0, top, w + ext, h + ext);
  return ext;
}

// Shown and on the screen, and the events the showing posted (first layouts, deferred loads)
// handled.
inline void ShowSettled(QWidget& form) {
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QApplication::processEvents();
}

}  // namespace VellumTest

class TVellumFormTest : public ::testing::Test {
 protected:
  explicit TVellumFormTest(int top = 0) : Top(top) {}

  void SetUp() override {
    form = std::make_unique<QWidget>();
    form->resize(500, 400);
    vellum = new Quire::TVellum(form.get());
    Quire::SetPageMeasurer(*vellum, &fixed);
    vellum->setFont(QFont("Arial", 10));
    ext = VellumTest::SetClientSize(*vellum, 300, 200, Top);
  }
  void TearDown() override { form.reset(); }
  void Show() {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  // Shown, and the events the showing posted (first layouts, deferred loads) handled.
  void ShowSettled() { VellumTest::ShowSettled(*form); }

  Platform::TFixedMetrics fixed;
  std::unique_ptr<QWidget> form;
  Quire::TVellum* vellum = nullptr;
  int ext = 0;  // the scroll bar's breadth

 private:
  int Top;
};
