#include "qt/ComponentIndex.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

#include "platform/Strings.h"
#include "qt/QtText.h"

namespace QuireQt {

namespace {

const std::vector<QObject*>& NoCandidates() {
  static const std::vector<QObject*> none;
  return none;
}

}  // namespace

TComponentIndex::TComponentIndex(QObject* root, Platform::TTextEncoding encoding)
    : RootObject(root), PageEncoding(encoding) {
  // Children arrive and leave as events of their parent; one filter on the application sees
  // them for every object of the form without touching the objects themselves.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  if (!root) return;
  // Depth first, each object before its children: the order a walk of the form finds them in.
  for (QObject* child : root->children()) AddTree(child);
}

TComponentIndex::~TComponentIndex() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  // The connections end with this object, their context.
}

std::string TComponentIndex::KeyOf(const QString& objectName) const {
  if (objectName.isEmpty() || objectName.startsWith(QLatin1String("qt_"))) return std::string();
  return Platform::UpperCase(ToPage(objectName, PageEncoding));
}

const std::vector<QObject*>& TComponentIndex::Candidates(std::string_view name) const {
  if (name.empty() || !RootObject) return NoCandidates();
  const auto it = ByName.find(Platform::UpperCase(name));
  if (it == ByName.end()) return NoCandidates();
  // Every object listed has an entry under the same key; the destroyed ones leave here.
  std::vector<QObject*>& objects = it->second;
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [this](QObject* object) {
                                 const auto entry = Entries.find(object);
                                 if (entry == Entries.end()) return true;
                                 if (entry->second.Live()) return false;
                                 Entries.erase(entry);
                                 return true;
                               }),
                objects.end());
  if (objects.empty()) {
    ByName.erase(it);
    return NoCandidates();
  }
  return objects;
}

void TComponentIndex::AddTree(QObject* object) {
  // Iterative: a form may nest deeply.
  std::vector<QObject*> stack{object};
  while (!stack.empty()) {
    QObject* o = stack.back();
    stack.pop_back();
    TEntry& entry = Add(o);
    const QObjectList& children = o->children();
    if (!children.isEmpty()) entry.HadChildren = true;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
}

TComponentIndex::TEntry& TComponentIndex::Add(QObject* object) {
  auto [it, added] = Entries.try_emplace(object);
  TEntry& entry = it->second;
  if (!added) {
    if (entry.Live()) return entry;
    // A destroyed object's address, taken by this one.
    Unlist(object, entry.Key);
  }
  entry.Key = KeyOf(object->objectName());
  if (!entry.Key.empty()) ByName[entry.Key].push_back(object);
  // One connection an object: a destruction is told by the connection Qt drops with it, which
  // costs nothing until a look-up meets the object (a page may bring thousands of widgets).
  entry.Renamed = connect(object, &QObject::objectNameChanged, this,
                          [this, object](const QString& name) { Rename(object, name); });
  entry.HadChildren = false;
  if (Entries.size() >= NextSweep) {
    // The entry stays: only destroyed objects' entries are swept.
    if (LeftBehind) Sweep();
    NextSweep = std::max<size_t>(1024, 2 * Entries.size());
  }
  return entry;
}

void TComponentIndex::Sweep() {
  // Objects destroyed with their parent leave their entries behind; swept at a doubling after
  // such a loss, the cost stays constant per object added.
  for (auto it = Entries.begin(); it != Entries.end();) {
    if (it->second.Live()) {
      ++it;
      continue;
    }
    Unlist(const_cast<QObject*>(it->first), it->second.Key);
    it = Entries.erase(it);
  }
  LeftBehind = false;
}

void TComponentIndex::RemoveTree(QObject* object) {
  // Only a listed object is walked: an object no longer listed is gone or was never ours, and a
  // destroyed one (a child removed as it is destroyed) has no children left.
  std::vector<QObject*> stack{object};
  while (!stack.empty()) {
    QObject* o = stack.back();
    stack.pop_back();
    const auto it = Entries.find(o);
    if (it == Entries.end()) continue;
    const bool live = it->second.Live();
    if (!live && it->second.HadChildren) LeftBehind = true;
    disconnect(it->second.Renamed);
    Unlist(o, it->second.Key);
    Entries.erase(it);
    if (live)
      for (QObject* child : o->children()) stack.push_back(child);
  }
}

void TComponentIndex::Rename(QObject* object, const QString& name) {
  const auto it = Entries.find(object);
  if (it == Entries.end()) return;
  std::string key = KeyOf(name);
  if (key == it->second.Key) return;
  Unlist(object, it->second.Key);
  if (!key.empty()) ByName[key].push_back(object);
  it->second.Key = std::move(key);
}

void TComponentIndex::Unlist(QObject* object, const std::string& key) {
  if (key.empty()) return;
  const auto bucket = ByName.find(key);
  if (bucket == ByName.end()) return;
  std::vector<QObject*>& objects = bucket->second;
  objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
  if (objects.empty()) ByName.erase(bucket);
}

bool TComponentIndex::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::ChildAdded && type != QEvent::ChildRemoved) return false;
  // Only the form and what is listed below it matter (not an object at a destroyed one's address).
  if (watched != RootObject.data()) {
    const auto it = Entries.find(watched);
    if (it == Entries.end() || !it->second.Live()) return false;
    if (type == QEvent::ChildAdded) it->second.HadChildren = true;
  }
  QObject* child = static_cast<QChildEvent*>(event)->child();
  if (!child) return false;
  if (type == QEvent::ChildAdded)
    AddTree(child);
  else
    RemoveTree(child);  // moved away or destroyed
  return false;
}

}  // namespace QuireQt
