// `vellum render`: paints what the view shows (or the whole page) through the view's own paint
// path, embedded widgets included, into a PNG: the one picture, without images between.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "Files.h"
#include "Verbs.h"
#include "form/App.h"
#include "platform/Strings.h"
#include "view/HTMLScrollView_p.h"

namespace VellumTool {

namespace {

int32_t ClampSize(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, 1, MaxClientSize));
}

// Gives the view a client area that holds the whole page. The page's size follows the client
// size (its root is a percentage of it), so this is repeated until the two agree.
void FitClientToPage(TDemoForm& form) {
  Quire::TVellum& view = form.View();
  bool told = false;
  for (int round = 0; round < 4; ++round) {
    const Quire::THTMLGroup* root = Quire::PageRootOf(view);
    if (!root) return;
    const int64_t right = int64_t(root->Left) + root->Extent.x, bottom = int64_t(root->Top) + root->Extent.y;
    const int32_t w = ClampSize(right);
    const int32_t h = int32_t(std::min<int64_t>(ClampSize(bottom), MaxPicturePixels / w));
    if ((right > w || bottom > h) && !std::exchange(told, true))
      std::fprintf(stderr, "vellum: the page is %lld x %lld pixels; the picture is cut at %d x %d\n",
                   static_cast<long long>(right), static_cast<long long>(bottom), int(w), int(h));
    if (w == view.ClientWidth() && h == view.ClientHeight()) return;
    form.SetClientSize(w, h);
    QApplication::processEvents();
  }
}

// Prints the page into a PDF through the view's own printing, margins of 15 mm. The PDF is made
// in memory and written as the picture is: whole, or not at all.
int RenderPdf(Quire::TVellum& view, const TPageOptions& options) {
  QByteArray pdf;
  {
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(
        QPageLayout(QPageSize(options.Paper == TPaper::Letter ? QPageSize::Letter : QPageSize::A4),
                    QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    writer.setCreator(QStringLiteral("vellum"));
    writer.setTitle(QString::fromLocal8Bit(options.File.c_str()));
    if (view.print(&writer) == 0) {
      std::fprintf(stderr, "vellum: cannot write '%s': the PDF could not be printed\n",
                   Platform::OneLine(options.Output).c_str());
      return 1;
    }
  }
  std::string error;
  if (!WriteWholeFile(options.Output, std::string_view(pdf.constData(), size_t(pdf.size())), error)) {
    std::fprintf(stderr, "vellum: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

}  // namespace VellumTool

int RunRender(int argc, char** argv) {
  using namespace VellumTool;
  TPageRun run;
  // The screen's fonts by default, as a user sees the page.
  if (const int status = StartPageRun(TVerbKind::Render, argc, argv, run)) return status;
  QApplication::processEvents();
  if (!LoadPage(*run.Form, std::move(run.Bytes))) return 1;
  QApplication::processEvents();

  const TPageOptions& options = run.Options;
  Quire::TVellum& view = run.Form->View();
  if (options.Pdf) {
    run.Form->setUpdatesEnabled(true);
    return RenderPdf(view, options);
  }
  if (options.WholePage) {
    FitClientToPage(*run.Form);
  } else if (options.HasScroll) {
    view.SetHPos(options.ScrollX);
    view.ScrollTo(options.ScrollY);
    const int64_t shownX = view.GetHPos(), shownY = int64_t(view.GetVPos()) * view.GetVStep();
    if (shownX != options.ScrollX || shownY != options.ScrollY)
      std::fprintf(
          stderr,
          "vellum: --scroll %d,%d: the view shows the page from %lld,%lld (it scrolls in steps of %d "
          "pixels down and stops at the page's end)\n",
          options.ScrollX, options.ScrollY, static_cast<long long>(shownX), static_cast<long long>(shownY),
          int(view.GetVStep()));
  }
  QApplication::processEvents();

  const QRect client = view.ClientRect();
  QImage image(client.size(), QImage::Format_RGB32);
  if (image.isNull()) {
    std::fprintf(stderr, "vellum: cannot make a picture of %d x %d pixels\n", client.width(),
                 client.height());
    return 1;
  }
  image.fill(Qt::white);
  // The view's own paint path, with the widgets on it; the scroll bars lie outside the client area.
  // At whole pixels the view paints straight into the picture (at others it keeps its images of a
  // few million pixels each).
  run.Form->setUpdatesEnabled(true);
  view.render(&image, QPoint(), QRegion(image.rect()));
  // Encoded in memory first: the encoder does not report a failed write, the file writer does.
  QByteArray png;
  {
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
      std::fprintf(stderr, "vellum: cannot encode the picture for '%s'\n",
                   Platform::OneLine(options.Output).c_str());
      return 1;
    }
  }
  image = QImage();
  std::string error;
  if (!WriteWholeFile(options.Output, std::string_view(png.constData(), size_t(png.size())), error)) {
    std::fprintf(stderr, "vellum: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
