// The span slots of one page are shared by all its tables: a page of many small tables with huge
// spans stays bounded, while ordinary spans are kept exactly.
#include <gtest/gtest.h>

#include <string>

#include "BuilderTestSupport.h"

namespace {

using namespace BuilderTest;

// Every table of the tree, depth first.
void CollectTables(const THTMLGroup& group, std::vector<const THTMLTable*>& out) {
  for (const auto& child : group.GetElements()) {
    if (const auto* table = dynamic_cast<const THTMLTable*>(child.get())) out.push_back(table);
    if (const THTMLGroup* sub = Quire::ElementAs<Quire::THTMLGroup>(*child)) CollectTables(*sub, out);
  }
}

TEST(PageSpanBudget, ManyTablesWithHugeSpansShareOneBudget) {
  // Each table asks for 65534 rows; 1000 of them would make 65 million rows.
  std::string page;
  for (int i = 0; i < 1000; ++i) page += "<TABLE><TD ROWSPAN=99999999>x</TABLE>";
  Headless::THeadlessView view;
  view.LoadText(page);

  std::vector<const THTMLTable*> tables;
  CollectTables(*view.Page.Root(), tables);
  ASSERT_EQ(tables.size(), 1000u);
  int64_t extraRows = 0;
  for (const THTMLTable* table : tables) extraRows += table->LastRow;
  EXPECT_LE(extraRows, MaxPageSpanSlots);
  // The first tables get what they ask for, within the per-table bound.
  EXPECT_EQ(tables.front()->LastRow, MaxRowSpan - 1);
  EXPECT_EQ(tables.back()->LastRow, 0);
  // Every cell still shows its word.
  EXPECT_EQ(Labels(*view.Page.Root()).size(), 1000u);
}

TEST(PageSpanBudget, OrdinarySpansAreKept) {
  Headless::THeadlessView view;
  view.LoadText("<TABLE><TR><TD ROWSPAN=3 COLSPAN=2>a<TD>b<TR><TD>c<TR><TD>d</TABLE>");
  const THTMLTable* table = FindTable(*view.Page.Root());
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->GetCell(0, 0), nullptr);
  EXPECT_EQ(table->GetCell(0, 0)->RowSpan, 3);
  EXPECT_EQ(table->GetCell(0, 0)->ColSpan, 2);
  EXPECT_EQ(table->LastRow, 2);
  EXPECT_EQ(table->LastColumn, 2);
}

}  // namespace
