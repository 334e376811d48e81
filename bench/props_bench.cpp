// Setting and reading published properties by path, as PROP tags and USEFONT do per control.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "headless/Controls.h"
#include "layout/Group.h"
#include "layout/VCLControl.h"

namespace {

void BM_SetPropertyPath(benchmark::State& state) {
  Headless::TSampleForm f;
  // The values are built before the loop, so the timed part holds the property calls and not the
  // making of the variants.
  const Platform::Variant name = Platform::Variant::FromText("Courier New");
  const Platform::Variant width = Platform::Variant::FromText("200");
  const Platform::Variant anchors = Platform::Variant::FromText("akLeft, akTop, akRight");
  for (auto _ : state) {
    Quire::SetPropertyPath(&f.Edit, "font.name", name);
    Quire::SetPropertyPath(&f.Edit, "width", width);
    Quire::SetPropertyPath(&f.Edit, "anchors", anchors);
  }
  // Each pass sets three properties, so the reported rate is per property, averaged over a nested
  // path, a number and a list of names.
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_SetPropertyPath);

void BM_GetPropertyTextSet(benchmark::State& state) {
  Platform::TFont font;
  font.SetStyle({Platform::fsBold, Platform::fsItalic, Platform::fsStrikeOut});
  for (auto _ : state) benchmark::DoNotOptimize(Quire::GetPropertyText(&font, "style"));
}
BENCHMARK(BM_GetPropertyTextSet);

// One PROP tag: attribute reading, the path, the size read back.
void BM_SetParam(benchmark::State& state) {
  Headless::TSampleForm f;
  auto root = Quire::CreateRootElement<Quire::THTMLGroup>();
  Quire::THTMLVCLControl* element = Quire::CreateElement<Quire::THTMLVCLControl>(*root);
  // The element holds a bare pointer into the form; f is declared before root and so is destroyed
  // after it.
  element->Control = &f.Edit;
  Parser::THTMLParams params;
  params.Add("NAME=text");
  params.Add("VALUE=\"Hello World\"");
  for (auto _ : state) element->SetParam(params);
}
BENCHMARK(BM_SetParam);

// Placing n controls spread over groups of 8, as after every layout and scroll.
void BM_AdjustWindowedElements(benchmark::State& state) {
  const int n = int(state.range(0));
  Headless::TForm form;
  auto root = Quire::CreateRootElement<Quire::THTMLGroup>();
  Quire::THTMLGroup* group = nullptr;
  for (int i = 0; i < n; ++i) {
    // True at i = 0, so group is set before its first use; 64 controls make 8 groups, 4096 make
    // 512.
    if (i % 8 == 0) group = Quire::CreateElement<Quire::THTMLGroup>(*root);
    Quire::THTMLVCLControl* element = Quire::CreateElement<Quire::THTMLVCLControl>(*group);
    element->Control = &form.Add<Headless::TEdit>("Edit" + std::to_string(i));
    // Tops run on across groups: control 9, the second of group 1, gets 225.
    element->Top = i * 25;
  }
  int32_t scroll = 0;
  // The offset runs from 0 to -1023 and wraps to 0, so no call repeats the offset before it.
  for (auto _ : state) root->AdjustWindowedElements(0, -(scroll++ & 1023));
  // Counted per control, which makes the rates for 64 and 4096 comparable.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AdjustWindowedElements)->Arg(64)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
