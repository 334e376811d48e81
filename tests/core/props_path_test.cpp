// Setting published properties by dotted path and reading them back as text.
#include <gtest/gtest.h>

#include <string>

#include "headless/Controls.h"
#include "layout/VCLControl.h"

namespace {

using Platform::EVariantTypeCastError;
using Platform::Variant;
using Quire::GetPropertyText;
using Quire::SetPropertyPath;

// Makes a variant that holds text. The kind matters below: a set property takes text and ignores
// integers.
Variant T(const std::string& s) {
  return Variant::FromText(s);
}

// Every published value of every sample component, fonts included, as one text: equal dumps
// before and after mean that nothing at all was changed.
std::string Dump(Headless::TSampleForm& f) {
  // Runs parallel to the instances array below: entry i of one describes entry i of the other, so
  // both lists and the loop bound of 5 must change together.
  const Headless::TPropClass* classes[] = {&f.Edit.PropClass(), &f.Button.PropClass(),
                                           &f.CheckBox.PropClass(), &f.Label.PropClass(),
                                           &f.Timer.PropClass()};
  Platform::TPersistent* instances[] = {&f.Edit, &f.Button, &f.CheckBox, &f.Label, &f.Timer};
  std::string out;
  for (int i = 0; i < 5; ++i) {
    for (const Platform::TPropInfo& info : classes[i]->Props()) {
      out += info.Name + "=";
      // An object property has no text of its own, so its parts are listed instead. The code takes
      // each such object to be a font; a property of another class would need its own names here.
      if (Platform::PropKind(info) == Platform::TTypeKind::tkClass) {
        Platform::TPersistent* font = Platform::GetObjectProp(instances[i], info.Name);
        for (const char* name : {"Name", "Size", "Color", "Style"}) out += GetPropertyText(font, name) + "/";
      } else {
        out += GetPropertyText(instances[i], info.Name);
      }
      out += ";";
    }
    out += "\n";
  }
  return out;
}

class PropertyPathTest : public testing::Test {
 protected:
  // Googletest builds a new fixture for each test, so changes to these controls don't carry over
  // from one test to the next.
  Headless::TSampleForm f;
};

TEST_F(PropertyPathTest, PathDescendsIntoObjects) {
  const std::string text = f.Edit.Text;
  // Each part before a dot is looked up as an object property, and the last part is set on the
  // object reached. Names are matched without regard to case.
  SetPropertyPath(&f.Edit, "font.name", T("Courier New"));
  EXPECT_EQ(f.Edit.Font.GetName(), "Courier New");
  EXPECT_EQ(f.Edit.Text, text);  // the control's own properties are untouched
  // Each control has a font of its own; a shared one would show the new name here too.
  EXPECT_EQ(f.Button.Font.GetName(), "Arial");

  SetPropertyPath(&f.Edit, "FONT.Size", T("14"));
  // The value may arrive as text or as an integer; the size above is converted from "14", while
  // this colour is already a number.
  SetPropertyPath(&f.Edit, "font.color", Variant::FromInteger(0x123456));
  SetPropertyPath(&f.Edit, "font.style", T("fsBold,fsItalic"));
  EXPECT_EQ(f.Edit.Font.GetSize(), 14);
  EXPECT_EQ(f.Edit.Font.GetColor(), 0x123456u);
  EXPECT_EQ(f.Edit.Font.GetStyle(), (Platform::TFontStyles{Platform::fsBold, Platform::fsItalic}));

  // Two dots: the form publishes its components, each its font.
  SetPropertyPath(&f.Form, "button1.font.name", T("Times"));
  // Here the first part is the name of a component on the form, which is then treated like an
  // object property.
  SetPropertyPath(&f.Form, "CheckBox1.Caption", T("Agree"));
  EXPECT_EQ(f.Button.Font.GetName(), "Times");
  EXPECT_EQ(f.CheckBox.Caption, "Agree");
}

TEST_F(PropertyPathTest, PathsThatNameNothingChangeNothing) {
  // Gives the text a known value other than X, so that a path wrongly taken as "text" would show
  // up in the dump.
  SetPropertyPath(&f.Edit, "text", T("kept"));
  const std::string before = Dump(f);
  // The groups are empty parts, unknown names, a step into a value that isn't an object (text,
  // width, a set), names of components that only the form publishes, and blanks, which aren't
  // trimmed from a part.
  const char* paths[] = {
      "",
      ".",
      "..",
      ".text",
      "text.",
      "font.",
      ".font.name",
      "font..name",
      "font.name.",
      "bogus",
      "font.bogus",
      "bogus.name",
      "text.name",
      "width.name",
      "anchors.akLeft",
      "Edit1",
      "edit1.text",
      "font.name.x",
      "Font.Style.fsBold",
      " text",
      "text ",
      "font . name",
  };
  // The dump is compared after every path, so a failure names the path that caused it.
  for (const char* path : paths) {
    EXPECT_NO_THROW(SetPropertyPath(&f.Edit, path, T("X"))) << path;
    EXPECT_EQ(Dump(f), before) << path;
  }
  // The same rules from the form's side: an unknown component, a timer, which has no font, and
  // empty parts around a component that does exist.
  for (const char* path :
       {"Edit9.text", "Timer1.Font.Name", "Timer1.Interval.x", "Edit1..Text", ".Edit1.Text"}) {
    EXPECT_NO_THROW(SetPropertyPath(&f.Form, path, T("X"))) << path;
    EXPECT_EQ(Dump(f), before) << path;
  }
  // Without an object there is nothing to set, and that too is passed over without an error, with
  // or without a dot.
  EXPECT_NO_THROW(SetPropertyPath(nullptr, "text", T("X")));
  EXPECT_NO_THROW(SetPropertyPath(nullptr, "font.name", T("X")));
  // A rest past 32000 characters is cut there, so the far end of the path is never reached.
  SetPropertyPath(&f.Edit, "font." + std::string(32000, ' ') + "name", T("Far"));
  EXPECT_EQ(Dump(f), before);
}

TEST_F(PropertyPathTest, CharacterTakesTheFirstCharacterOrCodeZero) {
  // Only the first character is used and the rest of the text is dropped without an error.
  SetPropertyPath(&f.Edit, "passwordchar", T("*#?"));
  EXPECT_EQ(f.Edit.PasswordChar, '*');
  SetPropertyPath(&f.Edit, "PasswordChar", T("\xB7"));
  // The cast is needed because char may be signed, in which case B7 would compare as a negative
  // number.
  EXPECT_EQ(static_cast<unsigned char>(f.Edit.PasswordChar), 0xB7);
  SetPropertyPath(&f.Edit, "passwordchar", T(""));
  EXPECT_EQ(f.Edit.PasswordChar, '\0');
  SetPropertyPath(&f.Edit, "passwordchar", Variant::FromInteger(42));  // its text: "42"
  EXPECT_EQ(f.Edit.PasswordChar, '4');
  EXPECT_EQ(GetPropertyText(&f.Edit, "passwordchar"), "4");
}

TEST_F(PropertyPathTest, SetTexts) {
  using Headless::AnchorBit;
  // One bit for each anchor, so the expected sets below can be put together with a bitwise or.
  const uint32_t L = AnchorBit(Headless::akLeft), Tp = AnchorBit(Headless::akTop),
                 R = AnchorBit(Headless::akRight), B = AnchorBit(Headless::akBottom);
  // No accepted text in the table yields this mask, so finding it afterwards shows that the text
  // was refused.
  const uint32_t start = R;  // each case starts from [akRight]
  struct Case {
    const char* text;
    // The set expected afterwards. Elements are separated by commas, blanks and line ends around
    // them are trimmed, and empty pieces are skipped, so ",," clears the set. Refusal is all or
    // nothing: in "akLeft,akMiddle" the valid first name isn't applied either.
    uint32_t mask;
  } cases[] = {
      {"akLeft", L},
      {" akLeft , , akBottom ", L | B},
      {"akLeft,akTop,", L | Tp},
      {",akTop", Tp},
      {"\takBottom\r\n", B},
      {"AKLEFT,aktop", L | Tp},  // element names are matched without regard to case
      {"akLeft,akLeft", L},
      {"", 0},
      {"  ", 0},
      {",,", 0},
      {"[akLeft,akTop]", start},  // brackets are not part of the accepted form
      {"[akLeft]", start},
      {"[]", start},
      {"akLeft,akMiddle", start},  // one unknown name leaves the set alone
      {"akMiddle,akLeft", start},
      {"akLeft akTop", start},
      {"0", start},
  };
  for (const Case& c : cases) {
    // The reset is needed for each row, since an accepted text would otherwise be the starting
    // point of the next.
    f.Edit.Anchors = start;
    // A bad set text is ignored, unlike a bad number or enumeration name, which raises.
    EXPECT_NO_THROW(SetPropertyPath(&f.Edit, "anchors", T(c.text))) << c.text;
    EXPECT_EQ(f.Edit.Anchors, c.mask) << c.text;
  }
  // Only text is read as a set: an integer, even a valid mask, changes nothing.
  f.Edit.Anchors = start;
  SetPropertyPath(&f.Edit, "anchors", Variant::FromInteger(L | Tp));
  SetPropertyPath(&f.Edit, "anchors", Variant::FromBoolean(true));
  SetPropertyPath(&f.Edit, "anchors", Variant());
  EXPECT_EQ(f.Edit.Anchors, start);
}

TEST_F(PropertyPathTest, GetPropertyTextOfASetRoundTrips) {
  f.Edit.Anchors = Headless::AnchorBit(Headless::akLeft) | Headless::AnchorBit(Headless::akRight);
  // Names are joined by commas without blanks or brackets, which is the form SetPropertyPath
  // accepts.
  EXPECT_EQ(GetPropertyText(&f.Edit, "ANCHORS"), "akLeft,akRight");
  f.Edit.Anchors = 0;
  EXPECT_EQ(GetPropertyText(&f.Edit, "anchors"), "");
  // Every mask: the text read from one control sets the same mask on another.
  for (uint32_t mask = 0; mask < 16; ++mask) {
    f.Edit.Anchors = mask;
    // Starts the button from the opposite of the wanted set, for example 1010 when 0101 is wanted.
    // Every bit has to change, so a call that did nothing would fail for each of the 16 masks.
    f.Button.Anchors = ~mask & 0x0F;
    SetPropertyPath(&f.Button, "anchors", T(GetPropertyText(&f.Edit, "anchors")));
    EXPECT_EQ(f.Button.Anchors, mask) << GetPropertyText(&f.Edit, "anchors");
  }
  // The font's style, as the builder copies it into a control.
  Platform::TFont font;
  font.SetStyle({Platform::fsItalic, Platform::fsStrikeOut});
  // Read straight from a font object, where the name has no dot, and then written through a
  // control with one.
  const std::string style = GetPropertyText(&font, "style");
  EXPECT_EQ(style, "fsItalic,fsStrikeOut");
  SetPropertyPath(&f.Label, "font.style", T(style));
  EXPECT_EQ(f.Label.Font.GetStyle(), font.GetStyle());
}

TEST_F(PropertyPathTest, GetPropertyTextOfOtherKinds) {
  f.Edit.Text = "abc";
  f.Edit.Alignment = Headless::taCenter;
  f.Edit.ReadOnly = true;
  f.Edit.Left = -3;
  // Text comes back as it is, an enumeration as the name of its value, a Boolean as True and a
  // number in decimal.
  EXPECT_EQ(GetPropertyText(&f.Edit, "text"), "abc");
  EXPECT_EQ(GetPropertyText(&f.Edit, "alignment"), "taCenter");
  EXPECT_EQ(GetPropertyText(&f.Edit, "readonly"), "True");
  EXPECT_EQ(GetPropertyText(&f.Edit, "left"), "-3");
  // The password character was never set here, and it reads as an empty text and not as a string
  // holding a zero byte.
  EXPECT_EQ(GetPropertyText(&f.Edit, "passwordchar"), "");
  // An unknown name and a null object both give an empty text, so a caller can't tell them from an
  // empty property.
  EXPECT_EQ(GetPropertyText(&f.Edit, "nothing"), "");
  EXPECT_EQ(GetPropertyText(nullptr, "text"), "");
}

TEST_F(PropertyPathTest, FailedConversionRaisesAndChangesNothing) {
  const std::string before = Dump(f);
  struct Case {
    // A pointer to the common base, so that controls, the timer and the form fit into one table.
    Platform::TPersistent* instance;
    const char* path;
    const char* value;
  } cases[] = {
      {&f.Edit, "width", "wide"},
      {&f.Edit, "Left", "1e99"},
      {&f.Edit, "readonly", "maybe"},
      {&f.Edit, "alignment", "taMiddle"},
      {&f.Edit, "alignment", "3"},
      {&f.Edit, "font.size", "x"},
      {&f.Edit, "font", "Arial"},
      {&f.CheckBox, "state", "cbOn"},
      {&f.Timer, "interval", ""},
      {&f.Form, "Label1.Visible", "often"},
      {&f.Button, "ModalResult", "4294967296"},
  };
  // Here the path is right and the value is wrong, which raises, while a wrong path is passed over
  // in silence. The value 4294967296 is 2 to the power of 32, which would become 0 if it were cut
  // to 32 bits. An empty text isn't taken as zero, "3" isn't accepted for an enumeration, and a
  // font can't be set from a name alone.
  for (const Case& c : cases) {
    EXPECT_THROW(SetPropertyPath(c.instance, c.path, T(c.value)), EVariantTypeCastError)
        << c.path << "=" << c.value;
    // Checked after each row, so the conversion has to fail before anything is stored.
    EXPECT_EQ(Dump(f), before) << c.path << "=" << c.value;
  }
}

}  // namespace
