// Small helpers for the builder suites: load a page on the headless host (fixed metrics: a
// byte advances Size pixels, Size + 1 bold; heights are 2 x Size) and find things in its tree.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "headless/HeadlessView.h"
#include "layout/Group.h"
#include "layout/Label.h"
#include "layout/Table.h"
#include "layout/VCLControl.h"
#include "platform/Classes.h"

namespace BuilderTest {

using namespace Quire;

// Every label in document order, depth first.
inline void CollectLabels(const THTMLGroup& group, std::vector<const THTMLLabel*>& out) {
  for (const auto& child : group.GetElements()) {
    if (const auto* label = dynamic_cast<const THTMLLabel*>(child.get())) out.push_back(label);
    if (const THTMLGroup* sub = Quire::ElementAs<Quire::THTMLGroup>(*child)) CollectLabels(*sub, out);
  }
}

inline std::vector<const THTMLLabel*> Labels(const THTMLGroup& group) {
  std::vector<const THTMLLabel*> out;
  CollectLabels(group, out);
  return out;
}

// The first label whose caption is `caption`; throws (failing the test) when there is none.
inline const THTMLLabel& Word(const THTMLGroup& group, std::string_view caption) {
  for (const THTMLLabel* label : Labels(group)) {
    if (label->Caption() == caption) return *label;
  }
  throw std::runtime_error("no label '" + std::string(caption) + "'");
}

inline std::string Captions(const THTMLGroup& group) {
  std::string out;
  for (const auto& child : group.GetElements()) {
    if (const auto* label = dynamic_cast<const THTMLLabel*>(child.get())) {
      if (!out.empty()) out += ' ';
      out += label->Caption();
    }
  }
  return out;
}

template <class T>
T& Child(const THTMLGroup& group, int index) {
  EXPECT_LT(index, group.GetElementCount());
  T* typed = dynamic_cast<T*>(&group.GetElement(index));
  EXPECT_NE(typed, nullptr) << "child " << index << " has another kind";
  return *typed;
}

// The first table below `group`, depth first.
inline THTMLTable* FindTable(const THTMLGroup& group) {
  for (const auto& child : group.GetElements()) {
    if (auto* table = dynamic_cast<THTMLTable*>(child.get())) return table;
    if (const THTMLGroup* sub = Quire::ElementAs<Quire::THTMLGroup>(*child)) {
      if (THTMLTable* found = FindTable(*sub)) return found;
    }
  }
  return nullptr;
}

// How many groups deep the tree goes (the root counts 1), without recursion.
inline int GroupDepth(const THTMLGroup& root) {
  int deepest = 0;
  std::vector<std::pair<const THTMLGroup*, int>> stack{{&root, 1}};
  while (!stack.empty()) {
    auto [group, depth] = stack.back();
    stack.pop_back();
    if (depth > deepest) deepest = depth;
    for (const auto& child : group->GetElements()) {
      if (const THTMLGroup* sub = Quire::ElementAs<Quire::THTMLGroup>(*child))
        stack.push_back({sub, depth + 1});
    }
  }
  return deepest;
}

inline THTMLBorder WithWidths(THTMLBorder border, int32_t width) {
  SetBorderWidths(border, width);
  return border;
}

inline THTMLBorder WithColor(THTMLBorder border, Platform::TColor color) {
  border.LeftColor = border.TopColor = border.RightColor = border.BottomColor = color;
  return border;
}

// A page view of 640 x 480 with "Arial" 10 points and no parent form.
class PageTest : public ::testing::Test {
 protected:
  // The whole pipeline: build, measure, lay out.
  THTMLGroup& Load(std::string_view page) {
    View.LoadText(page);
    return *View.Page.Root();
  }
  // The tree as the builder leaves it, before layout adjusts alignments and sizes.
  THTMLGroup& Build(std::string_view page) {
    View.BuildPage(Platform::SplitLines(page));
    return *View.Page.Root();
  }
  Headless::THeadlessView View;
};

}  // namespace BuilderTest
