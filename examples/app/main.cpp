// A sign-up form: a page of mark-up that takes the form's own widgets into its flow. The
// button is enabled once a name is typed and the terms are accepted; pressing it rewrites the
// page with a greeting while the widgets stay where the page puts them.
//
//   vellum-example             opens the form
//   vellum-example --selftest  builds it off screen, checks the widgets sit in the page flow
//                              and that their signals work, exits 0 on success
//   vellum-example --screenshot FILE.png   saves the form as it first shows
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "view/Package.h"
#include "view/Vellum.h"

namespace {

// Valid C++17 (a u8 literal is an array of char there), refused as C++20: the example is held to
// the language level it asks for.
const char* const kTitleMark = u8"\u2014 the reading circle";

const QStringList kPage = {
    "<BODY BGCOLOR=#FFFFF0>",
    "<H2>Join the reading circle</H2>",
    "<P>Tell us who you are and we will send the next chapter.</P>",
    "<TABLE BORDER=1 CELLPADDING=4>",
    "<TR><TD>Name</TD><TD><COMPONENT NAME=nameEdit></COMPONENT></TD></TR>",
    "<TR><TD>E-mail</TD><TD><COMPONENT NAME=mailEdit><PROP NAME=placeholderText VALUE=\"you@example.org\">"
    "</COMPONENT></TD></TR>",
    "</TABLE>",
    "<P><COMPONENT NAME=termsCheck><PROP NAME=text VALUE=\"I accept the terms\"></COMPONENT></P>",
    "<HR>",
    "<CENTER><COMPONENT NAME=sendButton><PROP NAME=text VALUE=Send></COMPONENT></CENTER>",
    "<P>STATUS</P>",
};

class TSignUpForm : public QWidget {
 public:
  TSignUpForm() {
    setWindowTitle(QString::fromLatin1(Quire::PackageDescription()) + QLatin1Char(' ') +
                   QString::fromUtf8(kTitleMark));
    resize(520, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Page = new Quire::TVellum(this);
    layout->addWidget(Page);
    // The widgets are the page's children: their positions are the page's client coordinates.
    Name = new QLineEdit(Page);
    Name->setObjectName("nameEdit");
    Name->resize(180, 22);
    Mail = new QLineEdit(Page);
    Mail->setObjectName("mailEdit");
    Mail->resize(180, 22);
    Terms = new QCheckBox(Page);
    Terms->setObjectName("termsCheck");
    Terms->resize(160, 20);
    Send = new QPushButton(Page);
    Send->setObjectName("sendButton");
    Send->resize(90, 26);
    Send->setEnabled(false);

    connect(Name, &QLineEdit::textChanged, this, [this] { UpdateSend(); });
    connect(Terms, &QCheckBox::toggled, this, [this] { UpdateSend(); });
    connect(Send, &QPushButton::clicked, this, [this] { Submit(); });
    ShowStatus("Nothing sent yet.");
  }

  void UpdateSend() { Send->setEnabled(!Name->text().trimmed().isEmpty() && Terms->isChecked()); }

  void Submit() {
    ShowStatus("Thank you, <B>" + Name->text().toHtmlEscaped() + "</B>. The next chapter is on its way.");
  }

  void ShowStatus(const QString& status) {
    QStringList lines = kPage;
    lines.last() = "<P>" + status + "</P>";
    Page->SetHTML(lines);
  }

  Quire::TVellum* Page;
  QLineEdit* Name;
  QLineEdit* Mail;
  QCheckBox* Terms;
  QPushButton* Send;
};

int Failures = 0;
int Checks = 0;
void Check(bool ok, const char* what) {
  ++Checks;
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) ++Failures;
}

int SelfTest(TSignUpForm& form) {
  form.show();
  QApplication::processEvents();
  Quire::TVellum& page = *form.Page;
  Check(page.toPlainText().contains("reading circle"), "the page is built");
  Check(page.LastError().isEmpty(), "the page loads without error");
  Check(!Quire::PaletteImage().isNull(), "the library's palette image is there");
  const QRect client = page.ClientRect();
  // Where the page puts its widgets, in page order and client coordinates.
  const std::vector<Quire::TPageElement> places = page.PageControls();
  // The page names the widgets in this order.
  const QWidget* widgets[] = {form.Name, form.Mail, form.Terms, form.Send};
  Check(places.size() == 4, "the page holds the four widgets");
  int lastTop = -1;
  for (size_t i = 0; i < 4; ++i) {
    const QWidget* w = widgets[i];
    const std::string name = w->objectName().toStdString();
    Check(i < places.size() && places[i].Widget == w && w->pos() == places[i].Rect.topLeft(),
          (name + " sits where the page flow puts it").c_str());
    Check(w->isVisible() && client.contains(w->geometry()), (name + " shows inside the page").c_str());
    Check(w->y() > lastTop, (name + " follows the one before it").c_str());
    lastTop = w->y();
  }
  Check(!form.Send->isEnabled(), "the button waits for a name and the terms");
  form.Name->setText("Ada");
  form.Terms->setChecked(true);
  Check(form.Send->isEnabled(), "typing a name and ticking the box enable the button");
  const Quire::TPageElement under = page.ElementAt(form.Send->geometry().center());
  Check(under.Kind == Quire::TPageElement::Control && under.Widget == form.Send,
        "the element under the button is its control");
  const QPoint before = form.Send->pos();
  form.Send->click();
  QApplication::processEvents();
  Check(page.GetHTMLLines().last().contains("Thank you, <B>Ada</B>"),
        "the button's signal rewrites the page");
  Check(form.Send->pos() == before, "the widgets keep their places in the new page");
  Check(form.Name->text() == "Ada", "the widgets keep their state across a reload");
  std::printf("selftest: %d passed, %d failed\n", Checks - Failures, Failures);
  return Failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool selfTest = false;
  const char* screenshot = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--selftest") == 0) selfTest = true;
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
  }
  if ((selfTest || screenshot) && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  TSignUpForm form;
  if (selfTest) return SelfTest(form);
  if (screenshot) {
    form.show();
    QApplication::processEvents();
    return form.grab().save(QString::fromLocal8Bit(screenshot)) ? 0 : 1;
  }
  form.show();
  return app.exec();
}
