#include "design/DesignerWidgets.h"

#include <QIcon>
#include <QMessageBox>
#include <QStringDecoder>
#include <QWidget>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QExtensionManager>
#include <exception>
#include <memory>

#include "view/HTMLScrollView.h"

namespace QuireReg {

namespace {

// "Quire::TVellum" -> "vellum": the object name Designer starts from (it adds _2, _3, ...).
QString DefaultObjectName(const QString& className) {
  const qsizetype colon = className.lastIndexOf(QLatin1String("::"));
  QString name = colon >= 0 ? className.mid(colon + 2) : className;
  // The T goes only when a capital follows, so "TVellum" becomes "vellum" while "Table" just
  // becomes "table".
  if (name.size() > 1 && name[0] == u'T' && name[1].isUpper()) name.remove(0, 1);
  if (!name.isEmpty()) name[0] = name[0].toLower();
  return name.isEmpty() ? QStringLiteral("component") : name;
}

// The extension managers that already have our task-menu factory: one per Designer core, however
// many palette entries initialise against it.
QList<QPointer<QExtensionManager>>& ManagersServed() {
  // Guarded pointers turn null when a manager is destroyed, which lets initialize clear out the
  // dead entries.
  static QList<QPointer<QExtensionManager>> managers;
  return managers;
}

// An engine message: Windows-1252 bytes. The plugin reaches the library through its public API
// alone, so the text goes through Qt's own codec (Latin-1 where Qt has none for the code page).
QString FromEngine(const char* message) {
  QStringDecoder decoder("windows-1252");
  return decoder.isValid() ? decoder.decode(QByteArrayView(message)) : QString::fromLatin1(message);
}

}  // namespace

// --- TDesignerWidget ------------------------------------------------------------------------

TDesignerWidget::TDesignerWidget(const TPaletteEntry& entry, QObject* parent)
    : QObject(parent), Entry(entry) {}

QString TDesignerWidget::name() const {
  return Entry.Class->ClassName();
}
QString TDesignerWidget::group() const {
  return Entry.Page;
}
QString TDesignerWidget::toolTip() const {
  return Entry.Class->ToolTip;
}
QString TDesignerWidget::whatsThis() const {
  return Entry.Class->WhatsThis;
}
QString TDesignerWidget::includeFile() const {
  return Entry.Class->IncludeFile;
}
QIcon TDesignerWidget::icon() const {
  return QIcon(Entry.Class->IconResource);
}
bool TDesignerWidget::isContainer() const {
  return Entry.Class->IsContainer;
}

QWidget* TDesignerWidget::createWidget(QWidget* parent) {
  // A class registered without a Create function yields null, which the cast below lets through.
  QWidget* widget = Entry.Class->Create ? Entry.Class->Create(parent) : nullptr;
  // Made for the form editor (not for a form loader): the editor keeps the dropped widgets.
  if (auto* view = qobject_cast<Quire::THTMLScrollView*>(widget); view && InFormEditor) {
    view->SetDesigning(true);
    // A page that fails shows why, where it would be.
    view->SetShowLoadErrors(true);
  }
  return widget;
}

void TDesignerWidget::initialize(QDesignerFormEditorInterface* core) {
  Initialized = true;
  // Once set it stays set, even if a later call comes without a core.
  InFormEditor = InFormEditor || core != nullptr;
  QExtensionManager* manager = core ? core->extensionManager() : nullptr;
  if (!manager) return;
  auto& served = ManagersServed();
  served.removeAll(nullptr);
  if (served.contains(manager)) return;
  // The manager is noted before the factory is registered, so later palette entries return above
  // and the verbs do not show up twice in the menu. The factory is a child of the manager and goes
  // with it.
  served.push_back(manager);
  manager->registerExtensions(new TVerbTaskMenuFactory(manager), Q_TYPEID(QDesignerTaskMenuExtension));
}

QString TDesignerWidget::domXml() const {
  // A default-made QSize is -1 by -1 and so not valid; classes that give no size start at 100 by
  // 100.
  const QSize size = Entry.Class->DefaultSize.isValid() ? Entry.Class->DefaultSize : QSize(100, 100);
  return QStringLiteral(
             "<ui language=\"c++\">\n"
             " <widget class=\"%1\" name=\"%2\">\n"
             "  <property name=\"geometry\">\n"
             "   <rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect>\n"
             "  </property>\n"
             " </widget>\n"
             "</ui>\n")
      .arg(name(), DefaultObjectName(name()))
      .arg(size.width())
      .arg(size.height());
}

// --- TVerbTaskMenu --------------------------------------------------------------------------

TVerbTaskMenu::TVerbTaskMenu(QWidget* component, QObject* parent) : QObject(parent), Component(component) {
  // This editor only supplies the captions and is gone when the constructor ends; RunVerb makes
  // its own.
  const std::unique_ptr<TComponentEditor> editor = Registry().CreateEditor(component);
  if (!editor) return;
  const int count = editor->GetVerbCount();
  for (int i = 0; i < count; ++i) {
    const QString text = editor->GetVerb(i);
    if (text.isEmpty()) continue;  // a menu entry without a caption could not be told apart
    auto* action = new QAction(text, this);
    // The action keeps the verb's index, not its place in the menu. With captions "Edit", "" and
    // "About" there are two actions, and the second runs verb 2.
    connect(action, &QAction::triggered, this, [this, i] { RunVerb(i); });
    Actions.push_back(action);
    // Only verb 0 can be the preferred action; if its caption is empty there is none.
    if (i == 0) Preferred = action;
  }
}

QAction* TVerbTaskMenu::preferredEditAction() const {
  return Preferred;
}

QList<QAction*> TVerbTaskMenu::taskActions() const {
  return Actions;
}

void TVerbTaskMenu::RunVerb(int index) {
  if (!Component) return;
  std::unique_ptr<TComponentEditor> editor = Registry().CreateEditor(Component);
  if (!editor) return;
  // An exception must not leave through Qt's signal machinery: it would end Designer.
  try {
    editor->ExecuteVerb(index);
    LastErrorText.clear();
  } catch (const std::exception& e) {
    LastErrorText = FromEngine(e.what());
  } catch (...) {
    LastErrorText = QStringLiteral("unknown error");
  }
  if (!LastErrorText.isEmpty() && Component && Component->isVisible()) {
    auto* box = new QMessageBox(QMessageBox::Warning, editor->GetVerb(index), LastErrorText, QMessageBox::Ok,
                                Component->window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  }
}

// --- TVerbTaskMenuFactory -------------------------------------------------------------------

TVerbTaskMenuFactory::TVerbTaskMenuFactory(QExtensionManager* parent) : QExtensionFactory(parent) {}

QObject* TVerbTaskMenuFactory::createExtension(QObject* object, const QString& iid, QObject* parent) const {
  // Other kinds of extension are asked for through the same call and get null.
  if (iid != QLatin1String(Q_TYPEID(QDesignerTaskMenuExtension))) return nullptr;
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  const std::unique_ptr<TComponentEditor> editor = Registry().CreateEditor(widget);
  // The default editor has no verbs, so a widget served only by it gets no menu extension.
  if (!editor || editor->GetVerbCount() <= 0) return nullptr;
  return new TVerbTaskMenu(widget, parent);
}

}  // namespace QuireReg
