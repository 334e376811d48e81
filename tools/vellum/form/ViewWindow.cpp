#include "form/ViewWindow.h"

#include <QCursor>
#include <QFileInfo>
#include <QStatusBar>
#include <cstdio>
#include <exception>
#include <utility>

#include "Files.h"
#include "Parse.h"
#include "Verbs.h"
#include "form/App.h"
#include "layout/Label.h"
#include "layout/Table.h"
#include "layout/VCLControl.h"
#include "qt/QtText.h"
#include "view/HTMLScrollView_p.h"

namespace VellumTool {

namespace {

// The page position of the element's top-left corner: its Left/Top plus the content origins
// of every group above it.
QPoint PagePos(const Quire::THTMLGroup& root, const Quire::THTMLElement& e) {
  int64_t x = e.Left, y = e.Top;
  for (const Quire::THTMLGroup* g = Quire::FindParent(root, e); g; g = g->Parent) {
    const Quire::THTMLGroup::TOffset o = g->ContentOrigin(x, y);
    x = o.x;
    y = o.y;
  }
  return QPoint(int(x), int(y));
}

// " in cell R,C" (the dump's row and column) for the innermost table cell that holds `e`, or "".
QString CellOf(const Quire::THTMLGroup& root, const Quire::THTMLElement& e) {
  const Quire::THTMLElement* inner = &e;
  for (const Quire::THTMLGroup* g = Quire::FindParent(root, e); g; inner = g, g = g->Parent) {
    const auto* table = Quire::ElementAs<Quire::THTMLTable>(*g);
    if (!table || !Quire::ElementAs<Quire::THTMLGroup>(*inner)) continue;
    QString found;
    table->Grid.ForEachStored([&](int32_t row, int32_t col, Quire::TGridItem* item) {
      const auto* cell = dynamic_cast<const Quire::THTMLTableCell*>(item);
      if (found.isEmpty() && cell && cell->Group == inner)
        found = QStringLiteral(" in cell %1,%2").arg(row).arg(col);
    });
    if (!found.isEmpty()) return found;
  }
  return QString();
}

}  // namespace

TViewWindow::TViewWindow(const TPageOptions& options) : Options(options) {
  Path = QFileInfo(QString::fromLocal8Bit(options.File.c_str())).absoluteFilePath();
  // "[*]" in a title is Qt's placeholder for the modified mark; doubled it is shown as written.
  setWindowTitle(
      QStringLiteral("vellum view - %1")
          .arg(QFileInfo(Path).fileName().replace(QLatin1StringView("[*]"), QLatin1StringView("[*][*]"))));
  Form = new TDemoForm(this);
  Form->SetFillsForm(true);
  setCentralWidget(Form);
  Quire::TVellum& view = Form->View();
  ApplyViewOptions(view, options);
  view.setMouseTracking(true);
  view.installEventFilter(this);
  // A page shown to read: its text can be selected and copied (the status bar still follows the
  // mouse, which the view hands on).
  view.SetTextSelection(true);

  // Page words and file names are shown as they are: as rich text they could name pictures
  // for Qt to read.
  Where = new QLabel(this);
  Where->setTextFormat(Qt::PlainText);
  State = new QLabel(this);
  State->setTextFormat(Qt::PlainText);
  statusBar()->addWidget(Where, 1);
  statusBar()->addPermanentWidget(State);

  // Size the window so that the view's client area starts at the size asked for.
  Form->SetFillsForm(false);
  Form->SetClientSize(options.Width, options.Height);
  const QSize viewSize = view.size();
  Form->SetFillsForm(true);
  Form->setMinimumSize(1, 1);
  resize(viewSize.width(), viewSize.height() + statusBar()->sizeHint().height());

  // Editors often save by writing a new file in the file's place: the watch on the file is
  // then lost, and the folder's watch puts it back.
  Debounce.setSingleShot(true);
  Debounce.setInterval(150);
  connect(&Debounce, &QTimer::timeout, this, [this] {
    Watch();
    Reload();
  });
  connect(&Watcher, &QFileSystemWatcher::fileChanged, this, [this] { Debounce.start(); });
  connect(&Watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
    if (!Watcher.files().contains(Path) && QFileInfo::exists(Path)) Debounce.start();
  });
  Watch();

  MouseWatch.setInterval(150);
  connect(&MouseWatch, &QTimer::timeout, this, &TViewWindow::ShowWhereMouseIs);
  MouseWatch.start();
}

void TViewWindow::ShowWhereMouseIs() {
  Quire::TVellum& view = Form->View();
  const QPoint p = view.Viewport()->mapFromGlobal(QCursor::pos());
  if (!view.ClientRect().contains(p)) return;
  const QString text = DescribeAt(p.x(), p.y());
  if (text != Where->text()) Where->setText(text);
}

void TViewWindow::Watch() {
  if (QFileInfo::exists(Path) && !Watcher.files().contains(Path)) Watcher.addPath(Path);
  const QString dir = QFileInfo(Path).absolutePath();
  if (!Watcher.directories().contains(dir)) Watcher.addPath(dir);
}

bool TViewWindow::Reload() {
  std::string bytes, error;
  if (!ReadPageFile(Options.File, Options.MaxBytes, bytes, error, TFileKinds::RegularOnly)) {
    std::fprintf(stderr, "vellum: %s\n", error.c_str());
    ShowState(QString::fromLocal8Bit(error.c_str()), TOutcome::Failed);
    return false;
  }
  Quire::TVellum& view = Form->View();
  const int32_t x = view.GetHPos(), y = view.GetVPos() * view.GetVStep();
  try {
    Form->LoadPage(std::move(bytes));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    PrintLoadErrorDetail(view);
    // The message, and where in the page (the first line of the detail).
    const QString place = view.LastErrorDetail().section(QLatin1Char('\n'), 0, 0);
    ShowState(QuireQt::FromCp1252(e.what()) + QLatin1Char(' ') + place, TOutcome::Failed);
    return false;
  }
  // Keep the reader's place across edits.
  view.ScrollTo(y);
  view.SetHPos(x);
  ShowState(QStringLiteral("loaded %1").arg(QFileInfo(Path).fileName()), TOutcome::Loaded);
  return true;
}

void TViewWindow::ShowState(const QString& text, TOutcome outcome) {
  QPalette palette = State->palette();
  palette.setColor(QPalette::WindowText, outcome == TOutcome::Failed
                                             ? QColor(0xB0, 0, 0)
                                             : Where->palette().color(QPalette::WindowText));
  State->setPalette(palette);
  State->setText(text);
}

QString TViewWindow::DescribeAt(int x, int y) const {
  Quire::TVellum& view = Form->View();
  Quire::THTMLGroup* root = Quire::PageRootOf(view);
  if (!root) return QString();
  const int px = x + view.GetHPos(), py = y + view.GetVPos() * view.GetVStep();
  const Quire::THTMLElement* e = root->ItemAtPos(0, 0, px, py);
  if (!e) return QStringLiteral("(%1, %2): nothing").arg(px).arg(py);
  const QPoint at = PagePos(*root, *e);
  QString text = QString::fromLatin1(ElementKind(*e));
  if (const auto* label = Quire::ElementAs<Quire::THTMLLabel>(*e))
    text += QStringLiteral(" \"%1\"").arg(QuireQt::FromPage(
        label->Caption(), label->Font() ? label->Font()->GetEncoding() : Platform::teWindows1252));
  if (const auto* control = Quire::ElementAs<Quire::THTMLVCLControl>(*e); control && control->Control)
    text += QStringLiteral(" %1").arg(
        QuireQt::FromPage(control->Control->GetName(), Quire::PageEncodingOf(Form->View())));
  text += QStringLiteral(" at %1,%2 size %3 x %4").arg(at.x()).arg(at.y()).arg(e->Extent.x).arg(e->Extent.y);
  // Between a cell's words the hit is the table itself: the cell is the one under the point.
  const Quire::THTMLElement* inCell = e;
  if (const auto* table = Quire::ElementAs<Quire::THTMLTable>(*e))
    for (int32_t i = 0; i < table->GetElementCount(); ++i) {
      const Quire::THTMLElement& child = table->GetElement(i);
      const QPoint c = PagePos(*root, child);
      if (child.Visible && QRect(c, QSize(child.Extent.x, child.Extent.y)).contains(px, py)) inCell = &child;
    }
  text += CellOf(*root, *inCell);
  return text;
}

bool TViewWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &Form->View() && event->type() == QEvent::MouseMove) ShowWhereMouseIs();
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace VellumTool

int RunView(int argc, char** argv) {
  using namespace VellumTool;
  TPageOptions options;
  std::string error;
  if (!ParsePageOptions(TVerbKind::View, argc, argv, options, error)) return BadCommandLine(error);
  std::string bytes;
  if (!ReadPage(options.File, options.MaxBytes, bytes, TFileKinds::RegularOnly)) return 1;
  auto app = MakeApplication(TDisplay::Window);
  if (!app) return 1;
  TViewWindow window(options);
  window.show();
  // A page that fails stays on screen as far as it got; the file can be fixed and saved.
  window.Reload();
  const int status = app->exec();
  DropQueuedEvents();
  return status;
}
