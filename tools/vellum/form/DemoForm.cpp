#include "form/DemoForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStringList>
#include <string_view>

#include "platform/Classes.h"
#include "platform/Exception.h"
#include "platform/Strings.h"
#include "qt/QtText.h"
#include "view/HTMLScrollView_p.h"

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

void TDemoForm::LoadPage(std::string bytes) {
  // The lines as the page view cuts them, handed over as an application hands its own.
  Platform::TStringList lines;
  lines.SetStrings(Platform::SplitLines(bytes));
  std::string().swap(bytes);  // freed (assigning an empty string would keep the buffer)
  Vellum->SetHTML(lines);
}

namespace {

template <class W>
QWidget* Make(QWidget* parent) {
  return new W(parent);
}

// The controls the demo form makes, by name prefix, at their design sizes.
struct TDemoControl {
  std::string_view Prefix;
  QSize Size;
  QWidget* (*Create)(QWidget* parent);
};

// Qt posts a polish request to every widget it makes (a memo is six) and a layout request to each
// scroll bar holder, and every later post to a widget that has one waiting walks the whole queue:
// a page of thousands of widgets would cost time quadratic in their number. So the form does at
// once what the requests would do and takes them out of the queue, which keeps it short: it
// polishes what it made (the widget polishes its parts with it), and the layout requests ask
// nothing of widgets not yet shown, whose layouts Qt activates as it shows them.
void Settle(QWidget& widget) {
  widget.ensurePolished();
  QCoreApplication::removePostedEvents(&widget, QEvent::PolishRequest);
  for (QObject* part : widget.findChildren<QObject*>()) {
    QCoreApplication::removePostedEvents(part, QEvent::PolishRequest);
    if (part->isWidgetType() && !static_cast<QWidget*>(part)->isVisible())
      QCoreApplication::removePostedEvents(part, QEvent::LayoutRequest);
  }
}

const TDemoControl DemoControls[] = {
    {"EDIT", {121, 21}, Make<TDemoLineEdit>},  {"BUTTON", {75, 25}, Make<QPushButton>},
    {"CHECK", {97, 17}, Make<QCheckBox>},      {"COMBO", {145, 21}, Make<TDemoComboBox>},
    {"MEMO", {185, 89}, Make<QPlainTextEdit>}, {"LABEL", {65, 13}, Make<QLabel>},
};

}  // namespace

QWidget* TDemoForm::CreateControl(const std::string& name) {
  // The event gives the name upper-cased; compare in upper case all the same.
  const std::string upper = Platform::UpperCase(name);
  if (upper.starts_with("TIMER")) {
    // An object of the form that is not a widget: the page cannot embed it.
    auto* timer = new QObject(this);
    timer->setObjectName(QuireQt::FromPage(name, Quire::PageEncodingOf(*Vellum)));
    throw Platform::EInvalidCast("Invalid class typecast");
  }
  // Reused while it still has its name (a page may have renamed it since).
  if (const auto it = Made.find(upper);
      it != Made.end() && it->second &&
      Parser::UpperCase(QuireQt::ToCp1252(it->second->objectName())) == upper)
    return it->second.data();
  for (const TDemoControl& kind : DemoControls) {
    if (!upper.starts_with(kind.Prefix)) continue;
    // The page takes the widget into its view, where it sits on the page and scrolls with it;
    // being a descendant of the form then, later look-ups of the same name find it.
    QWidget* widget = kind.Create(Vellum->Viewport());
    widget->setObjectName(QuireQt::FromPage(name, Quire::PageEncodingOf(*Vellum)));
    widget->resize(kind.Size);  // shown by the page when it places the widget
    Settle(*widget);
    Made[upper] = widget;
    return widget;
  }
  return nullptr;
}

}  // namespace VellumTool
