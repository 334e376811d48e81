#include "form/App.h"

#include <QFile>
#include <QFont>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <utility>

#include "Files.h"
#include "Parse.h"
#include "layout/Label.h"
#include "layout/Table.h"
#include "layout/VCLControl.h"
#include "platform/Strings.h"
#include "platform/TextMeasure.h"
#include "view/HTMLScrollView_p.h"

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
      message.contains(QLatin1String("XDG_RUNTIME_DIR")) ||
      // A face without OpenType tables for a script still draws it, shaped by Qt's fallback.
      message.contains(QLatin1String("OpenType support missing")))
    return;
  std::fprintf(stderr, "vellum: qt: %s\n", message.toLocal8Bit().constData());
}

bool CausedByOutOfMemory(const std::exception& e) {
  try {
    std::rethrow_if_nested(e);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const std::exception& cause) {
    return CausedByOutOfMemory(cause);
  } catch (...) {
  }
  return false;
}

}  // namespace

std::unique_ptr<QApplication> MakeApplication(TDisplay display) {
  if (!EnvSet("QT_QPA_PLATFORM")) {
    if (display == TDisplay::Offscreen) {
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

void ApplyViewOptions(Quire::TVellum& view, const TPageOptions& options) {
  // Nothing else changes: the fixed metrics only replace the measuring service. The pictures are
  // drawn by QPainter, whose glyphs reach where they reach whatever measured them: the view's
  // pages paint with Qt's ink either way.
  static Platform::TFixedMetrics fixed;
  Quire::SetPageMeasurer(view, options.FixedMetrics ? &fixed : nullptr);
  QFont font(QString::fromStdString(options.FontFace));
  font.setPointSize(options.FontSize);
  view.SetFont(font);
  view.SetColor(
      QColor(int(options.Color >> 16) & 0xFF, int(options.Color >> 8) & 0xFF, int(options.Color) & 0xFF));
  view.SetEncoding(options.Utf8 ? Quire::TVellum::Utf8 : Quire::TVellum::Windows1252);
  QStringList folders;
  for (const std::string& folder : options.AllowFiles) folders << QFile::decodeName(folder.c_str());
  view.SetResourceFolders(folders);
}

std::unique_ptr<TDemoForm> MakeForm(const TPageOptions& options) {
  auto form = std::make_unique<TDemoForm>();
  ApplyViewOptions(form->View(), options);
  form->SetClientSize(options.Width, options.Height);
  return form;
}

void PrintLoadErrorDetail(const Quire::TVellum& view) {
  // Under the message: where in the page, which widget, property and value, the causes.
  const QString detail = view.LastErrorDetail();
  if (detail.isEmpty()) return;
  for (const QString& line : detail.split(QLatin1Char('\n')))
    std::fprintf(stderr, "  %s\n", line.toLocal8Bit().constData());
}

bool LoadPage(TDemoForm& form, std::string bytes) {
  try {
    form.LoadPage(std::move(bytes));
    return true;
  } catch (const std::bad_alloc&) {
    throw;  // the tool's own report
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    PrintLoadErrorDetail(form.View());
    // A tag whose handler ran out of memory names the cause on the next line.
    if (CausedByOutOfMemory(e)) std::fprintf(stderr, "vellum: out of memory\n");
  } catch (...) {
    std::fprintf(stderr, "vellum: the page failed to load\n");
  }
  return false;
}

void DropQueuedEvents() {
  if (QCoreApplication::instance()) QCoreApplication::removePostedEvents(nullptr);
}

namespace {

// Whether the tool runs under a leak-checking sanitizer, which must see every object freed.
constexpr bool UnderSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace

TPageRun::~TPageRun() {
  DropQueuedEvents();
  // The verb ends the process: taking apart a form of thousands of widgets would cost a third of
  // the run for memory the system takes back at once. Outside the sanitizers it is left in place.
  if (UnderSanitizer())
    Form.reset();
  else
    (void)Form.release();
}

int StartPageRun(TVerbKind verb, int argc, char** argv, TPageRun& run) {
  run.Options.FixedMetrics = verb == TVerbKind::Dump;
  std::string error;
  if (!ParsePageOptions(verb, argc, argv, run.Options, error)) return BadCommandLine(error);
  // Checked before anything is read: writing the picture would destroy the page.
  if (verb == TVerbKind::Render && SameFile(run.Options.File, run.Options.Output)) {
    std::fprintf(stderr, "vellum: the output '%s' is the page file '%s' itself; it is not overwritten\n",
                 Platform::OneLine(run.Options.Output).c_str(), Platform::OneLine(run.Options.File).c_str());
    return 2;
  }
  if (!ReadPage(run.Options.File, run.Options.MaxBytes, run.Bytes)) return 1;
  run.App = MakeApplication(TDisplay::Offscreen);
  run.Form = MakeForm(run.Options);
  // Shown as far as the widgets can tell, but never put on a screen: the picture is painted
  // through the view itself, and Qt's own repainting of a window of thousands of widgets (and
  // its hover checks on every widget shown) would cost time quadratic in their number.
  run.Form->setAttribute(Qt::WA_DontShowOnScreen);
  // No repaint of the form in the event loop either: render paints through the view when
  // it is ready (see RunRender), and dump paints nothing. Off before the show, so that the
  // window never paints into a back buffer of its own.
  run.Form->setUpdatesEnabled(false);
  run.Form->show();
  return 0;
}

const char* ElementKind(const Quire::THTMLElement& e) {
  switch (e.Kind()) {
    case Quire::TElementKind::Table:
      return "table";
    case Quire::TElementKind::Rule:
      return "rule";
    case Quire::TElementKind::Group:
      return "group";
    case Quire::TElementKind::Control:
      return "control";
    case Quire::TElementKind::Label:
    case Quire::TElementKind::Element:
      break;
  }
  return "label";
}

}  // namespace VellumTool
