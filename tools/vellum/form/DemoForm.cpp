#include "form/DemoForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStringList>

#include "platform/Classes.h"
#include "platform/Exception.h"
#include "qt/QtText.h"

namespace VellumTool {

void TDemoLineEdit::SetPasswordChar(QChar c) {
  PasswordChar = c;
  if (c.isNull()) {
    setEchoMode(QLineEdit::Normal);
    setStyleSheet(QString());
  } else {
    setEchoMode(QLineEdit::Password);
    // The style sheet is Qt's one way to choose the masking character.
    setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(c.unicode()));
  }
}

QString TDemoComboBox::GetItems() const {
  QStringList items;
  for (int i = 0; i < count(); ++i) items << itemText(i);
  return items.join(QLatin1Char(','));
}

void TDemoComboBox::SetItems(const QString& items) {
  clear();
  if (items.isEmpty()) return;
  for (const QString& item : items.split(QLatin1Char(','))) addItem(item.trimmed());
}

TDemoForm::TDemoForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DemoForm"));
  Vellum = new Quire::TVellum(this);
  Vellum->setObjectName(QStringLiteral("Vellum1"));
  Vellum->move(0, 0);
  Vellum->SetOnComponentNotFound([this](Quire::THTMLScrollView*, const std::string& name,
                                        QWidget*& component) { component = CreateControl(name); });
}

void TDemoForm::SetClientSize(int w, int h) {
  // The bars' room is whatever the view keeps besides its client area.
  const int extraW = Vellum->width() - Vellum->ClientWidth();
  const int extraH = Vellum->height() - Vellum->ClientHeight();
  Vellum->resize(w + extraW, h + extraH);
  if (!FillsForm) resize(Vellum->size());
}

void TDemoForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (FillsForm) Vellum->setGeometry(rect());
}

void TDemoForm::LoadPage(std::string_view bytes) {
  // The lines as the page view cuts them; the component joins them again for its load.
  Platform::TStringList lines;
  lines.SetStrings(Platform::SplitLines(bytes));
  Vellum->SetHTML(lines);
}

namespace {

bool StartsWith(const std::string& name, std::string_view prefix) {
  return name.size() >= prefix.size() && std::string_view(name).substr(0, prefix.size()) == prefix;
}

}  // namespace

QWidget* TDemoForm::CreateControl(const std::string& name) {
  // The event gives the name upper-cased; compare in upper case all the same.
  std::string upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  QWidget* widget = nullptr;
  QSize size;
  // The view is the widgets' parent, so that they sit on the page and scroll with it; being
  // descendants of the form, later look-ups of the same name find them.
  if (StartsWith(upper, "EDIT")) {
    widget = new TDemoLineEdit(Vellum);
    size = QSize(121, 21);
  } else if (StartsWith(upper, "BUTTON")) {
    widget = new QPushButton(Vellum);
    size = QSize(75, 25);
  } else if (StartsWith(upper, "CHECK")) {
    widget = new QCheckBox(Vellum);
    size = QSize(97, 17);
  } else if (StartsWith(upper, "COMBO")) {
    widget = new TDemoComboBox(Vellum);
    size = QSize(145, 21);
  } else if (StartsWith(upper, "MEMO")) {
    widget = new QPlainTextEdit(Vellum);
    size = QSize(185, 89);
  } else if (StartsWith(upper, "LABEL")) {
    widget = new QLabel(Vellum);
    size = QSize(65, 13);
  } else if (StartsWith(upper, "TIMER")) {
    // An object of the form that is not a widget: the page cannot embed it.
    auto* timer = new QObject(this);
    timer->setObjectName(QuireQt::FromCp1252(name));
    throw Platform::EInvalidCast("Invalid class typecast");
  } else {
    return nullptr;
  }
  widget->setObjectName(QuireQt::FromCp1252(name));
  widget->resize(size);  // shown by the page when it places the widget
  return widget;
}

void TDemoForm::HideCreatedControls() {
  for (QObject* child : Vellum->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget == Vellum->VertBar() || widget == Vellum->HorzBar()) continue;
    widget->hide();
  }
}

}  // namespace VellumTool
