#include "form/App.h"

#include <QFont>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "Parse.h"
#include "platform/TextMeasure.h"
#include "qt/QtText.h"

namespace VellumTool {

namespace {

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// The off-screen platform tells about what it cannot do on every resize; nothing a user of
// the tool can act on.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  if (message.contains(QLatin1String("propagateSizeHints")) ||
      message.contains(QLatin1String("XDG_RUNTIME_DIR")))
    return;
  std::fprintf(stderr, "vellum: qt: %s\n", message.toLocal8Bit().constData());
}

}  // namespace

std::unique_ptr<QApplication> MakeApplication(bool needsWindow) {
  if (!EnvSet("QT_QPA_PLATFORM")) {
    if (!needsWindow) {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) {
      std::fprintf(stderr, "vellum: view needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
      return nullptr;
    }
  }
  qInstallMessageHandler(QuietMessages);
  static int argc = 1;
  static char name[] = "vellum";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QApplication>(argc, argv);
}

bool ReadPage(const TPageOptions& options, std::string& bytes) {
  std::string error;
  if (!ReadPageFile(options.File, bytes, error)) {
    std::fprintf(stderr, "vellum: %s\n", error.c_str());
    return false;
  }
  return true;
}

void ChooseMetrics(const TPageOptions& options) {
  // Nothing else changes: the fixed metrics only replace the measuring service. The screen's
  // metrics are installed here too rather than left to the first view, so that "real" never
  // depends on what the process measured with before.
  static Platform::TFixedMetrics fixed;
  if (options.FixedMetrics)
    Platform::SetTextMeasurer(&fixed);
  else
    QuireQt::InstallQtTextMeasurer();
}

std::unique_ptr<TDemoForm> MakeForm(const TPageOptions& options) {
  auto form = std::make_unique<TDemoForm>();
  Quire::TVellum& view = form->View();
  QFont font(QString::fromStdString(options.FontFace));
  font.setPointSize(options.FontSize);
  view.SetFont(font);
  view.SetColor(
      QColor(int(options.Color >> 16) & 0xFF, int(options.Color >> 8) & 0xFF, int(options.Color) & 0xFF));
  form->SetClientSize(options.Width, options.Height);
  return form;
}

bool LoadPage(TDemoForm& form, const std::string& bytes) {
  try {
    form.LoadPage(bytes);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "vellum: the page failed to load\n");
  }
  return false;
}

}  // namespace VellumTool
