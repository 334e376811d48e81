// Support for the hostile-page suites: the heap bytes a page takes at its peak, and a host that
// loads a page and runs it through every pass a view would.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "headless/Controls.h"
#include "headless/HeadlessView.h"
#include "headless/RasterCanvas.h"
#include "layout/Group.h"
#include "platform/Controls.h"
#include "support/HeapCount.h"

namespace HostileTest {

// The most heap that `run` held at any moment beyond what was held before it, as the allocator
// holds it (support/HeapCount.h).
inline int64_t PeakHeapOf(const std::function<void()>& run) {
  const int64_t before = HeapCount::ChunkBytes.load();
  HeapCount::ResetPeak();
  run();
  return HeapCount::PeakChunkBytes.load() - before;
}

inline constexpr int64_t MiB = 1 << 20;

// The figure goes into the test's report as well, to be read when a bound is reviewed.
inline void ExpectPeakBelow(int64_t peak, int64_t bound) {
  ::testing::Test::RecordProperty("PeakHeapBytes", std::to_string(peak));
  EXPECT_LT(peak, bound) << "peak heap " << peak / MiB << " MiB";
}

inline std::string Repeat(std::string_view piece, size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// Every element once, without recursion.
template <class F>
void ForEachElement(const Quire::THTMLGroup& root, F&& visit) {
  std::vector<const Quire::THTMLGroup*> stack{&root};
  while (!stack.empty()) {
    const Quire::THTMLGroup* group = stack.back();
    stack.pop_back();
    for (const auto& child : group->GetElements()) {
      visit(*child);
      if (const Quire::THTMLGroup* sub = Quire::ElementAs<Quire::THTMLGroup>(*child)) stack.push_back(sub);
    }
  }
}

// Groups deep the tree goes, the root counting 1.
inline int GroupDepth(const Quire::THTMLGroup& root) {
  int deepest = 0;
  std::vector<std::pair<const Quire::THTMLGroup*, int>> stack{{&root, 1}};
  while (!stack.empty()) {
    auto [group, depth] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, depth);
    for (const auto& child : group->GetElements())
      if (const Quire::THTMLGroup* sub = Quire::ElementAs<Quire::THTMLGroup>(*child))
        stack.push_back({sub, depth + 1});
  }
  return deepest;
}

// Runs `run` on a thread of its own whose stack holds `bytes`.
inline void OnStackOf(size_t bytes, const std::function<void()>& run) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
  pthread_t thread;
  auto body = [](void* f) -> void* {
    (*static_cast<const std::function<void()>*>(f))();
    return nullptr;
  };
  const int created = pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&run));
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(created, 0);
  pthread_join(thread, nullptr);
}

// Every pass of a page fits in half the main thread's usual 8 MiB of stack, also unoptimised
// under the sanitizers (the deepest page takes some 2 MiB there, under 256 KiB optimised).
inline constexpr size_t kStackBytes = size_t(4) << 20;

// A view on a form with the demo's kinds of control, as an application would place it.
struct THostilePage {
  Headless::TForm Form;
  Headless::THeadlessView View;  // after the form: the page goes before the controls

  THostilePage() {
    Form.Add<Headless::TEdit>("EDIT1");
    Form.Add<Headless::TButton>("BUTTON1");
    Form.Add<Headless::TCheckBox>("CHECK1");
    Form.Add<Headless::TLabel>("LABEL1");
    Form.Add<Headless::TTimer>("TIMER1");
    View.Parent = &Form;
  }

  // On a thread with kStackBytes of stack: loads the page (measured and formatted at 640 x 480),
  // lays it out again at other widths, paints it on a small image at the top, the middle and the
  // end, and hit-tests each view. `inspect` sees the page formatted at 640 before it is freed.
  void Run(std::string_view text, const std::function<void(Quire::THTMLGroup&)>& inspect = {}) {
    OnStackOf(kStackBytes, [&] { RunHere(text, inspect); });
  }

 private:
  void RunHere(std::string_view text, const std::function<void(Quire::THTMLGroup&)>& inspect) {
    ASSERT_NO_THROW(View.LoadText(text));
    ASSERT_NE(View.Page.Root(), nullptr);
    Quire::THTMLGroup& root = *View.Page.Root();
    Headless::TRasterCanvas canvas(64, 64);
    for (int32_t width : {0, 30000, 640}) {
      View.ClientWidth = width;
      View.FormatPage();
      EXPECT_GE(root.Extent.x, 0);
      EXPECT_GE(root.Extent.y, 0);
      for (int64_t y : {int64_t(0), int64_t(root.Extent.y) / 2, int64_t(root.Extent.y) - 32}) {
        const int32_t top = int32_t(std::max<int64_t>(y, 0));
        root.AdjustWindowedElements(0, -top);
        root.PaintTo(canvas, 0, -top);
        root.ItemAtPos(0, -top, 5, 5);
        root.ItemAtPos(0, -top, 63, 63);
      }
    }
    if (inspect) inspect(root);
    View.Reset();
  }
};

}  // namespace HostileTest
