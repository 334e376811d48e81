// Variants, the ordinal conversion every backend writes through, the font's published
// properties and the headless property registry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "headless/Controls.h"
#include "platform/Font.h"
#include "platform/TypInfo.h"
#include "platform/Variant.h"

namespace {

using Platform::EPropertyError;
using Platform::EVariantTypeCastError;
using Platform::TTypeInfo;
using Platform::TTypeKind;
using Platform::Variant;

// Wraps a literal as a String variant, so the tests exercise the parsing of text. The cast errors
// quote this type as (String).
Variant T(const char* s) {
  return Variant::FromText(s);
}
Variant I(int64_t v) {
  return Variant::FromInteger(v);
}

// The lowest int64_t has no positive counterpart, so producing its digits by negating it first
// would overflow. The empty variant gives empty text rather than an error.
TEST(VariantTest, ToTextNeverFails) {
  struct Case {
    Variant value;
    std::string text;
  } cases[] = {
      {Variant(), ""},
      {T("abc"), "abc"},
      {I(-42), "-42"},
      {I(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {Variant::FromBoolean(true), "True"},
      {Variant::FromBoolean(false), "False"},
      {Variant::FromDouble(1.5), "1.5"},
      {Variant::FromDouble(0.1), "0.1"},  // shortest text that reads back
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.ToText(), c.text) << c.text;
}

// Text is trimmed and may be hexadecimal with either prefix: $1F is 1 * 16 + 15 = 31. Halves go to
// the even neighbour, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2; truncating would break the
// second and rounding halves up the first. An empty variant counts as 0, unlike empty text, which
// the next test expects to fail.
TEST(VariantTest, NumericAndBooleanConversions) {
  struct Case {
    Variant value;
    int64_t integer;
  } ints[] = {
      {T(" 12 "), 12},
      {T("-7"), -7},
      {T("$1F"), 31},
      {T("0x10"), 16},
      {T("2.5"), 2},
      {T("3.5"), 4},
      {I(9), 9},
      {Variant::FromDouble(-2.5), -2},
      {Variant(), 0},
      {Variant::FromBoolean(true), 1},
      {T("-9223372036854775808"), std::numeric_limits<int64_t>::min()},
  };
  for (const Case& c : ints) EXPECT_EQ(c.value.ToInteger(), c.integer) << c.value.ToText();

  // Text becomes a Boolean either as a word, in any case and with blanks around it, or as a
  // number. Any number but zero is true, so 2 and -1 count as well as 1.
  EXPECT_TRUE(T("true").ToBoolean());
  EXPECT_FALSE(T(" FALSE ").ToBoolean());
  EXPECT_FALSE(T("0").ToBoolean());
  EXPECT_TRUE(T("2").ToBoolean());
  EXPECT_TRUE(I(-1).ToBoolean());
  EXPECT_DOUBLE_EQ(T("1e3").ToDouble(), 1000.0);
  EXPECT_DOUBLE_EQ(T("$10").ToDouble(), 16.0);
  EXPECT_DOUBLE_EQ(I(3).ToDouble(), 3.0);
}

TEST(VariantTest, FailedConversionsRaiseTheCastError) {
  try {
    T("abc").ToInteger();
    // EXPECT_THROW sees the type of an exception but not its message, hence the handler. Without
    // this line a conversion that returned a value would skip the handler and the check would
    // pass.
    FAIL() << "no error";
  } catch (const EVariantTypeCastError& e) {
    EXPECT_STREQ(e.what(), "Could not convert variant of type (String) into type (Integer)");
  }
  // Text is refused as a whole instead of yielding the part that could be read, as with 12abc or a
  // hexadecimal prefix without digits. 9223372036854775808 is one above the largest int64_t, while
  // 1e300, inf and nan are floating-point values that no int64_t can hold.
  const char* notIntegers[] = {
      "", " ", "12abc", "1.2.3", "--1", "+-1", "$", "0x", "9223372036854775808", "1e300", "inf", "nan"};
  for (const char* s : notIntegers) EXPECT_THROW(T(s).ToInteger(), EVariantTypeCastError) << s;
  // Casting a NaN or an out-of-range double to an integer is undefined in C++, so the range has to
  // be checked before the cast. The largest int64_t is about 9.22e18, which puts 1e19 outside.
  EXPECT_THROW(Variant::FromDouble(std::nan("")).ToInteger(), EVariantTypeCastError);
  EXPECT_THROW(Variant::FromDouble(1e19).ToInteger(), EVariantTypeCastError);
  EXPECT_THROW(T("yes").ToBoolean(), EVariantTypeCastError);
  EXPECT_THROW(T("").ToBoolean(), EVariantTypeCastError);
  // A comma does not end the number at 1; it makes the whole text invalid.
  EXPECT_THROW(T("1,5").ToDouble(), EVariantTypeCastError);
  try {
    T("maybe").ToBoolean();
  } catch (const EVariantTypeCastError& e) {
    EXPECT_STREQ(e.what(), "Could not convert variant of type (String) into type (Boolean)");
  }
}

TEST(VariantToOrdinalTest, Accepted) {
  const TTypeInfo& integer = Platform::TypeInfoInteger();
  const TTypeInfo& chr = Platform::TypeInfoChar();
  const TTypeInfo& boolean = Platform::TypeInfoBoolean();
  const TTypeInfo& align = Headless::TypeInfoAlignment();
  const TTypeInfo& styles = Platform::TypeInfoFontStyles();
  // The target type decides how a value is read: the integer 5 becomes 1 as a Boolean and stays
  // mask 5 as font styles. A set has one bit per element, placed at the element's ordinal: fsBold
  // 1, fsItalic 2, fsUnderline 4, fsStrikeOut 8. So fsBold with fsStrikeOut is 1 + 8 = 9.
  struct Case {
    const char* name;
    Variant value;
    const TTypeInfo& type;
    int64_t ordinal;
  } cases[] = {
      {"integer text", T("12"), integer, 12},
      {"integer min", T("-2147483648"), integer, -2147483648LL},
      {"unsigned 32-bit colour", I(0xFFFFFFFFLL), integer, 0xFFFFFFFFLL},
      {"char text", T("A"), chr, 65},
      {"char high byte", T("\xE9"), chr, 0xE9},
      {"char code", I(200), chr, 200},
      {"boolean name", T("true"), boolean, 1},
      {"boolean 0", T("0"), boolean, 0},
      {"boolean 1", T("1"), boolean, 1},
      {"boolean integer", I(5), boolean, 1},
      {"boolean variant", Variant::FromBoolean(true), boolean, 1},
      {"enum name any case", T(" TACENTER "), align, 2},
      {"enum ordinal text", T("1"), align, 1},
      {"enum ordinal", I(2), align, 2},
      {"set bracketed", T("[fsBold,fsItalic]"), styles, 3},
      {"set bare with blanks", T(" fsBold , fsStrikeOut "), styles, 9},
      {"set empty parts", T("fsItalic,,"), styles, 2},
      {"set empty", T(""), styles, 0},
      {"set empty brackets", T("[]"), styles, 0},
      {"set mask", I(5), styles, 5},
  };
  for (const Case& c : cases) {
    // No row expects -1, so a conversion that throws also fails the comparison and cannot pass on
    // a leftover value.
    int64_t got = -1;
    EXPECT_NO_THROW(got = Platform::VariantToOrdinal(c.value, c.type)) << c.name;
    EXPECT_EQ(got, c.ordinal) << c.name;
  }
}

TEST(VariantToOrdinalTest, Refused) {
  const TTypeInfo& integer = Platform::TypeInfoInteger();
  const TTypeInfo& chr = Platform::TypeInfoChar();
  const TTypeInfo& boolean = Platform::TypeInfoBoolean();
  const TTypeInfo& align = Headless::TypeInfoAlignment();
  const TTypeInfo& styles = Platform::TypeInfoFontStyles();
  // Several rows sit just past a limit. Integers may use the signed or the unsigned 32-bit range,
  // together -2147483648 to 4294967295. A character code must fit one byte, TAlignment ends at
  // ordinal 2, and the four font styles use bits 1 to 8, so 16 names no element. A Boolean variant
  // is not taken as ordinal 1 for an enumeration or a set.
  struct Case {
    const char* name;
    Variant value;
    const TTypeInfo& type;
  } cases[] = {
      {"integer word", T("abc"), integer},
      {"integer past 32 bits", I(4294967296LL), integer},
      {"integer below 32 bits", T("-2147483649"), integer},
      {"char two", T("AB"), chr},
      {"char none", T(""), chr},
      {"char code too big", I(256), chr},
      {"boolean word", T("yes"), boolean},
      {"boolean empty", Variant(), boolean},
      {"enum unknown", T("taMiddle"), align},
      {"enum ordinal past end", I(3), align},
      {"enum negative", T("-1"), align},
      {"enum from boolean", Variant::FromBoolean(true), align},
      {"set unknown element", T("fsBold,fsHeavy"), styles},
      {"set half bracket", T("[fsBold"), styles},
      {"set mask past elements", I(16), styles},
      {"set negative mask", I(-1), styles},
      {"set from boolean", Variant::FromBoolean(true), styles},
      {"string kind", T("x"), Platform::TypeInfoString()},
      {"float kind", T("1"), Platform::TypeInfoDouble()},
  };
  for (const Case& c : cases)
    EXPECT_THROW(Platform::VariantToOrdinal(c.value, c.type), EVariantTypeCastError) << c.name;
  // The table above already proves that taMiddle is refused. This repeats the call to read the
  // message, which names the published type rather than a general kind.
  try {
    Platform::VariantToOrdinal(T("taMiddle"), align);
  } catch (const EVariantTypeCastError& e) {
    EXPECT_STREQ(e.what(), "Could not convert variant of type (String) into type (TAlignment)");
  }
}

TEST(EnumNamesTest, LookUpBothWays) {
  const TTypeInfo* style = &Platform::TypeInfoFontStyle();
  // Lookup ignores case but needs the whole name with its prefix, so bold finds nothing. Failure
  // is -1, which cannot be mistaken for an element because the ordinals start at 0, and a null
  // type gets the same answer.
  EXPECT_EQ(Platform::GetEnumValue(style, "FSITALIC"), 1);
  EXPECT_EQ(Platform::GetEnumValue(style, "fsStrikeOut"), 3);
  EXPECT_EQ(Platform::GetEnumValue(style, "bold"), -1);
  EXPECT_EQ(Platform::GetEnumValue(style, ""), -1);
  EXPECT_EQ(Platform::GetEnumValue(&Platform::TypeInfoFontStyles(), "fsBold"),
            -1);  // a set is not an enumeration
  EXPECT_EQ(Platform::GetEnumValue(nullptr, "fsBold"), -1);
  EXPECT_EQ(Platform::GetEnumName(style, 0), "fsBold");
  EXPECT_EQ(Platform::GetEnumName(&Platform::TypeInfoBoolean(), 1), "True");
  EXPECT_EQ(Platform::GetEnumName(style, 9), "9");  // never another element's name
}

TEST(FontPropsTest, PublishesNameSizeColorStyle) {
  Platform::TFont font;
  const Platform::TPropInfo* style = Platform::GetPropInfo(&font, "STYLE");
  // An ASSERT rather than an EXPECT, because the next lines dereference the pointer.
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(Platform::PropKind(*style), TTypeKind::tkSet);
  // The descriptor of a set leads to the enumeration of its elements through CompType. The
  // comparison is by address, so it holds only while TypeInfoFontStyle hands out one shared
  // descriptor.
  EXPECT_EQ(Platform::GetTypeData(style->PropType)->CompType, &Platform::TypeInfoFontStyle());
  EXPECT_EQ(Platform::PropKind(*Platform::GetPropInfo(&font, "name")), TTypeKind::tkString);
  EXPECT_EQ(Platform::PropKind(*Platform::GetPropInfo(&font, "Size")), TTypeKind::tkInteger);
  EXPECT_EQ(Platform::PropKind(*Platform::GetPropInfo(&font, "color")), TTypeKind::tkInteger);
  EXPECT_EQ(Platform::GetPropInfo(&font, "Pitch"), nullptr);
  EXPECT_EQ(Platform::GetObjectProp(&font, "name"), nullptr);

  // The type of the property steers the conversion: the text 14 arrives as the integer 14, and the
  // bracketed list as the mask 1 + 4 = 5.
  Platform::SetPropValue(&font, "name", T("Courier New"));
  Platform::SetPropValue(&font, "size", T("14"));
  Platform::SetPropValue(&font, "color", I(0x00FF8040));
  Platform::SetPropValue(&font, "style", T("[fsBold,fsUnderline]"));
  EXPECT_EQ(font.GetName(), "Courier New");
  EXPECT_EQ(font.GetSize(), 14);
  EXPECT_EQ(font.GetColor(), 0x00FF8040u);
  EXPECT_EQ(font.GetStyle(), (Platform::TFontStyles{Platform::fsBold, Platform::fsUnderline}));
  // The last argument chooses the form of a set: true gives the element names, without the
  // brackets accepted on writing, and false gives the mask.
  EXPECT_EQ(Platform::GetPropValue(&font, "style", true).ToText(), "fsBold,fsUnderline");
  EXPECT_EQ(Platform::GetPropValue(&font, "style", false).ToInteger(), 5);
  EXPECT_EQ(Platform::GetPropValue(&font, "size", true).ToInteger(), 14);
  EXPECT_EQ(Platform::GetOrdProp(&font, *style), 5);

  // A value that does not convert changes nothing.
  EXPECT_THROW(Platform::SetPropValue(&font, "size", T("big")), EVariantTypeCastError);
  // fsBold would be valid alone, but the list has to convert completely before the font is
  // touched. Applying the elements one by one would leave mask 1 here instead of 5.
  EXPECT_THROW(Platform::SetPropValue(&font, "style", T("fsBold,fsHeavy")), EVariantTypeCastError);
  EXPECT_EQ(font.GetSize(), 14);
  EXPECT_EQ(font.GetStyle().Mask(), 5);
  // An unpublished name, or an ordinal read of a string property, raises EPropertyError. That
  // keeps misuse of a property apart from a value that does not convert.
  EXPECT_THROW(Platform::SetPropValue(&font, "weight", T("1")), EPropertyError);
  EXPECT_THROW(Platform::GetOrdProp(&font, *Platform::GetPropInfo(&font, "name")), EPropertyError);

  // A stranger's description is refused rather than read as one of ours.
  Headless::TEdit edit;
  EXPECT_THROW(font.GetOrdPropValue(*Platform::GetPropInfo(&edit, "Width")), EPropertyError);
}

TEST(HeadlessRegistryTest, EveryKindOnTheSampleControls) {
  Headless::TSampleForm f;
  // The case of the names varies because the lookup has to ignore it. The form publishes its
  // components as object properties under their component names, which is how edit1 is found.
  struct Case {
    Platform::TPersistent* instance;
    const char* name;
    TTypeKind kind;
  } cases[] = {
      {&f.Edit, "passwordchar", TTypeKind::tkChar},
      {&f.Edit, "ANCHORS", TTypeKind::tkSet},
      {&f.Edit, "Font", TTypeKind::tkClass},
      {&f.Edit, "left", TTypeKind::tkInteger},
      {&f.Edit, "Tag", TTypeKind::tkInteger},
      {&f.Edit, "Text", TTypeKind::tkString},
      {&f.Edit, "ReadOnly", TTypeKind::tkEnumeration},
      {&f.Edit, "Alignment", TTypeKind::tkEnumeration},
      {&f.Edit, "DoubleBuffered", TTypeKind::tkEnumeration},
      {&f.Button, "Caption", TTypeKind::tkString},
      {&f.CheckBox, "State", TTypeKind::tkEnumeration},
      {&f.Label, "caption", TTypeKind::tkString},
      {&f.Label, "Font", TTypeKind::tkClass},
      {&f.Timer, "Interval", TTypeKind::tkInteger},
      {&f.Timer, "name", TTypeKind::tkString},
      {&f.Form, "edit1", TTypeKind::tkClass},
  };
  for (const Case& c : cases) {
    const Platform::TPropInfo* info = Platform::GetPropInfo(c.instance, c.name);
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(Platform::PropKind(*info), c.kind) << c.name;
  }
  EXPECT_EQ(Platform::GetPropInfo(&f.Label, "DoubleBuffered"), nullptr);  // not windowed
  EXPECT_EQ(Platform::GetPropInfo(&f.Timer, "Left"), nullptr);
  EXPECT_EQ(Platform::GetPropInfo(&f.Edit, ""), nullptr);
  EXPECT_EQ(Platform::GetPropInfo(nullptr, "Left"), nullptr);

  // An object property yields the address of the nested object, not of a copy, so changes made
  // through the result reach the control's own font. A property of another kind gives null instead
  // of an error.
  EXPECT_EQ(Platform::GetObjectProp(&f.Edit, "font"), &f.Edit.Font);
  EXPECT_EQ(Platform::GetObjectProp(&f.Edit, "text"), nullptr);
  EXPECT_EQ(Platform::GetObjectProp(&f.Form, "BUTTON1"), &f.Button);
}

TEST(HeadlessRegistryTest, WritesAreHeldToTheirType) {
  Headless::TSampleForm f;
  const auto* state = Platform::GetPropInfo(&f.CheckBox, "State");
  // Ordinals that are too large are treated by kind. An enumeration refuses them: State ends at 2,
  // so 3 raises an error and the old value stays. A set and a character keep the bits they can
  // hold: 0xFF is cut to the four anchor bits, 0x0F, and 0x12A to its low byte, 0x2A, the
  // asterisk.
  EXPECT_THROW(Platform::SetOrdProp(&f.CheckBox, *state, 3), EPropertyError);
  EXPECT_EQ(f.CheckBox.State, Headless::cbUnchecked);
  Platform::SetOrdProp(&f.Edit, *Platform::GetPropInfo(&f.Edit, "Anchors"), 0xFF);
  EXPECT_EQ(f.Edit.Anchors, 0x0Fu);
  Platform::SetOrdProp(&f.Edit, *Platform::GetPropInfo(&f.Edit, "PasswordChar"), 0x12A);
  EXPECT_EQ(f.Edit.PasswordChar, '*');
  Platform::SetPropValue(&f.Edit, "Width", T("-5"));
  EXPECT_EQ(f.Edit.Width, 0);  // a window is never narrower than nothing
  // An object property is not written from a variant.
  EXPECT_THROW(Platform::SetPropValue(&f.Edit, "Font", T("Arial")), EVariantTypeCastError);
  EXPECT_THROW(Platform::SetPropValue(&f.Form, "Edit1", T("x")), EVariantTypeCastError);
  // Checked and State move together.
  Platform::SetPropValue(&f.CheckBox, "checked", T("True"));
  EXPECT_EQ(f.CheckBox.State, Headless::cbChecked);
  // cbGrayed has ordinal 2 but counts as not checked, so Checked cannot be derived by testing
  // State for non-zero.
  Platform::SetPropValue(&f.CheckBox, "state", T("cbGrayed"));
  EXPECT_FALSE(f.CheckBox.Checked);
  EXPECT_EQ(Platform::GetPropValue(&f.CheckBox, "checked", false), Variant::FromBoolean(false));
  EXPECT_EQ(Platform::GetPropValue(&f.CheckBox, "state", false).ToInteger(), 2);
  // The asterisk is the one left by the 0x12A write above, so both reads depend on that step. With
  // true the character comes back as text, with false as its code, 42.
  EXPECT_EQ(Platform::GetPropValue(&f.Edit, "passwordchar", true).ToText(), "*");
  EXPECT_EQ(Platform::GetPropValue(&f.Edit, "passwordchar", false).ToInteger(), '*');
}

TEST(HeadlessFormTest, FindsComponentsWithoutRegardToCase) {
  Headless::TSampleForm f;
  EXPECT_EQ(f.Form.FindComponent("EDIT1"), &f.Edit);
  EXPECT_EQ(f.Form.FindComponent("checkbox1"), &f.CheckBox);
  // The whole name has to match; the leading part of Edit1 is not enough.
  EXPECT_EQ(f.Form.FindComponent("Edit"), nullptr);
  EXPECT_EQ(f.Form.FindComponent(""), nullptr);
  f.Form.Add<Headless::TEdit>("");  // unnamed: never found, not even by the empty name
  EXPECT_EQ(f.Form.FindComponent(""), nullptr);
  EXPECT_EQ(Platform::GetPropInfo(&f.Form, ""), nullptr);

  // The As functions answer null when the component is not of that kind: the timer is no control,
  // and the label is a control but not a windowed one.
  EXPECT_EQ(f.Timer.AsControl(), nullptr);
  EXPECT_EQ(f.Label.AsControl(), &f.Label);
  EXPECT_EQ(f.Label.AsWinControl(), nullptr);
  EXPECT_EQ(f.Edit.AsWinControl(), &f.Edit);
  // The count takes in the unnamed edit added above, so valid indexes run from 0 to 5 and 6 is the
  // first one refused.
  EXPECT_EQ(f.Form.ComponentCount(), 6);
  EXPECT_THROW(f.Form.GetComponent(6), Platform::EListError);

  // A renamed component is found, and published, under its new name only.
  Platform::SetPropValue(&f.Edit, "Name", T("Street"));
  EXPECT_EQ(f.Form.FindComponent("edit1"), nullptr);
  EXPECT_EQ(f.Form.FindComponent("STREET"), &f.Edit);
  const Platform::TPropInfo* info = Platform::GetPropInfo(&f.Form, "street");
  ASSERT_NE(info, nullptr);
  // The published name keeps the spelling given on renaming, not the one used for the lookup.
  EXPECT_EQ(info->Name, "Street");
  EXPECT_EQ(Platform::GetPropInfo(&f.Form, "Edit1"), nullptr);
}

}  // namespace
