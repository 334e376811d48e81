// Unit QuireReg and the design-time layer under it: what Register puts in the registry, the
// editor's verbs, and how Edit, the "Refresh" verb and EditProperty end in one refresh.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "DesignTestSupport.h"
#include "design/DesignIntf.h"
#include "design/DesignerWidgets.h"
#include "design/QuireReg.h"
#include "platform/Exception.h"

using namespace QuireReg;

namespace {

// Without a Q_OBJECT of its own, metaObject() on an instance still answers with TVellum's
// meta-object; only the C++ type differs.
class TDerivedVellum : public Quire::TVellum {
 public:
  using Quire::TVellum::TVellum;
};

class RegistrationTest : public ::testing::Test {
 protected:
  // The registry behind Registry() outlives a single test, so each one starts from an emptied
  // registry holding just what Register adds, and TearDown drops the classes and editors a test
  // put in itself.
  void SetUp() override {
    Registry().Clear();
    Register();
  }
  void TearDown() override { Registry().Clear(); }
};

TEST_F(RegistrationTest, RegisterPutsTheVellumOnItsPageAndGivesItItsEditor) {
  Register();  // a second load of the package adds nothing
  // SetUp has registered once already, so a size of 1 means the second call was recognised as a
  // repeat. It is an ASSERT because the next line reads entry 0.
  ASSERT_EQ(Registry().Palette().size(), 1u);
  const TPaletteEntry& entry = Registry().Palette()[0];
  EXPECT_EQ(entry.Page, "amber-loom");
  // Compared by address: the palette points at the one VellumClass() object and holds no copy of
  // it.
  EXPECT_EQ(entry.Class, &VellumClass());
  EXPECT_EQ(entry.Class->ClassName(), "Quire::TVellum");
  EXPECT_TRUE(entry.Class->IsContainer);
  EXPECT_EQ(entry.Class->Events, QStringList{"OnComponentNotFound"});
  EXPECT_TRUE(Registry().HasEditor(VellumClass()));
  EXPECT_EQ(Registry().FindClass("Quire::TVellum"), &VellumClass());

  Quire::TVellum vellum;
  TDerivedVellum derived;
  QLineEdit other;
  EXPECT_NE(dynamic_cast<TVellumEditor*>(Registry().CreateEditor(&vellum).get()), nullptr);
  EXPECT_NE(dynamic_cast<TVellumEditor*>(Registry().CreateEditor(&derived).get()), nullptr)
      << "a class derived from TVellum is edited as one";
  // An unregistered class and a null object both yield no editor at all, not a default one.
  EXPECT_EQ(Registry().CreateEditor(&other), nullptr);
  EXPECT_EQ(Registry().CreateEditor(nullptr), nullptr);

  // Created without a parent, the widget has no Qt owner, so the unique_ptr has to delete it.
  std::unique_ptr<QWidget> made(VellumClass().Create(nullptr));
  EXPECT_NE(qobject_cast<Quire::TVellum*>(made.get()), nullptr);
}

TEST_F(RegistrationTest, OneVerbNamedRefresh) {
  // No component is needed here: the verb count and the names must be answerable for an editor
  // that has nothing to edit.
  TVellumEditor editor(nullptr);
  EXPECT_EQ(editor.GetVerbCount(), 1);
  const struct {
    int index;
    const char* verb;
  } cases[] = {{0, "Refresh"}, {1, ""}, {-1, ""}, {1000, ""}};
  for (const auto& c : cases) EXPECT_EQ(editor.GetVerb(c.index), c.verb) << "index " << c.index;
}

TEST_F(RegistrationTest, TheVerbAndEditEachRefreshOnce) {
  DesignTest::TRefreshProbe probe([](QWidget* form) { return new Quire::TVellum(form); });
  TVellumEditor editor(probe.Vellum);
  EXPECT_EQ(probe.RefreshesDuring([&] { editor.ExecuteVerb(0); }), 1);
  EXPECT_EQ(probe.RefreshesDuring([&] { editor.Edit(); }), 1) << "a double click";
  // An index that names no verb is ignored: no refresh and no exception.
  for (int index : {1, -1, 7})
    EXPECT_EQ(probe.RefreshesDuring([&] { editor.ExecuteVerb(index); }), 0) << index;

  // The verb scrolls the page back to its top-left corner, as any refresh does.
  probe.Vellum->SetHTML(QStringList(60, "line<BR>"));
  probe.Vellum->SetVPos(5);
  // Guards the check below: if the page were too short to scroll, the position would be 0 before
  // the verb ran and the test would prove nothing.
  ASSERT_GT(probe.Vellum->GetVPos(), 0);
  editor.ExecuteVerb(0);
  EXPECT_EQ(probe.Vellum->GetVPos(), 0);
}

TEST_F(RegistrationTest, EditPropertyRefreshesComponentZeroAndStopsTheOffering) {
  DesignTest::TRefreshProbe probe([](QWidget* form) { return new Quire::TVellum(form); });
  // Declared after the probe so that it is destroyed first and leaves the form's child list; in
  // the other order the form would try to delete an object on the stack.
  Quire::TVellum second(probe.Form.get());
  QLineEdit notAVellum;
  TVellumEditor editor(probe.Vellum);
  const struct {
    const char* name;
    QList<QObject*> components;
    int64_t refreshes;
  } cases[] = {
      {"the view", {probe.Vellum}, 1},
      {"component 0 only", {probe.Vellum, &second}, 1},
      {"not a view", {&notAVellum}, 0},
      {"no component", {}, 0},
  };
  for (const auto& c : cases)
    for (bool freeEditor : {true, false}) {
      const TPropertyEditor propertyEditor(c.components, "OnComponentNotFound");
      // Both flags are set afresh for each run, so a false goOn afterwards was written by
      // EditProperty, even when the list is empty or holds no view.
      bool goOn = true, freeFlag = freeEditor;
      EXPECT_EQ(probe.RefreshesDuring([&] { editor.EditProperty(propertyEditor, goOn, freeFlag); }),
                c.refreshes)
          << c.name;
      EXPECT_FALSE(goOn) << c.name;
      EXPECT_EQ(freeFlag, freeEditor) << c.name << ": the second flag is left as passed";
    }

  // A component deleted after the property editor was made is not touched.
  auto* doomed = new Quire::TVellum(probe.Form.get());
  const TPropertyEditor stale({doomed}, "OnComponentNotFound");
  delete doomed;
  // The property editor notices the deletion and answers null instead of a dangling pointer;
  // EditProperty must then still clear goOn.
  EXPECT_EQ(stale.GetComponent(0), nullptr);
  bool goOn = true, freeFlag = true;
  editor.EditProperty(stale, goOn, freeFlag);
  EXPECT_FALSE(goOn);
}

// The default editor's offering, on a class of events of our own.
TEST_F(RegistrationTest, DefaultEditorOffersEventsUntilContinueIsCleared) {
  // Static because the registry keeps the address it is given, and TearDown clears the registry
  // only after the test body's locals are gone.
  static const TComponentClass timerClass = [] {
    TComponentClass c;
    c.MetaObject = &QTimer::staticMetaObject;
    c.Events = {"OnEnter", "OnChange", "OnExit"};
    return c;
  }();
  RegisterComponents("tests", {&timerClass});

  // Notes each event the default editor offers, then hands the call on to the base class so that
  // the normal choice of a preferred event still takes place.
  struct TRecorder : TDefaultEditor {
    using TDefaultEditor::TDefaultEditor;
    void EditProperty(const TPropertyEditor& p, bool& goOn, bool& freeEditor) override {
      Offered.push_back(p.GetName());
      EXPECT_EQ(p.GetComponent(0), Component());
      EXPECT_TRUE(goOn);
      EXPECT_TRUE(freeEditor);
      // Cleared before the base class is called, which therefore sees the stop as well. The event
      // that stops the offering has still been offered, so it is the last one in Offered.
      if (p.GetName() == StopAt) goOn = false;
      TDefaultEditor::EditProperty(p, goOn, freeEditor);
    }
    QString StopAt;
    QStringList Offered;
  };
  QTimer timer;
  // When all three are offered, OnChange ends up preferred although it stands second. Stopping at
  // OnEnter leaves OnEnter preferred, because OnChange never came up.
  const struct {
    const char* stopAt;
    QStringList offered;
    const char* preferred;
  } cases[] = {
      {"", {"OnEnter", "OnChange", "OnExit"}, "OnChange"},
      {"OnEnter", {"OnEnter"}, "OnEnter"},
      {"OnChange", {"OnEnter", "OnChange"}, "OnChange"},
  };
  for (const auto& c : cases) {
    // A new editor for each case, so neither Offered nor the preferred event carries over from the
    // case before.
    TRecorder editor(&timer);
    editor.StopAt = c.stopAt;
    editor.Edit();
    EXPECT_EQ(editor.Offered, c.offered) << "stop at " << c.stopAt;
    EXPECT_EQ(editor.PreferredEvent(), c.preferred) << "stop at " << c.stopAt;
  }

  // A class without an editor of its own gets the default one; what is not registered, nothing.
  EXPECT_NE(dynamic_cast<TDefaultEditor*>(Registry().CreateEditor(&timer).get()), nullptr);
  // Edit must cope with a component whose class the registry does not know, and below with no
  // component, by offering nothing.
  QObject plain;
  TRecorder unregistered(&plain);
  unregistered.Edit();
  EXPECT_TRUE(unregistered.Offered.isEmpty());
  TRecorder gone(nullptr);
  gone.Edit();
  EXPECT_TRUE(gone.Offered.isEmpty());
}

}  // namespace

namespace {

// A verb that fails must not unwind through Qt's signal delivery, which would end Designer.
TEST_F(RegistrationTest, AFailingVerbIsKeptNotThrownThroughQt) {
  static const TComponentClass labelClass = [] {
    TComponentClass c;
    c.MetaObject = &QLabel::staticMetaObject;
    return c;
  }();
  // Verb 0 throws and verb 1 does nothing, which gives the menu one failure followed by one
  // success.
  struct TFailingEditor : TComponentEditor {
    using TComponentEditor::TComponentEditor;
    int GetVerbCount() const override { return 2; }
    QString GetVerb(int index) const override { return index == 0 ? "Fail" : "Fine"; }
    void ExecuteVerb(int index) override {
      if (index == 0) throw Platform::Exception("Parser Exception [COMPONENT]");
    }
  };
  RegisterComponents("tests", {&labelClass});
  RegisterComponentEditor(labelClass, [](QObject* c) { return std::make_unique<TFailingEditor>(c); });

  QLabel label;
  TVerbTaskMenu menu(&label, nullptr);
  // One action per verb, in verb order; the triggers below rely on that to reach the failing verb
  // first.
  ASSERT_EQ(menu.taskActions().size(), 2);
  EXPECT_EQ(menu.preferredEditAction(), menu.taskActions()[0]);
  // trigger() runs the connected slots before it returns, so reaching the next line shows that the
  // exception was stopped inside the menu.
  menu.taskActions()[0]->trigger();
  EXPECT_EQ(menu.LastError(), "Parser Exception [COMPONENT]");
  menu.taskActions()[1]->trigger();
  // A verb that succeeds wipes the error left by the one before.
  EXPECT_TRUE(menu.LastError().isEmpty());
}

// In the form editor: a widget dropped on the view after its page was set is taken in by Refresh,
// and a failed page's panel shows above the widgets the editor keeps on the view.
TEST_F(RegistrationTest, InTheFormEditorRefreshTakesInDroppedWidgetsAndTheErrorPanelShowsOnTop) {
  QWidget form;
  form.resize(400, 300);
  auto* vellum = new Quire::TVellum(&form);
  vellum->setGeometry(0, 0, 400, 300);
  vellum->SetDesigning(true);
  vellum->SetShowLoadErrors(true);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // No widget is called Later yet, so this load cannot place one; only the refresh further down
  // can.
  vellum->setHTML(QStringList{"Name: <COMPONENT NAME=Later></COMPONENT>"});
  auto* later = new QLineEdit(vellum);  // dropped since
  later->setObjectName("Later");
  // Put at a place of its own first; the geometry check below then holds only if the layout has
  // moved the widget to its element's rectangle.
  later->move(200, 150);
  later->show();
  TVellumEditor editor(vellum);
  const TPropertyEditor propertyEditor({vellum}, "OnComponentNotFound");
  bool goOn = true, freeFlag = false;
  editor.EditProperty(propertyEditor, goOn, freeFlag);
  EXPECT_FALSE(goOn);
  const std::vector<Quire::TPageElement> controls = vellum->PageControls();
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0].Widget, later) << "the dropped widget is on the page";
  EXPECT_EQ(later->geometry(), controls[0].Rect);

  (new QTimer(&form))->setObjectName("Timer1");
  // Timer1 can be found by name but is not a widget, so the load fails. The lower-case setter
  // keeps the error in LastError, where SetHTML would raise it.
  vellum->setHTML(QStringList{"<COMPONENT NAME=Later></COMPONENT><COMPONENT NAME=Timer1></COMPONENT>"});
  ASSERT_FALSE(vellum->LastError().isEmpty());
  QApplication::processEvents();
  const QImage shown = vellum->grab(vellum->Viewport()->geometry()).toImage();
  // The grabbed image starts at the viewport's corner while the widget's geometry is relative to
  // the view, so the viewport's offset is taken off: with a viewport at (2, 2), a widget at (10,
  // 10) is found at (8, 8).
  const QRect box = later->geometry().translated(-vellum->Viewport()->pos());
  int panel = 0, white = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      panel += shown.pixel(x, y) == 0xFFFFF4E5u;  // the panel's fixed background
      white += shown.pixel(x, y) == 0xFFFFFFFFu;  // the line edit's
    }
  // Only exact matches of the background colour count, so half the area is asked for, leaving room
  // for other things drawn on the panel.
  EXPECT_GT(panel, box.width() * box.height() / 2) << "the panel covers the widget";
  EXPECT_EQ(white, 0);
  // In the view's coordinates, since the widget is its child. childAt passes over widgets that are
  // transparent to the mouse, so it can find the one below the panel.
  const QPoint inside = later->geometry().center();
  // The widget still takes the mouse (the editor selects it through the panel).
  EXPECT_EQ(vellum->childAt(inside), later);
}

}  // namespace
