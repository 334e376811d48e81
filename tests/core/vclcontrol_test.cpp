// The embedded-control element: its size, the PROP tag, and placing controls after layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "headless/Controls.h"
#include "layout/Group.h"
#include "layout/VCLControl.h"

namespace {

using Platform::ControlStyleBit;
using Platform::csOpaque;
using Quire::CreateElement;
using Quire::CreateRootElement;
using Quire::THTMLGroup;
using Quire::THTMLVCLControl;

// The strings are handed over raw, quotes included, and in the order listed;
// SetParamReadsNameAndValueOnly depends on that order when a key is repeated.
Parser::THTMLParams Params(std::initializer_list<const char*> attributes) {
  Parser::THTMLParams params;
  for (const char* a : attributes) params.Add(a);
  return params;
}

// Reads a dotted path back as text.
std::string Read(Platform::TPersistent* instance, std::string path) {
  // Each pass steps into the object named before the first dot and cuts that part off. "Font.Name"
  // takes one pass: instance becomes the Font object and path becomes "Name". A path without a dot
  // skips the loop. path is taken by value because it is consumed here.
  for (size_t dot; (dot = path.find('.')) != std::string::npos; path.erase(0, dot + 1))
    instance = Platform::GetObjectProp(instance, path.substr(0, dot));
  return Quire::GetPropertyText(instance, path);
}

class ControlElementTest : public testing::Test {
 protected:
  // Adds a new element under root on every call, so several elements may refer to the same
  // control. A null control is allowed and stands for an element whose control was not found.
  THTMLVCLControl& Embed(Platform::TControl* control) {
    THTMLVCLControl* element = CreateElement<THTMLVCLControl>(*root);
    element->Control = control;
    return *element;
  }
  // Declared before root so that it is destroyed after it: the elements under root point at
  // controls that live in this form.
  Headless::TSampleForm f;
  std::unique_ptr<THTMLGroup> root = CreateRootElement<THTMLGroup>();
};

TEST_F(ControlElementTest, SizeComesFromTheControl) {
  THTMLVCLControl& none = Embed(nullptr);
  none.CalcActualSize({500, 500});
  EXPECT_EQ(none.Extent, (Platform::TPoint{0, 0}));
  THTMLVCLControl& edit = Embed(&f.Edit);
  edit.CalcActualSize({10, 10});  // the available size does not matter
  EXPECT_EQ(edit.Extent, (Platform::TPoint{121, 21}));
  // The element without a control still counts as a child of root.
  EXPECT_EQ(root->GetElementCount(), 2);
}

TEST_F(ControlElementTest, SetParamReachesEveryKind) {
  struct Case {
    Platform::TControl* control;
    const char* name;
    const char* value;
    // This is the property's own spelling, not the input's: "$20" comes back as "32", "1" as
    // "True" and "tacenter" as "taCenter".
    const char* expect;  // read back through the same path
  } cases[] = {
      {&f.Edit, "NAME=text", "VALUE=\"Hello World\"", "Hello World"},  // the value's case and blanks kept
      {&f.Edit, "NAME=PasswordChar", "VALUE=*x", "*"},
      {&f.Edit, "NAME=anchors", "VALUE=\" akRight , , akBottom \"", "akRight,akBottom"},
      {&f.Edit, "NAME=Font.Name", "VALUE='Courier New'", "Courier New"},
      {&f.Edit, "NAME=font.style", "VALUE=fsUnderline", "fsUnderline"},
      {&f.Edit, "NAME=font.size", "VALUE=14", "14"},
      {&f.Edit, "NAME=maxlength", "VALUE=$20", "32"},
      {&f.Edit, "NAME=readonly", "VALUE=TRUE", "True"},
      {&f.Edit, "NAME=alignment", "VALUE=tacenter", "taCenter"},
      {&f.Edit, "NAME=tag", "VALUE=-9", "-9"},
      {&f.Button, "NAME=caption", "VALUE=&OK", "&OK"},
      {&f.Button, "NAME=default", "VALUE=1", "True"},
      {&f.CheckBox, "NAME=state", "VALUE=cbGrayed", "cbGrayed"},
      {&f.CheckBox, "NAME=alignment", "VALUE=taLeftJustify", "taLeftJustify"},
      {&f.Label, "NAME=caption", "VALUE=Street:", "Street:"},
      {&f.Label, "NAME=visible", "VALUE=false", "False"},
      {&f.Label, "NAME=name", "VALUE=StreetLabel", "StreetLabel"},
  };
  for (const Case& c : cases) {
    THTMLVCLControl& element = Embed(c.control);
    element.SetParam(Params({c.name, c.value}));
    // The path is taken from the same NAME attribute that SetParam received, so the value is read
    // back in the letter case the tag used.
    const std::string path = Params({c.name}).GetItem(0).lValue();
    EXPECT_EQ(Read(c.control, path), c.expect) << c.name;
  }
  // Looks at the controls directly, because a mistake shared by property writing and property
  // reading would cancel out in the loop above.
  EXPECT_EQ(f.Edit.Text, "Hello World");
  EXPECT_EQ(f.Edit.Font.GetName(), "Courier New");
  EXPECT_EQ(f.Form.FindComponent("StreetLabel"), &f.Label);
}

// NAME and VALUE are collected over the whole list before anything is set. The second NAME
// replaces "hint", so Hint stays empty, and WIDTH=5 is not taken as a property, so the width stays
// 121.
TEST_F(ControlElementTest, SetParamReadsNameAndValueOnly) {
  THTMLVCLControl& element = Embed(&f.Edit);
  f.Edit.Text = "old";
  element.SetParam(Params({"NAME=hint", "VALUE=a", "NAME=text", "VALUE=b", "WIDTH=5", "value=c"}));
  EXPECT_EQ(f.Edit.Text, "c");  // a later attribute wins; keys are compared upper-cased
  EXPECT_EQ(f.Edit.Hint, "");
  EXPECT_EQ(f.Edit.Width, 121);

  element.SetParam(Params({"NAME=text"}));  // no VALUE: set from empty text
  EXPECT_EQ(f.Edit.Text, "");
  element.SetParam(Params({"NAME=passwordchar"}));
  // Empty text is valid for a character property and gives the null character; for a number it is
  // an error, as FailedConversionPropagatesAndUpdatesNothing shows.
  EXPECT_EQ(f.Edit.PasswordChar, '\0');
}

TEST_F(ControlElementTest, SetParamUpdatesExtentAndOpaqueStyle) {
  THTMLVCLControl& element = Embed(&f.Edit);
  const Platform::TControlStyle style = f.Edit.ControlStyle;
  // The style must start without csOpaque, or the check after SetParam would prove nothing.
  ASSERT_FALSE(style & ControlStyleBit(csOpaque));

  element.SetParam(Params({"NAME=width", "VALUE=200"}));
  EXPECT_EQ(element.Extent, (Platform::TPoint{200, 21}));  // at once, before any layout
  // Comparing the whole set shows that the bit is added and the other style bits are kept.
  EXPECT_EQ(f.Edit.ControlStyle, style | ControlStyleBit(csOpaque));

  // Without a name nothing is set, but the size is still read and the style still added.
  THTMLVCLControl& button = Embed(&f.Button);
  // Changed behind the element's back, so an Extent of 40 can only come from SetParam reading the
  // control again.
  f.Button.Height = 40;
  button.SetParam(Params({"VALUE=x"}));
  EXPECT_EQ(button.Extent, (Platform::TPoint{75, 40}));
  EXPECT_TRUE(f.Button.ControlStyle & ControlStyleBit(csOpaque));

  // An unknown property sets nothing and is not an error.
  THTMLVCLControl& label = Embed(&f.Label);
  EXPECT_NO_THROW(label.SetParam(Params({"NAME=colour", "VALUE=red"})));
  EXPECT_EQ(label.Extent, (Platform::TPoint{65, 13}));
}

TEST_F(ControlElementTest, FailedConversionPropagatesAndUpdatesNothing) {
  THTMLVCLControl& element = Embed(&f.Edit);
  // Differs from the control's real size, so any refresh of Extent after the failed conversion
  // would show. The conversion has to throw before the extent and the style are touched.
  element.Extent = {7, 8};
  f.Edit.Width = 50;
  const Platform::TControlStyle style = f.Edit.ControlStyle;
  // Not a number, empty, and a number with trailing text: none of them may be converted in part.
  for (const char* value : {"VALUE=wide", "VALUE=", "VALUE=12px"}) {
    EXPECT_THROW(element.SetParam(Params({"NAME=width", value})), Platform::EVariantTypeCastError) << value;
    EXPECT_EQ(f.Edit.Width, 50);
    EXPECT_EQ(element.Extent, (Platform::TPoint{7, 8}));
    EXPECT_EQ(f.Edit.ControlStyle, style);
  }
}

TEST_F(ControlElementTest, WithoutAControlNothingHappens) {
  THTMLVCLControl& element = Embed(nullptr);
  element.Extent = {3, 4};
  // "wide" makes the conversion throw when there is a control, so the absence of an exception
  // shows that a null control ends the call before any conversion.
  EXPECT_NO_THROW(element.SetParam(Params({"NAME=width", "VALUE=wide"})));
  EXPECT_EQ(element.Extent, (Platform::TPoint{3, 4}));
  EXPECT_NO_THROW(element.ApplyTagParams(Params({"NAME=width", "VALUE=9"})));
}

// A page: root (padding 4,4, border 1) > outer group at (10, 20) padding 2,2 > inner group at
// (5, 6), with one control in each group.
class AdjustWindowedElementsTest : public testing::Test {
 protected:
  // The elements get positions relative to the content origin of their group, so a control's final
  // place is the sum of the offsets, paddings and borders on the way down from root.
  AdjustWindowedElementsTest() {
    root->Padding = {4, 4};
    root->Border.LeftWidth = root->Border.TopWidth = 1;
    outer = CreateElement<THTMLGroup>(*root);
    outer->Left = 10;
    outer->Top = 20;
    outer->Padding = {2, 2};
    inner = CreateElement<THTMLGroup>(*outer);
    inner->Left = 5;
    inner->Top = 6;
    Place(*root, &f.Label, 1, 2);
    // inner was created first, so this element has index 1 in outer; TopIsClampedTagIsNot fetches
    // it by that index.
    Place(*outer, &f.Edit, 30, 40);
    Place(*inner, &f.Button, 7, 8);
    Place(*inner, nullptr, 0, 0);  // an element whose control was not found
  }
  THTMLVCLControl& Place(THTMLGroup& group, Platform::TControl* control, int32_t left, int32_t top) {
    THTMLVCLControl* e = CreateElement<THTMLVCLControl>(group);
    e->Control = control;
    e->Left = left;
    e->Top = top;
    return *e;
  }
  Headless::TSampleForm f;
  std::unique_ptr<THTMLGroup> root = CreateRootElement<THTMLGroup>();
  THTMLGroup* outer;
  THTMLGroup* inner;
};

TEST_F(AdjustWindowedElementsTest, PlacesAndTags) {
  // Scrolled by (3, 100): the view passes the offsets negated.
  root->AdjustWindowedElements(-3, -100);
  // root content origin: (-3 + 0 + 4 + 1, -100 + 0 + 4 + 1) = (2, -95)
  EXPECT_EQ(f.Label.Left, 2 + 1);
  EXPECT_EQ(f.Label.Top, -95 + 2);
  // outer content origin: (2 + 10 + 2, -95 + 20 + 2) = (14, -73)
  EXPECT_EQ(f.Edit.Left, 14 + 30);
  EXPECT_EQ(f.Edit.Top, -73 + 40);
  // inner content origin: (14 + 5, -73 + 6) = (19, -67)
  EXPECT_EQ(f.Button.Left, 19 + 7);
  EXPECT_EQ(f.Button.Top, -67 + 8);
  // Tag receives the unclamped top. It equals Top here only because these positions lie within
  // -10000 to 10000.
  for (Headless::TWinControl* c :
       {static_cast<Headless::TWinControl*>(&f.Edit), static_cast<Headless::TWinControl*>(&f.Button)})
    EXPECT_EQ(c->Tag, c->Top);
  EXPECT_EQ(f.Label.Tag, f.Label.Top);
  EXPECT_TRUE(f.Label.Visible && f.Edit.Visible && f.Button.Visible);
}

TEST_F(AdjustWindowedElementsTest, AnInvisibleAncestorHides) {
  outer->Visible = false;
  root->AdjustWindowedElements(0, 0);
  EXPECT_TRUE(f.Label.Visible);
  EXPECT_FALSE(f.Edit.Visible);
  EXPECT_FALSE(f.Button.Visible);  // its own group is visible, its parent is not
  // Placed and tagged all the same: inner content origin (5 + 10 + 2 + 5, 5 + 20 + 2 + 6).
  EXPECT_EQ(f.Button.Left, 22 + 7);
  EXPECT_EQ(f.Button.Top, 33 + 8);
  EXPECT_EQ(f.Button.Tag, 33 + 8);

  // Called on a group below an invisible ancestor, the ancestor still counts.
  f.Button.Visible = true;
  // The origin passed in is taken as given: outer's offset and padding are not added, so Left is 0
  // + 5 + 7 = 12. Visibility, in contrast, is looked up through the parents. Visible was set to
  // true just before, so the false must come from this call.
  inner->AdjustWindowedElements(0, 0);
  EXPECT_FALSE(f.Button.Visible);
  EXPECT_EQ(f.Button.Left, 5 + 7);

  // Visible is worked out afresh on every call, so controls hidden earlier come back once all
  // their ancestors are visible.
  outer->Visible = true;
  root->AdjustWindowedElements(0, 0);
  EXPECT_TRUE(f.Edit.Visible && f.Button.Visible);
  inner->Visible = false;
  root->AdjustWindowedElements(0, 0);
  EXPECT_TRUE(f.Edit.Visible);
  EXPECT_FALSE(f.Button.Visible);
}

TEST_F(AdjustWindowedElementsTest, TopIsClampedTagIsNot) {
  struct Case {
    int32_t scroll;
    int32_t top;
  } cases[] = {{0, 25000}, {0, 10000 - 33}, {0, 10001 - 33}, {40000, 0}, {10033, 0}, {10034, 0}};
  // For example, top 25000 without scrolling gives 27 + 25000 = 25027: Tag keeps 25027 and Top
  // stops at 10000. Scrolling by 40000 gives 27 - 40000 = -39973, and Top stops at -10000.
  for (const Case& c : cases) {
    f.Edit.Tag = 12345;  // whatever the application kept there is overwritten
    outer->GetElement(1).Top = c.top;
    root->AdjustWindowedElements(0, -c.scroll);
    // 5 is root's padding plus border, 20 is outer's Top and 2 its padding. The sum is made in 64
    // bits, like the comparison with the limits below.
    const int64_t trueTop = int64_t(5 + 20 + 2) + c.top - c.scroll;
    EXPECT_EQ(f.Edit.Tag, trueTop);
    EXPECT_EQ(f.Edit.Top, trueTop < -10000 ? -10000 : trueTop > 10000 ? 10000 : trueTop) << trueTop;
  }
}

TEST_F(AdjustWindowedElementsTest, ExtremePositionsDoNotOverflow) {
  constexpr int32_t big = std::numeric_limits<int32_t>::max();
  outer->Left = outer->Top = big;
  inner->Left = inner->Top = big;
  // The origin and both group offsets are at the 32-bit maximum, so the true sum is about three
  // times that. Left and Tag must stop at the maximum instead of wrapping to a negative number,
  // while Top has its own narrower limit.
  root->AdjustWindowedElements(big, big);
  EXPECT_EQ(f.Button.Left, big);
  EXPECT_EQ(f.Button.Tag, big);
  EXPECT_EQ(f.Button.Top, 10000);
  constexpr int32_t small = std::numeric_limits<int32_t>::min();
  outer->Left = outer->Top = small;
  inner->Left = inner->Top = small;
  // Also shows that the sum may be cut to 32 bits only at the end. If the origin were clamped at
  // each group, the button's own 7 and 8 would be added to the minimum afterwards, leaving Left
  // and Tag just above it.
  root->AdjustWindowedElements(small, small);
  EXPECT_EQ(f.Button.Left, small);
  EXPECT_EQ(f.Button.Tag, small);
  EXPECT_EQ(f.Button.Top, -10000);
}

}  // namespace
