// Components and controls over QObject / QWidget: look-up by name, published properties through
// Qt's property system, geometry, the Font object, tags, and widgets destroyed under the page.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "headless/Controls.h"
#include "layout/VCLControl.h"
#include "platform/Exception.h"
#include "platform/TypInfo.h"
#include "qt/QtControls.h"
#include "qt/QtText.h"

namespace {

using Platform::TTypeKind;
using Platform::Variant;
using Quire::GetPropertyText;
using Quire::SetPropertyPath;
using QuireQt::TQtComponents;

// A line edit as a host form might have: a character property, a value type Qt converts from
// text, and a read-only property.
class TDemoEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QChar PasswordChar READ passwordChar WRITE setPasswordChar)
  Q_PROPERTY(QColor accent READ accent WRITE setAccent)
  Q_PROPERTY(int answer READ answer)
  Q_PROPERTY(double ratio MEMBER Ratio)

 public:
  using QLineEdit::QLineEdit;
  QChar passwordChar() const { return Password; }
  void setPasswordChar(QChar c) { Password = c; }
  QColor accent() const { return Accent; }
  void setAccent(const QColor& c) { Accent = c; }
  // There is no WRITE function behind this property, so a write by name has to be refused while
  // reading still gives 42.
  int answer() const { return 42; }

 private:
  QChar Password;
  QColor Accent;
  // Published through MEMBER, so Qt reads and writes the field directly and the tests reach it
  // with property("ratio").
  double Ratio = 0;
};

// form
//   panel            (holds the view)
//     view
//       button1      (placed on the view, as embedded controls are)
//   edit1, label1, timer1 (not a widget), qt_private, an unnamed widget
class QtControlsTest : public ::testing::Test {
 protected:
  // The form owns these objects through Qt's parent links, so the raw pointers below are for
  // access only and nothing here deletes them, except a test that destroys a widget on purpose.
  QtControlsTest() {
    panel = Named(new QWidget(&form), "Panel");
    view = Named(new QWidget(panel), "View");
    button = Named(new QPushButton("OK", view), "Button1");
    edit = Named(new TDemoEdit(&form), "Edit1");
    label = Named(new QLabel("Hi", &form), "Label1");
    timer = Named(new QTimer(&form), "Timer1");
    Named(new QWidget(&form), "qt_private");
    // An unnamed widget has an empty object name. It is here so that looking up "" could match
    // something if empty names were not turned away.
    new QWidget(&form);
  }
  template <class T>
  static T* Named(T* object, const char* name) {
    object->setObjectName(name);
    return object;
  }
  // The search starts at the form, and the view is passed along so that it and the widgets holding
  // it can be left out of the result.
  Platform::TComponent* Find(const std::string& name) { return components.FindComponent(&form, view, name); }
  Platform::TControl* Edit() { return components.Wrap(edit); }

  QWidget form;
  QWidget* panel;
  QWidget* view;
  QPushButton* button;
  TDemoEdit* edit;
  QLabel* label;
  QTimer* timer;
  // Declared after the form and so destroyed before it: the adapters go while the widgets they
  // refer to still exist.
  TQtComponents components;
};

TEST_F(QtControlsTest, FindsDescendantsByNameWithoutRegardToCase) {
  struct Case {
    std::string name;
    QObject* expected;
  } cases[] = {
      {"Edit1", edit},
      {"edit1", edit},
      {"EDIT1", edit},
      {"button1", button},
      {"label1", label},
      {"timer1", timer},
      {"", nullptr},
      {"Edit", nullptr},
      {"nothing", nullptr},
      // the view, a widget holding it, and the search root are never embedded
      {"view", nullptr},
      {"PANEL", nullptr},
      {"form", nullptr},
      // Qt's own parts are not the form's controls
      {"qt_private", nullptr},
  };
  // Without this name the "form" case would pass merely because nothing is called that, instead of
  // showing that the search root is excluded.
  form.setObjectName("Form");
  for (const Case& c : cases) {
    Platform::TComponent* found = Find(c.name);
    // A failed look-up gives a null component, and ObjectOf turns null into null, so found and
    // missing names share one comparison.
    EXPECT_EQ(TQtComponents::ObjectOf(found), c.expected) << c.name;
  }
  EXPECT_EQ(Find("edit1")->GetName(), "Edit1");
  EXPECT_EQ(Find("edit1"), Find("Edit1"));  // one adapter per object
  EXPECT_EQ(Find("edit1"), Edit());
  EXPECT_EQ(Find("timer1")->AsControl(), nullptr);  // not a widget: the handler's failed cast
  ASSERT_NE(Find("button1")->AsControl(), nullptr);
  EXPECT_EQ(TQtComponents::WidgetOf(Find("button1")->AsControl()), button);
  EXPECT_EQ(components.FindComponent(nullptr, view, "Edit1"), nullptr);
  EXPECT_EQ(components.Wrap(nullptr), nullptr);
}

TEST_F(QtControlsTest, PublishesQtPropertiesWithTheirKinds) {
  struct Case {
    const char* name;
    TTypeKind kind;
  } cases[] = {
      {"text", TTypeKind::tkString},       {"TEXT", TTypeKind::tkString},
      {"maxLength", TTypeKind::tkInteger}, {"enabled", TTypeKind::tkEnumeration},
      {"alignment", TTypeKind::tkSet},     {"echoMode", TTypeKind::tkEnumeration},
      {"PasswordChar", TTypeKind::tkChar}, {"passwordchar", TTypeKind::tkChar},
      {"accent", TTypeKind::tkUnknown},    {"ratio", TTypeKind::tkFloat},
      {"Left", TTypeKind::tkInteger},      {"top", TTypeKind::tkInteger},
      {"WIDTH", TTypeKind::tkInteger},     {"height", TTypeKind::tkInteger},
      {"font", TTypeKind::tkClass},  // the Font object wins over Qt's QFont property
  };
  for (const Case& c : cases) {
    // The assertion has to stop the test on a missing property, because the next check
    // dereferences the result.
    const Platform::TPropInfo* info = Platform::GetPropInfo(Edit(), c.name);
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(Platform::PropKind(*info), c.kind) << c.name;
  }
  EXPECT_EQ(Platform::GetPropInfo(Edit(), "nosuch"), nullptr);
  EXPECT_EQ(Platform::GetPropInfo(Edit(), "_vellum_tag"), nullptr);  // kept beside, not published
  // A flag type is a set of its one-bit keys; an enumeration's elements are its keys.
  const Platform::TPropInfo* alignment = Platform::GetPropInfo(Edit(), "alignment");
  // The elements of a set are numbered by bit position, not by flag value: AlignLeft is 0x01,
  // element 0, and AlignVCenter is 0x80, element 7. AlignCenter is 0x84, two bits, and so has no
  // number.
  const Platform::TTypeInfo* element = Platform::GetTypeData(alignment->PropType)->CompType;
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(Platform::GetEnumName(element, 0), "AlignLeft");
  EXPECT_EQ(Platform::GetEnumValue(element, "alignvcenter"), 7);
  EXPECT_LT(Platform::GetEnumValue(element, "AlignCenter"), 0);  // two bits: not an element
}

TEST_F(QtControlsTest, StringsIntegersAndBooleansByName) {
  // Variant text holds one byte per character, as in Windows-1252: FC is ü, DF is ß and 80 the
  // euro sign. The literal is split because a hex escape swallows every hex digit after it, and
  // the e of the word would become part of the DF escape.
  SetPropertyPath(Edit(), "text",
                  Variant::FromText("Gr\xFC\xDF"
                                    "e \x80"));
  EXPECT_EQ(edit->text(), QString::fromUtf8("Grüße €"));
  EXPECT_EQ(GetPropertyText(Edit(), "TEXT"),
            "Gr\xFC\xDF"
            "e \x80");

  SetPropertyPath(Edit(), "maxlength", Variant::FromText("12"));
  EXPECT_EQ(edit->maxLength(), 12);
  EXPECT_EQ(GetPropertyText(Edit(), "maxLength"), "12");
  // Not a number, nothing at all, and a number too large for 32 bits. Each must raise before the
  // setter runs, so the limit stays 12.
  for (const char* bad : {"abc", "", "99999999999"}) {
    EXPECT_THROW(SetPropertyPath(Edit(), "maxLength", Variant::FromText(bad)),
                 Platform::EVariantTypeCastError)
        << bad;
    EXPECT_EQ(edit->maxLength(), 12) << bad;
  }

  SetPropertyPath(Edit(), "enabled", Variant::FromText("False"));
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_EQ(GetPropertyText(Edit(), "enabled"), "False");
  SetPropertyPath(Edit(), "Enabled", Variant::FromText("true"));
  EXPECT_TRUE(edit->isEnabled());

  SetPropertyPath(Edit(), "ratio", Variant::FromText("0.5"));
  EXPECT_DOUBLE_EQ(edit->property("ratio").toDouble(), 0.5);
  // The expected text comes from Variant itself, so the check holds whatever way it formats a
  // fraction.
  EXPECT_EQ(GetPropertyText(Edit(), "ratio"), Variant::FromDouble(0.5).ToText());
  EXPECT_THROW(SetPropertyPath(Edit(), "ratio", Variant::FromText("half")), Platform::EVariantTypeCastError);
}

TEST_F(QtControlsTest, EnumerationsByKeyName) {
  // The name matches without regard to case, but reading gives back the key as Qt spells it.
  SetPropertyPath(Edit(), "echoMode", Variant::FromText("password"));
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(GetPropertyText(Edit(), "echomode"), "Password");
  // Key values with gaps (StrongFocus is 11): names still map to the right values.
  for (auto [name, policy] : {std::pair{"ClickFocus", Qt::ClickFocus},
                              {"StrongFocus", Qt::StrongFocus},
                              {"WheelFocus", Qt::WheelFocus},
                              {"NoFocus", Qt::NoFocus}}) {
    // StrongFocus stands fourth among the keys, at index 3. Writing that index instead of the
    // value 11 would set TabFocus and ClickFocus together, which the comparison with the real
    // policy would reveal.
    SetPropertyPath(Edit(), "focusPolicy", Variant::FromText(name));
    EXPECT_EQ(edit->focusPolicy(), policy) << name;
    EXPECT_EQ(GetPropertyText(Edit(), "focusPolicy"), name);
  }
  EXPECT_THROW(SetPropertyPath(Edit(), "echoMode", Variant::FromText("Sideways")),
               Platform::EVariantTypeCastError);
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
}

TEST_F(QtControlsTest, AlignmentIsASetOfFlagNames) {
  Platform::TControl* lbl = components.Wrap(label);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_EQ(GetPropertyText(lbl, "alignment"), "AlignLeft,AlignVCenter");
  // Spaces around names and empty items are skipped, and case is ignored. The new set replaces the
  // old one: AlignLeft and AlignVCenter are gone afterwards.
  SetPropertyPath(lbl, "alignment", Variant::FromText(" AlignRight , , alignTop "));
  EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignTop);
  // Names come back in bit order, AlignRight (0x02) before AlignTop (0x20), in Qt's spelling and
  // without spaces.
  EXPECT_EQ(GetPropertyText(lbl, "alignment"), "AlignRight,AlignTop");
  // Brackets, a name of two bits and an unknown name leave the set as it was.
  for (const char* unchanged : {"[AlignLeft]", "AlignCenter", "AlignHCenter,Sideways"}) {
    // Unlike a bad enumeration name, a bad set raises nothing. One unknown name voids the whole
    // text: the valid AlignHCenter before Sideways is not applied either.
    SetPropertyPath(lbl, "alignment", Variant::FromText(unchanged));
    EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignTop) << unchanged;
  }
  SetPropertyPath(lbl, "alignment", Variant::FromText("AlignHCenter,AlignBottom"));
  EXPECT_EQ(label->alignment(), Qt::AlignHCenter | Qt::AlignBottom);
}

TEST_F(QtControlsTest, CharacterProperty) {
  struct Case {
    const char* value;
    QChar expected;
    const char* text;
  } cases[] = {{"*", '*', "*"}, {"xyz", 'x', "x"}, {"\x95", QChar(0x2022), "\x95"}, {"", QChar(), ""}};
  // Only the first character of a longer text is kept. Byte 95 becomes the bullet U+2022 and
  // returns as the same byte, and an empty text gives the null character, which reads as empty
  // again.
  for (const Case& c : cases) {
    SetPropertyPath(Edit(), "passwordchar", Variant::FromText(c.value));
    EXPECT_EQ(edit->passwordChar(), c.expected) << c.value;
    EXPECT_EQ(GetPropertyText(Edit(), "PasswordChar"), c.text) << c.value;
  }
  const Platform::TPropInfo* info = Platform::GetPropInfo(Edit(), "PasswordChar");
  // The same property is also reachable as an ordinal, here 35 for the number sign, without going
  // through text.
  Platform::SetOrdProp(Edit(), *info, '#');
  EXPECT_EQ(Platform::GetOrdProp(Edit(), *info), '#');
}

TEST_F(QtControlsTest, OtherTypesTravelAsTextThroughQVariant) {
  SetPropertyPath(Edit(), "accent", Variant::FromText("#ff0000"));
  EXPECT_EQ(edit->accent(), QColor(Qt::red));
  EXPECT_EQ(GetPropertyText(Edit(), "accent"), "#ff0000");
  // Text that names no colour must raise and not reach the setter; otherwise the accent would turn
  // into an invalid colour.
  EXPECT_THROW(SetPropertyPath(Edit(), "accent", Variant::FromText("not a colour")),
               Platform::EVariantTypeCastError);
  EXPECT_EQ(edit->accent(), QColor(Qt::red));
  // Read-only properties refuse, as the framework's do.
  EXPECT_THROW(SetPropertyPath(Edit(), "answer", Variant::FromText("7")), Platform::Exception);
  EXPECT_EQ(GetPropertyText(Edit(), "answer"), "42");
}

TEST_F(QtControlsTest, GeometryPropertiesMoveAndResize) {
  // Each write below changes one side of the rectangle and must keep the other three, which the
  // single comparison of the whole geometry checks. Qt has no left or top property and offers
  // width and height read-only, so the adapter has to supply these four.
  edit->setGeometry(1, 2, 121, 21);
  SetPropertyPath(Edit(), "left", Variant::FromText("30"));
  SetPropertyPath(Edit(), "TOP", Variant::FromText("40"));
  SetPropertyPath(Edit(), "Width", Variant::FromText("200"));
  // An integer variant is accepted just as the text values before it are.
  SetPropertyPath(Edit(), "height", Variant::FromInteger(25));
  EXPECT_EQ(edit->geometry(), QRect(30, 40, 200, 25));
  EXPECT_EQ(GetPropertyText(Edit(), "width"), "200");
  Platform::TControl* c = Edit();
  EXPECT_EQ(c->GetLeft(), 30);
  EXPECT_EQ(c->GetTop(), 40);
  EXPECT_EQ(c->GetWidth(), 200);
  EXPECT_EQ(c->GetHeight(), 25);
  c->SetLeft(-5);
  c->SetTop(7);
  c->SetWidth(-3);  // a window is never narrower than nothing
  c->SetHeight(9);
  EXPECT_EQ(edit->geometry(), QRect(-5, 7, 0, 9));
}

TEST_F(QtControlsTest, FontObjectMapsOntoTheWidgetFont) {
  edit->setText("keep");
  SetPropertyPath(Edit(), "font.name", Variant::FromText("Courier New"));
  SetPropertyPath(Edit(), "font.size", Variant::FromText("14"));
  // Red is the low byte, so 0x0000FF becomes Qt's red, and it reads back further down as the
  // decimal text 255.
  SetPropertyPath(Edit(), "font.color", Variant::FromInteger(0x0000FF));
  SetPropertyPath(Edit(), "font.style", Variant::FromText("fsBold, fsItalic"));
  const QFont f = edit->font();
  EXPECT_EQ(f.family(), "Courier New");
  EXPECT_EQ(f.pointSize(), 14);
  EXPECT_TRUE(f.bold());
  EXPECT_TRUE(f.italic());
  EXPECT_FALSE(f.underline());
  // Labels draw their text with the WindowText role and line edits with Text, so the font colour
  // has to go into both.
  EXPECT_EQ(edit->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::red));
  EXPECT_EQ(edit->text(), "keep");

  Platform::TPersistent* font = Platform::GetObjectProp(Edit(), "FONT");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetPropertyText(font, "name"), "Courier New");
  EXPECT_EQ(GetPropertyText(font, "size"), "14");
  EXPECT_EQ(GetPropertyText(font, "color"), "255");
  EXPECT_EQ(GetPropertyText(font, "style"), "fsBold,fsItalic");
  // An empty text is the empty set and clears bold and italic; it does not mean "leave unchanged".
  SetPropertyPath(Edit(), "font.style", Variant::FromText(""));
  EXPECT_FALSE(edit->font().bold());
  EXPECT_EQ(GetPropertyText(font, "style"), "");
  EXPECT_THROW(SetPropertyPath(Edit(), "font.size", Variant::FromText("big")),
               Platform::EVariantTypeCastError);
}

TEST_F(QtControlsTest, TagStyleVisibilityAndBufferingKeptBesideTheWidget) {
  Platform::TWinControl* c = Edit()->AsWinControl();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetTag(), 0);
  c->SetTag(25000);
  // The adapter and the free functions work on one stored tag, so a value written through either
  // is seen through the other.
  EXPECT_EQ(QuireQt::WidgetTag(edit), 25000);
  QuireQt::SetWidgetTag(edit, -7);
  EXPECT_EQ(c->GetTag(), -7);

  c->SetControlStyle(c->GetControlStyle() | Platform::ControlStyleBit(Platform::csOpaque));
  // Equal to the one bit alone, which shows that the style started at 0.
  EXPECT_EQ(c->GetControlStyle(), Platform::ControlStyleBit(Platform::csOpaque));

  // The widget's own flag, though the form has never been shown.
  EXPECT_TRUE(c->GetVisible());
  c->SetVisible(false);
  EXPECT_FALSE(c->GetVisible());
  EXPECT_TRUE(edit->isHidden());
  c->SetVisible(true);
  EXPECT_TRUE(c->GetVisible());

  // Buffering starts as true, and a cleared flag must be remembered.
  EXPECT_TRUE(c->GetDoubleBuffered());
  c->SetDoubleBuffered(false);
  EXPECT_FALSE(c->GetDoubleBuffered());
}

TEST_F(QtControlsTest, ObjectsThatAreNotWidgetsPublishTheirProperties) {
  Platform::TComponent* t = Find("TIMER1");
  SetPropertyPath(t, "interval", Variant::FromText("250"));
  EXPECT_EQ(timer->interval(), 250);
  EXPECT_EQ(GetPropertyText(t, "singleShot"), "False");
  // Position and font belong to widgets. A plain QObject publishes only what its own Qt class
  // declares.
  EXPECT_EQ(Platform::GetPropInfo(t, "Left"), nullptr);
  EXPECT_EQ(Platform::GetPropInfo(t, "Font"), nullptr);
}

TEST_F(QtControlsTest, ADestroyedWidgetIsLeftAlone) {
  // Both adapters are fetched while the widget lives, because Edit() wraps the pointer that is set
  // to null below and would then return null.
  Platform::TControl* c = Edit();
  Platform::TPersistent* font = Platform::GetObjectProp(c, "font");
  // Deleting a child takes it off its parent's list, so the form does not delete it a second time.
  delete edit;
  edit = nullptr;

  EXPECT_EQ(TQtComponents::WidgetOf(c), nullptr);
  EXPECT_EQ(c->GetName(), "");
  EXPECT_EQ(c->GetLeft(), 0);
  EXPECT_EQ(c->GetWidth(), 0);
  EXPECT_EQ(c->GetTag(), 0);
  EXPECT_FALSE(c->GetVisible());
  EXPECT_EQ(c->GetControlStyle(), 0u);
  // Writes do nothing and raise nothing, the Font object's too.
  c->SetLeft(5);
  c->SetTop(5);
  c->SetWidth(5);
  c->SetHeight(5);
  c->SetTag(5);
  c->SetVisible(true);
  c->SetControlStyle(64);
  // "fsBold" is no valid font size and would raise a cast error on a living widget. That nothing
  // is raised here shows that a missing widget is noticed before the value is converted.
  for (const char* path :
       {"text", "left", "font.name", "font.size", "font.style", "alignment", "passwordChar"})
    EXPECT_NO_THROW(SetPropertyPath(c, path, Variant::FromText("fsBold"))) << path;
  EXPECT_EQ(GetPropertyText(c, "text"), "");
  EXPECT_EQ(GetPropertyText(font, "name"), "");
  // The property information is dereferenced directly, so the look-up has to go on finding these
  // entries after the widget is gone; only the value falls back to 0.
  EXPECT_EQ(Platform::GetOrdProp(font, *Platform::GetPropInfo(font, "size")), 0);
  EXPECT_EQ(Platform::GetOrdProp(c, *Platform::GetPropInfo(c, "width")), 0);
  EXPECT_EQ(Find("edit1"), nullptr);
}

TEST_F(QtControlsTest, AControlFromElsewhereHasNoWidget) {
  // A control from the headless implementation shares the interface but has no QObject behind it.
  // Both look-ups must recognise their own adapters instead of casting whatever they are given.
  Headless::TWinControl stranger;
  EXPECT_EQ(TQtComponents::WidgetOf(&stranger), nullptr);
  EXPECT_EQ(TQtComponents::ObjectOf(&stranger), nullptr);
  EXPECT_EQ(TQtComponents::WidgetOf(nullptr), nullptr);
}

}  // namespace

#include "qt_backend_controls_test.moc"
