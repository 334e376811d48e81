// The demo form of the vellum tool: a real form holding one TVellum whose client area is
// exactly the size asked for, and the widgets a page names, made on demand by name prefix.
#pragma once

#include <QChar>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>
#include <unordered_map>

#include "view/Vellum.h"

namespace VellumTool {

// A line edit that also publishes the character that hides its text ("" or a NUL shows it).
class TDemoLineEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QChar PasswordChar READ GetPasswordChar WRITE SetPasswordChar)

 public:
  using QLineEdit::QLineEdit;
  QChar GetPasswordChar() const { return PasswordChar; }
  void SetPasswordChar(QChar c);

 private:
  QChar PasswordChar;
};

// A combo box whose entries can be given as one property: Items, the entries joined by ",".
class TDemoComboBox : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(QString Items READ GetItems WRITE SetItems)

 public:
  using QComboBox::QComboBox;
  QString GetItems() const;
  void SetItems(const QString& items);
};

class TDemoForm : public QWidget {
  Q_OBJECT

 public:
  explicit TDemoForm(QWidget* parent = nullptr);

  Quire::TVellum& View() { return *Vellum; }

  // Sizes the view so that its client area, without the scroll bars, is w x h, and the form
  // around it (unless the view fills a window, see SetFillsForm).
  void SetClientSize(int w, int h);
  // The view follows the form's size instead (the interactive window).
  void SetFillsForm(bool fills) { FillsForm = fills; }

  // Shows `bytes` (a page file's bytes) in the view; they are freed once cut into the view's
  // lines. Raises the page's load error ("Parser Exception [COMPONENT]" ...).
  void LoadPage(std::string bytes);

  // The widget of the page named `name`, made by the name's prefix the first time a page asks
  // for it and the same widget again after that (across reloads too); null for a name no prefix
  // knows. A TIMER name makes an object that is not a widget and raises the failed cast.
  QWidget* CreateControl(const std::string& name);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  Quire::TVellum* Vellum;
  bool FillsForm = false;
  // What CreateControl made, by upper-cased name; an entry whose widget is gone is made again.
  std::unordered_map<std::string, QPointer<QWidget>> Made;
};

}  // namespace VellumTool
