// The widget an application puts on its form: lines of mark-up (HTML) whose every change
// reloads the page, a font whose change reloads it and a colour whose change refreshes it.
//
// Errors: the C++ operations (SetHTML, HTML().Add ..., ReloadPage, Loaded, SetFont, SetColor)
// raise the page's load error ("Parser Exception [TAG]") to their caller. Changes that arrive
// through Qt's property system, slots or as Qt events (setProperty, .ui files, setFont, a palette
// or parent font change) never let an exception through Qt. Every failed load, whichever way it
// came, emits loadFailed and is kept in LastError() / LastErrorDetail() until the next good load.
//
// Batch edits: HTML().BeginUpdate() ... HTML().EndUpdate() reloads once, at the outermost end.
//
// Forms built from .ui files: the HTML property is written before the form's other widgets
// exist, so a page set through the property before the widget is first shown is loaded again
// when it is first shown (Loaded), once every widget of the form is there.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/Classes.h"
#include "platform/Export.h"
#include "view/HTMLScrollView.h"

namespace Quire {

class TVellumPrivate;

class VELLUM_EXPORT TVellum : public THTMLScrollView {
  Q_OBJECT
  Q_PROPERTY(QColor Color READ GetColor WRITE SetColorProperty RESET ResetColor)
  Q_PROPERTY(QFont Font READ font WRITE SetFontProperty DESIGNABLE false STORED false)
  // Before HTML: forms are written and read in this order, so the lines arrive in their encoding.
  Q_PROPERTY(Quire::TVellum::TEncoding Encoding READ GetEncoding WRITE setEncoding)
  Q_PROPERTY(QStringList HTML READ GetHTMLLines WRITE SetHTMLLines)
  Q_PROPERTY(bool TextSelection READ GetTextSelection WRITE SetTextSelection DESIGNABLE true)

 public:
  // What the bytes of the lines stand for. Windows1252, the default: each byte is one character
  // of that code page. Utf8: the lines are UTF-8. A first line that starts with the UTF-8 byte
  // order mark is UTF-8 either way (the mark is dropped).
  enum TEncoding { Windows1252, Utf8 };
  Q_ENUM(TEncoding)

  explicit TVellum(QWidget* parent = nullptr);
  ~TVellum() override;

  // The owned lines; every change reloads the page.
  Platform::TStringList& HTML();
  const Platform::TStringList& HTML() const;
  // Takes the lines (shared with `value` until either changes) and reloads once.
  void SetHTML(const Platform::TStringList& value);
  void SetHTML(const QStringList& value);
  // The lines as text: as last given as text (also characters the encoding cannot hold, which
  // the page shows as "?"), else their bytes read in the encoding.
  QStringList GetHTMLLines() const;
  // The whole page as one text, its lines joined by "\n" (as GetHTMLLines reads them).
  QString toHtml() const;

  // Builds the page again from the lines.
  void ReloadPage();
  // Keeps the tree: takes the colour as the page background, measures and lays the page out
  // again from the top, and repaints.
  void RefreshPage();
  // The form is complete: builds the page from the lines.
  void Loaded();

  QColor GetColor() const { return Color(); }
  void SetColor(const QColor& color);
  // Back to the palette's colour (the system window colour).
  void ResetColor();
  void SetFont(const QFont& font);
  TEncoding GetEncoding() const;
  // A change reloads the page. Lines last given as QStrings (SetHTML(QStringList), the HTML
  // property) are converted again, so they keep their characters; lines given as bytes keep their
  // bytes, which now mean what the new encoding says.
  void SetEncoding(TEncoding encoding);

 public slots:
  void setTextSelection(bool value) { SetTextSelection(value); }
  void SetHTMLLines(const QStringList& lines);
  void SetColorProperty(const QColor& color);
  void SetFontProperty(const QFont& font);
  // The names uic writes for the properties of a form (setHTML beside SetHTML). Like every
  // property write they never raise: the error is kept (see LastError).
  void setHTML(const QStringList& lines) { SetHTMLLines(lines); }
  void setColor(const QColor& color) { SetColorProperty(color); }
  void setEncoding(Quire::TVellum::TEncoding encoding);
  // Qt's spellings, which never raise either: the page as one text, cut into lines at its line
  // ends (a final one adds no empty line), or lines added after the last. A failed page is kept
  // in LastError() and signalled by loadFailed.
  void setHtml(const QString& html);
  void appendHtml(const QString& html);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  Q_DECLARE_PRIVATE(TVellum)
  std::unique_ptr<TVellumPrivate> d_ptr;
};

}  // namespace Quire
