// Random property paths and values against the headless sample form.
//
// Input: lines. The first byte of each line picks what it starts from (the form, a component
// or a font); the rest is a command:
//   path=value     SetPropertyPath with a text value
//   path#value     the same with an integer variant (value read as a number, else 0)
//   NAME=.. ...    (a line starting with "<") the attributes of a PROP tag, through SetParam
//   name           GetPropertyText; a set read back must set the same mask again
// Conversion errors are expected; any other exception, a crash or a broken invariant is a find.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "headless/Controls.h"
#include "layout/Group.h"
#include "layout/VCLControl.h"
#include "platform/Exception.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

Platform::TPersistent* Pick(Headless::TSampleForm& f, unsigned char selector) {
  Platform::TPersistent* targets[] = {&f.Form,       &f.Edit,         &f.Button,    &f.CheckBox,
                                      &f.Label,      &f.Timer,        &f.Edit.Font, &f.Button.Font,
                                      &f.Label.Font, &f.CheckBox.Font};
  return targets[selector % (sizeof targets / sizeof targets[0])];
}

Platform::TControl* PickControl(Headless::TSampleForm& f, unsigned char selector) {
  Platform::TControl* controls[] = {&f.Edit, &f.Button, &f.CheckBox, &f.Label};
  return controls[selector % 4];
}

void ReadBack(Platform::TPersistent* instance, std::string_view name) {
  const Platform::TPropInfo* info = Platform::GetPropInfo(instance, name);
  const std::string text = Quire::GetPropertyText(instance, name);
  if (!info || Platform::PropKind(*info) != Platform::TTypeKind::tkSet) return;
  // What GetPropertyText makes of a set is exactly what SetPropertyPath accepts.
  const int64_t mask = Platform::GetOrdProp(instance, *info);
  Quire::SetPropertyPath(instance, name, Platform::Variant::FromText(text));
  Check(Platform::GetOrdProp(instance, *info) == mask);
}

void RunLine(Headless::TSampleForm& f, Quire::THTMLGroup& root, std::string_view line) {
  const unsigned char selector = static_cast<unsigned char>(line[0]);
  line.remove_prefix(1);
  if (!line.empty() && line[0] == '<') {
    Quire::THTMLVCLControl* element = Quire::CreateElement<Quire::THTMLVCLControl>(root);
    element->Control = PickControl(f, selector);
    Parser::THTMLParams params;
    line.remove_prefix(1);
    while (!line.empty()) {
      const size_t space = line.find(' ');
      params.Add(line.substr(0, space));
      line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    }
    element->SetParam(params);
    Check(element->Extent.x == element->Control->GetWidth() &&
          element->Extent.y == element->Control->GetHeight());
    Check(element->Control->GetControlStyle() & Platform::ControlStyleBit(Platform::csOpaque));
    return;
  }
  Platform::TPersistent* instance = Pick(f, selector);
  const size_t eq = line.find_first_of("=#");
  if (eq == std::string_view::npos) {
    ReadBack(instance, line);
    return;
  }
  const std::string_view path = line.substr(0, eq);
  const std::string value(line.substr(eq + 1));
  if (line[eq] == '#') {
    int64_t n = 0;
    if (!Platform::TextToInteger(value, n)) n = 0;
    Quire::SetPropertyPath(instance, path, Platform::Variant::FromInteger(n));
  } else {
    Quire::SetPropertyPath(instance, path, Platform::Variant::FromText(value));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  Headless::TSampleForm f;
  auto root = Quire::CreateRootElement<Quire::THTMLGroup>();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (line.empty()) continue;
    try {
      RunLine(f, *root, line);
    } catch (const Platform::EVariantTypeCastError&) {
      // a value that does not convert: the expected failure
    }
  }
  // Whatever was set, the controls can be placed; sizes stay non-negative.
  for (unsigned char i = 0; i < 4; ++i) {
    Quire::THTMLVCLControl* element = Quire::CreateElement<Quire::THTMLVCLControl>(*root);
    element->Control = PickControl(f, i);
    element->CalcActualSize({0, 0});
    element->Top = element->Control->GetTop();
    element->Left = element->Control->GetLeft();
  }
  root->AdjustWindowedElements(int32_t(size), -int32_t(size));
  for (unsigned char i = 0; i < 4; ++i) {
    Platform::TControl* c = PickControl(f, i);
    Check(c->GetWidth() >= 0 && c->GetHeight() >= 0);
    Check(c->GetTop() >= -10000 && c->GetTop() <= 10000);
  }
  return 0;
}
