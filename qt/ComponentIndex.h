// The objects below a form by name, without regard to case, so that a page of many components
// looks each one up in constant time instead of walking the whole form per name.
//
// Built once from the form's descendants and kept true after that: objects added below the form
// (also whole subtrees moved in), renamed or moved out update it as it happens; a destroyed object
// is dropped when a look-up meets it. Names are compared as the page's look-up does: the name in
// the page's encoding, upper-cased in ASCII only. Unnamed objects and Qt's private parts ("qt_...")
// are never listed.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Encoding.h"

namespace QuireQt {

class TComponentIndex final : public QObject {
 public:
  TComponentIndex(QObject* root, Platform::TTextEncoding encoding);
  ~TComponentIndex() override;
  TComponentIndex(const TComponentIndex&) = delete;
  TComponentIndex& operator=(const TComponentIndex&) = delete;

  // The form whose descendants are listed (null once it is destroyed).
  QObject* Root() const { return RootObject.data(); }
  // The encoding names are converted to.
  Platform::TTextEncoding Encoding() const { return PageEncoding; }

  // The first object named `name` without regard to case that `accept` takes, or null: the
  // form's first one in the lead when the index was built, later arrivals in the order they came.
  // Null for an empty name. Constant time however many objects share the name (when the first
  // is taken), the destroyed ones met on the way dropped for good.
  template <class F>
  QObject* First(std::string_view name, F&& accept) const {
    TBucket* bucket = BucketOf(name);
    if (!bucket) return nullptr;
    for (size_t i = bucket->Head; i < bucket->Objects.size(); ++i) {
      QObject* object = LiveAt(*bucket, i);
      if (object && accept(object)) return object;
    }
    return nullptr;
  }
  QObject* First(std::string_view name) const {
    return First(name, [](QObject*) { return true; });
  }
  // Every live object listed under `name`, in order (a copy: for checks, not for look-ups).
  std::vector<QObject*> Listed(std::string_view name) const;

  // The key a name is listed under: its bytes upper-cased in ASCII; empty for names never listed.
  std::string KeyOf(const QString& objectName) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TEntry {
    std::string Key;  // empty: listed under no name
    // Qt drops the connection with its sender: a dropped one marks an object since destroyed,
    // whose address a new object may take.
    QMetaObject::Connection Renamed;
    bool HadChildren = false;  // listed with children: destroyed, it leaves them behind
    size_t Slot = 0;           // where it is in its name's bucket
    bool Live() const { return bool(Renamed); }
  };
  // The objects of one name in the order they came. A removed one leaves a hole (null), so that
  // removing costs nothing; holes before Head are never looked at again, and the bucket is
  // packed once half of it is holes.
  struct TBucket {
    std::vector<QObject*> Objects;
    size_t Head = 0;
    size_t Holes = 0;
  };

  void AddTree(QObject* object);
  TEntry& Add(QObject* object);
  void RemoveTree(QObject* object);
  void Rename(QObject* object, const QString& name);
  void List(QObject* object, TEntry& entry);
  void Unlist(const TEntry& entry) const;
  void Pack(TBucket& bucket) const;
  TBucket* BucketOf(std::string_view name) const;
  // The object at `i` of the bucket when it is live; a destroyed one is taken out (null).
  QObject* LiveAt(TBucket& bucket, size_t i) const;
  // Drops the entries of destroyed objects.
  void Sweep();

  QPointer<QObject> RootObject;
  Platform::TTextEncoding PageEncoding;
  // Mutable: a look-up drops the destroyed objects it meets.
  mutable std::unordered_map<const QObject*, TEntry> Entries;
  mutable std::unordered_map<std::string, TBucket> ByName;
  size_t NextSweep = 1024;  // the number of entries at which destroyed ones are swept out
  bool LeftBehind = false;  // since the last sweep, a destroyed object may have left children
};

}  // namespace QuireQt
