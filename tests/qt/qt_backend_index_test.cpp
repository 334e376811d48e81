// The index of a form's objects by name: built once, then kept true as objects are added below
// the form (also whole subtrees), renamed, moved out and back, and destroyed.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qt/ComponentIndex.h"
#include "qt/QtControls.h"

namespace {

using QuireQt::TComponentIndex;

class ComponentIndex : public ::testing::Test {
 protected:
  ComponentIndex() {
    panel = Named(new QWidget(&form), "Panel");
    edit = Named(new QLineEdit(panel), "Edit1");
    timer = Named(new QTimer(&form), "Timer1");
    Named(new QWidget(&form), "qt_private");
    new QWidget(&form);  // unnamed
    index = std::make_unique<TComponentIndex>(&form, Platform::teWindows1252);
  }
  template <class T>
  static T* Named(T* object, const char* name) {
    object->setObjectName(QString::fromUtf8(name));
    return object;
  }
  // The one object listed under `name`, null for none.
  QObject* Find(const std::string& name) const { return index->First(name); }

  QWidget form;
  QWidget* panel;
  QLineEdit* edit;
  QTimer* timer;
  std::unique_ptr<TComponentIndex> index;
};

TEST_F(ComponentIndex, ListsTheFormsDescendantsWithoutRegardToCase) {
  EXPECT_EQ(Find("Edit1"), edit);
  EXPECT_EQ(Find("EDIT1"), edit);
  EXPECT_EQ(Find("eDiT1"), edit);
  EXPECT_EQ(Find("timer1"), timer);  // not a widget: still an object of the form
  EXPECT_EQ(Find("panel"), panel);
  EXPECT_EQ(Find(""), nullptr);
  EXPECT_EQ(Find("qt_private"), nullptr);
  EXPECT_EQ(Find("Edit"), nullptr);
  // Upper-casing is ASCII only, as the page's: "caf\xe9" (Windows-1252) matches, "CAF\xc9" not.
  auto* cafe = Named(new QWidget(&form), "caf\xc3\xa9");
  EXPECT_EQ(Find("CAF\xe9"), cafe);
  EXPECT_EQ(Find("CAF\xc9"), nullptr);
  // On a UTF-8 page the same name is its UTF-8 bytes.
  const TComponentIndex utf8(&form, Platform::teUtf8);
  ASSERT_EQ(utf8.Listed("CAF\xc3\xa9").size(), 1u);
  EXPECT_EQ(utf8.First("CAF\xc3\xa9"), cafe);
  EXPECT_EQ(utf8.First("CAF\xe9"), nullptr);
}

TEST_F(ComponentIndex, FollowsObjectsAddedRenamedAndDestroyed) {
  // Named after it joined the form, as a form's code (and the demo form) does.
  auto* button = new QPushButton(panel);
  EXPECT_EQ(Find("OK"), nullptr);
  button->setObjectName("Ok");
  EXPECT_EQ(Find("OK"), button);

  button->setObjectName("Cancel");
  EXPECT_EQ(Find("ok"), nullptr);
  EXPECT_EQ(Find("cancel"), button);

  delete button;
  EXPECT_EQ(Find("cancel"), nullptr);
  delete panel;  // its edit goes with it
  EXPECT_EQ(Find("edit1"), nullptr);
  EXPECT_EQ(Find("panel"), nullptr);
}

TEST_F(ComponentIndex, FollowsSubtreesMovedInAndOut) {
  QWidget elsewhere;
  auto* group = Named(new QWidget(&elsewhere), "Group");
  auto* inner = Named(new QLineEdit(group), "Inner");
  EXPECT_EQ(Find("inner"), nullptr);

  group->setParent(panel);
  EXPECT_EQ(Find("group"), group);
  EXPECT_EQ(Find("inner"), inner);
  // Renamed while listed, then moved away: neither name finds it.
  inner->setObjectName("Renamed");
  group->setParent(&elsewhere);
  EXPECT_EQ(Find("inner"), nullptr);
  EXPECT_EQ(Find("renamed"), nullptr);
  EXPECT_EQ(Find("group"), nullptr);
  // Away from the form its renames are not followed, until it comes back.
  inner->setObjectName("Back");
  group->setParent(&form);
  EXPECT_EQ(Find("back"), inner);
}

// A line edit whose storage goes to the next one made: a destroyed object's address taken by a
// new object, as the allocator may do at any time.
class TRecycledEdit final : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  static void* operator new(std::size_t size) {
    if (void* spare = std::exchange(Spare, nullptr)) return spare;
    return ::operator new(size);
  }
  static void operator delete(void* p) noexcept { ::operator delete(std::exchange(Spare, p)); }
  static void FreeSpare() { ::operator delete(std::exchange(Spare, nullptr)); }

 private:
  static inline void* Spare = nullptr;
};

// Objects destroyed with their parent are dropped as look-ups meet them; a new object that takes
// the address of one is listed only when it joins the form, and its children with it.
TEST_F(ComponentIndex, ANewObjectAtADestroyedOnesAddressIsNotTakenForIt) {
  const QObject* gone = Named(new TRecycledEdit(panel), "Doomed");
  delete panel;  // the edit goes with it, without a word to the index
  QWidget elsewhere;
  auto* reused = new TRecycledEdit(&elsewhere);
  ASSERT_EQ(reused, gone);
  reused->setObjectName("Doomed");
  Named(new QWidget(reused), "Inner");
  EXPECT_EQ(Find("doomed"), nullptr);
  EXPECT_EQ(Find("inner"), nullptr);
  // Moved onto the form, it is listed under its own name like any other.
  reused->setParent(&form);
  EXPECT_EQ(Find("doomed"), reused);
  EXPECT_EQ(Find("inner"), reused->findChild<QWidget*>("Inner"));
  reused->setObjectName("Kept");
  EXPECT_EQ(Find("doomed"), nullptr);
  EXPECT_EQ(Find("kept"), reused);
  delete reused;
  TRecycledEdit::FreeSpare();
}

TEST_F(ComponentIndex, EqualNamesKeepTheFormsOrder) {
  auto* second = Named(new QLineEdit(&form), "edit1");
  ASSERT_EQ(index->Listed("EDIT1").size(), 2u);
  EXPECT_EQ(Find("EDIT1"), edit);
  delete edit;
  EXPECT_EQ(Find("EDIT1"), second);
}

TEST_F(ComponentIndex, OutlivesItsFormAndTheFormOutlivesIt) {
  auto form2 = std::make_unique<QWidget>();
  Named(new QWidget(form2.get()), "A");
  auto index2 = std::make_unique<TComponentIndex>(form2.get(), Platform::teWindows1252);
  form2.reset();
  EXPECT_EQ(index2->Root(), nullptr);
  EXPECT_EQ(index2->First("A"), nullptr);
  index.reset();
  Named(new QWidget(&form), "Later");  // no index listens any more
}

// The page's look-up goes through the index: a widget the form makes after the first look-up,
// as a component-not-found handler does, is found by the next one.
TEST(ComponentLookup, FindsWidgetsMadeAfterTheFirstLookUp) {
  QWidget form;
  auto* view = new QWidget(&form);
  QuireQt::TQtComponents components;
  EXPECT_EQ(components.FindComponent(&form, view, "EDIT1"), nullptr);
  auto* made = new QLineEdit(view);
  made->setObjectName("EDIT1");
  Platform::TComponent* found = components.FindComponent(&form, view, "Edit1");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(QuireQt::TQtComponents::ObjectOf(found), made);
}

}  // namespace
