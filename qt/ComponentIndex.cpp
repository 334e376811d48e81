#include "qt/ComponentIndex.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

#include "platform/Strings.h"
#include "qt/QtText.h"

namespace QuireQt {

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

TComponentIndex::TBucket* TComponentIndex::BucketOf(std::string_view name) const {
  if (name.empty() || !RootObject) return nullptr;
  const auto it = ByName.find(Platform::UpperCase(name));
  return it == ByName.end() ? nullptr : &it->second;
}

QObject* TComponentIndex::LiveAt(TBucket& bucket, size_t i) const {
  QObject* object = bucket.Objects[i];
  if (object) {
    // Every object listed has an entry under the same key; a destroyed one leaves here.
    const auto entry = Entries.find(object);
    if (entry != Entries.end() && entry->second.Live()) return object;
    bucket.Objects[i] = nullptr;
    ++bucket.Holes;
    if (entry != Entries.end()) Entries.erase(entry);
  }
  if (i == bucket.Head) ++bucket.Head;
  return nullptr;
}

std::vector<QObject*> TComponentIndex::Listed(std::string_view name) const {
  std::vector<QObject*> out;
  if (TBucket* bucket = BucketOf(name))
    for (size_t i = bucket->Head; i < bucket->Objects.size(); ++i)
      if (QObject* object = LiveAt(*bucket, i)) out.push_back(object);
  return out;
}

void TComponentIndex::List(QObject* object, TEntry& entry) {
  if (entry.Key.empty()) return;
  TBucket& bucket = ByName[entry.Key];
  entry.Slot = bucket.Objects.size();
  bucket.Objects.push_back(object);
}

void TComponentIndex::Unlist(const TEntry& entry) const {
  if (entry.Key.empty()) return;
  const auto it = ByName.find(entry.Key);
  if (it == ByName.end()) return;
  TBucket& bucket = it->second;
  if (entry.Slot >= bucket.Objects.size() || !bucket.Objects[entry.Slot]) return;
  bucket.Objects[entry.Slot] = nullptr;
  ++bucket.Holes;
  while (bucket.Head < bucket.Objects.size() && !bucket.Objects[bucket.Head]) ++bucket.Head;
  if (bucket.Holes == bucket.Objects.size())
    ByName.erase(it);
  else if (bucket.Holes * 2 > bucket.Objects.size())
    Pack(bucket);
}

void TComponentIndex::Pack(TBucket& bucket) const {
  // Costs the objects kept, paid for by the removals that made the holes.
  size_t kept = 0;
  for (QObject* object : bucket.Objects) {
    if (!object) continue;
    const auto entry = Entries.find(object);
    if (entry != Entries.end()) entry->second.Slot = kept;
    bucket.Objects[kept++] = object;
  }
  bucket.Objects.resize(kept);
  bucket.Head = 0;
  bucket.Holes = 0;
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
    Unlist(entry);
  }
  entry.Key = KeyOf(object->objectName());
  List(object, entry);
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
    Unlist(it->second);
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
    Unlist(it->second);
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
  Unlist(it->second);
  it->second.Key = std::move(key);
  List(object, it->second);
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
