// The one way a class publishes its properties: TPersistent's accessors forwarded to a property
// table. A table offers Find(name) and, for the instance `self` it serves, GetOrd(self, info),
// SetOrd(self, info, value), GetVariant(self, info, preferStrings), SetVariant(self, info,
// value) and GetObject(self, info); a table that keeps its own object may ignore `self`.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/TypInfo.h"

namespace Platform {

template <class Base, class Table>
class TPublishedBy : public Base {
 public:
  using Base::Base;

  const TPropInfo* FindPublishedProp(std::string_view name) const override { return PropTable().Find(name); }
  int64_t GetOrdPropValue(const TPropInfo& info) const override { return PropTable().GetOrd(*this, info); }
  void SetOrdPropValue(const TPropInfo& info, int64_t value) override {
    PropTable().SetOrd(*this, info, value);
  }
  Variant GetPropVariant(const TPropInfo& info, bool preferStrings) const override {
    return PropTable().GetVariant(*this, info, preferStrings);
  }
  void SetPropVariant(const TPropInfo& info, const Variant& value) override {
    PropTable().SetVariant(*this, info, value);
  }
  TPersistent* GetObjectPropValue(const TPropInfo& info) const override {
    return PropTable().GetObject(*this, info);
  }

 protected:
  virtual const Table& PropTable() const = 0;
};

}  // namespace Platform
