// Shared by the design-time tests: counting RefreshPage calls from outside the component, and
// where the page puts its embedded widgets.
#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/Group.h"
#include "platform/TextMeasure.h"
#include "view/HTMLScrollView_p.h"
#include "view/Vellum.h"

namespace DesignTest {

// The fixed metrics, counting every measurement.
class TCountingMetrics final : public Platform::TTextMeasurer {
 public:
  Platform::TPoint TextExtent(std::string_view text, const Platform::TFont& font) override {
    ++Calls;
    return Fixed.TextExtent(text, font);
  }
  int64_t Calls = 0;

 private:
  Platform::TFixedMetrics Fixed;
};

// A TVellum on a form whose refreshes can be counted. A refresh measures every word of the
// page again (the extremes are worked out afresh) while a resize or a repaint measures nothing,
// so the measurements taken by one direct RefreshPage are the unit; a reload would build a new
// tree and look the missing component up again, which is watched as well.
class TRefreshProbe {
 public:
  // `make` creates the view on the given form (through the plugin, or directly).
  template <class Make>
  explicit TRefreshProbe(Make&& make) {
    Form = std::make_unique<QWidget>();
    Form->resize(400, 300);
    Vellum = make(Form.get());
    Quire::SetPageMeasurer(*Vellum, &Metrics);
    Vellum->setGeometry(0, 0, 400, 300);
    Vellum->SetOnComponentNotFound(
        [this](Quire::THTMLScrollView*, const std::string&, QWidget*&) { ++Lookups; });
    Vellum->SetHTML(QStringList{"<COMPONENT NAME=Missing></COMPONENT>", "one two three", "<BR>four five"});
    Root = Quire::PageRootOf(*Vellum);
    const int64_t before = Metrics.Calls;
    Vellum->RefreshPage();
    PerRefresh = Metrics.Calls - before;
  }
  ~TRefreshProbe() { Form.reset(); }

  // How many refreshes `work` ran; fails the test if it reloaded or measured a partial page.
  template <class Work>
  int64_t RefreshesDuring(Work&& work) {
    EXPECT_GT(PerRefresh, 0);
    const int64_t before = Metrics.Calls;
    const int lookups = Lookups;
    work();
    EXPECT_EQ(Quire::PageRootOf(*Vellum), Root) << "the page was rebuilt, not refreshed";
    EXPECT_EQ(Lookups, lookups) << "the page was parsed again";
    const int64_t measured = Metrics.Calls - before;
    EXPECT_EQ(measured % PerRefresh, 0) << measured << " measurements, " << PerRefresh << " per refresh";
    return PerRefresh > 0 ? measured / PerRefresh : -1;
  }

  TCountingMetrics Metrics;
  std::unique_ptr<QWidget> Form;
  Quire::TVellum* Vellum = nullptr;
  Quire::THTMLGroup* Root = nullptr;
  int Lookups = 0;
  int64_t PerRefresh = 0;
};

// An embedded control with the page position of its box.
struct TPlacedControl {
  QWidget* Widget = nullptr;
  QPoint PagePos;
};

inline std::vector<TPlacedControl> PlacedControls(const Quire::TVellum& vellum) {
  std::vector<TPlacedControl> out;
  const QPoint scrolled(vellum.GetHPos(), vellum.GetVPos() * vellum.GetVStep());
  for (const Quire::TPageElement& control : vellum.PageControls())
    out.push_back({control.Widget, control.Rect.topLeft() + scrolled});
  return out;
}

}  // namespace DesignTest
