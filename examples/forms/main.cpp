// vellum-form.ui twice: compiled by uic into this program, and read with QUiLoader, which finds
// TVellum in the designer plugin on the plugin path. Both show the form and check that the page
// took the form's properties and that every widget dropped on the view sits where its element is.
//
//   vellum-form             shows the compiled form
//   vellum-form --selftest  checks both forms off screen, exits 0 on success
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QUiLoader>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ui_vellum-form.h"
#include "view/Vellum.h"

namespace {

int Failures = 0;
void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++Failures;
}

// The form as Designer saved it, shown: its properties reached the page, its widgets are in it.
void CheckForm(QWidget& form, const std::string& how) {
  form.show();
  QApplication::processEvents();
  auto* page = form.findChild<Quire::TVellum*>("vellum");
  Check(page != nullptr, how + ": the form holds the TVellum");
  if (!page) return;
  Check(page->LastError().isEmpty(), how + ": the page loads (" + page->LastError().toStdString() + ")");
  Check(page->HTML().Count() == 6, how + ": the HTML lines reached the page");
  Check(page->GetColor() == QColor(255, 255, 240), how + ": Color reached the page");
  Check(page->GetTracking() && page->GetVScrollVisible(),
        how + ": Tracking and VScrollVisible reached the page");
  Check(!page->GetShowLoadErrors(), how + ": an application's view leaves load errors to loadFailed");

  // Where the page puts its widgets, in page order and client coordinates.
  const std::vector<Quire::TPageElement> places = page->PageControls();
  const char* names[] = {"editName", "editMail", "buttonSend"};  // in page order
  Check(places.size() == 3, how + ": the page embeds three widgets");
  for (size_t i = 0; i < 3; ++i) {
    const QWidget* w = form.findChild<QWidget*>(names[i]);
    const std::string what = how + ": " + names[i];
    Check(w != nullptr, what + " is on the form");
    if (!w) continue;
    Check(i < places.size() && places[i].Widget == w && w->pos() == places[i].Rect.topLeft(),
          what + " sits where its element is");
    Check(w->isVisible() && page->ClientRect().contains(w->geometry()), what + " shows inside the page");
  }
  auto* mail = form.findChild<QLineEdit*>("editMail");
  Check(mail && mail->placeholderText() == "you@example.org", how + ": the page's PROP reached the widget");
}

int SelfTest() {
  {
    QWidget form;
    Ui::VellumForm ui;
    ui.setupUi(&form);
    CheckForm(form, "uic");
  }
  {
    QUiLoader loader;
    Check(loader.availableWidgets().contains("Quire::TVellum"),
          "QUiLoader finds TVellum (the designer plugin's folder's parent on QT_PLUGIN_PATH)");
    QFile file(":/forms/vellum-form.ui");
    std::unique_ptr<QWidget> form;
    if (file.open(QIODevice::ReadOnly)) form.reset(loader.load(&file));
    Check(form != nullptr, "QUiLoader reads the form (" + loader.errorString().toStdString() + ")");
    if (form) CheckForm(*form, "QUiLoader");
  }
  std::printf("selftest: %s\n", Failures == 0 ? "passed" : "FAILED");
  return Failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool selfTest = argc > 1 && std::strcmp(argv[1], "--selftest") == 0;
  if (selfTest && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (selfTest) return SelfTest();
  QWidget form;
  Ui::VellumForm ui;
  ui.setupUi(&form);
  form.show();
  return app.exec();
}
