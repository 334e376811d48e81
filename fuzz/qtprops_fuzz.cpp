// Random property paths and values on the demo form's widgets, through a page and Qt's property
// system, on Qt's off-screen platform.
//
// Input: lines. Byte 0 of a line picks the component: one of the demo kinds (edit, button, check
// box, combo box, memo, label, or a timer, which is not a widget), number 1 to 3, and whether it
// takes USEFONT (bit 7). The rest is "path=value" (or only a path), set by a PROP tag. The page
// is loaded, formatted, its widgets placed and painted, loaded again and destroyed. A conversion
// or a cast is "Parser Exception [TAG]"; any other exception, a crash, a hang, a blow-up or a
// placed widget outside the page bounds is a find, and so is any file the page makes the process
// open (OpenWatch.h): the form allows the page no folder. QTPROPS_ALLOW_FILES names one it
// allows instead, so that a page may make Qt open a file there and the watch be seen to stop it.
#include <QApplication>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "OpenWatch.h"
#include "form/DemoForm.h"
#include "platform/Exception.h"
#include "platform/TextMeasure.h"
#include "qt/WidgetGeometry.h"
#include "view/HTMLScrollView_p.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Qt's warnings about what a page asked of a widget are not finds.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The application lives as long as the process: destroyed at exit, after the statics Qt's own
// clean-up relies on, it would crash.
void StartQt() {
  static QApplication* app = nullptr;
  if (app) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(Quiet);
  static int argc = 1;
  static char name[] = "qtprops_fuzz";
  static char* argv[] = {name, nullptr};
  app = new QApplication(argc, argv);
}

// A value or path inside the double quotes of an attribute.
std::string Quotable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '"') c = '\'';
  return out;
}

std::string PageOf(std::string_view input) {
  static const char* const kinds[] = {"EDIT", "BUTTON", "CHECK", "COMBO", "MEMO", "LABEL", "TIMER"};
  std::string page;
  while (!input.empty()) {
    const size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (line.empty()) continue;
    const auto selector = static_cast<unsigned char>(line[0]);
    line.remove_prefix(1);
    page += "<COMPONENT NAME=";
    page += kinds[(selector & 0x7F) % 7];
    page += char('1' + (selector & 0x7F) / 7 % 3);
    if (selector & 0x80) page += " USEFONT";
    page += ">";
    const size_t eq = line.find('=');
    page += "<PROP NAME=\"" + Quotable(line.substr(0, eq)) + "\"";
    if (eq != std::string_view::npos) page += " VALUE=\"" + Quotable(line.substr(eq + 1)) + "\"";
    page += "></COMPONENT>\n";
  }
  return page;
}

void Load(VellumTool::TDemoForm& form, const std::string& page) {
  try {
    form.LoadPage(page);
  } catch (const Platform::Exception& e) {
    const std::string& message = e.Message;
    Check(message.rfind("Parser Exception [", 0) == 0 && message.back() == ']');
  }
}

// Every widget the page placed: its size within the page bounds, its top within the window
// system's range, its left clear of the int range.
void CheckPlaced(VellumTool::TDemoForm& form) {
  for (QObject* child : form.View().Viewport()->children()) {
    if (!child->isWidgetType()) continue;
    const auto* w = static_cast<QWidget*>(child);
    Check(QuireQt::BoundSize(w->size()) == w->size());
    Check(w->y() >= -QuireQt::MaxPagePosition && w->y() <= QuireQt::MaxPagePosition);
    Check(w->x() >= -(1 << 30) && w->x() <= (1 << 30));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  StartQt();
  const std::string page = PageOf(std::string_view(reinterpret_cast<const char*>(data), size));
  {
    const TOpenWatch watch;
    VellumTool::TDemoForm form;
    static Platform::TFixedMetrics fixed;
    Quire::SetPageMeasurer(form.View(), &fixed);
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.SetClientSize(120, 90);
    if (const char* allowed = std::getenv("QTPROPS_ALLOW_FILES"))
      form.View().SetResourceFolders({QString::fromLocal8Bit(allowed)});
    form.show();
    Load(form, page);
    CheckPlaced(form);
    QImage image(64, 64, QImage::Format_RGB32);
    form.View().render(&image);
    QCoreApplication::sendPostedEvents();
    CheckPlaced(form);
    // The same names again: the widgets made the first time are found and written again.
    Load(form, page);
    CheckPlaced(form);
    QCoreApplication::removePostedEvents(nullptr);
  }
  return 0;
}
