// The builder's own bookkeeping beside its state stack: the group nesting level of every state
// and the open states per tag name, and the span budget its tables share.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "builder/HTMLParser.h"
#include "layout/Table.h"

namespace Quire {

struct THTMLParser::TImpl {
  struct TNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };

  struct TStateExtra {
    // Nesting level of the state's Group: the root is 1.
    int32_t Depth = 1;
    // The list of open indices this state is registered in; null for the bottom state.
    std::vector<int32_t>* OpenList = nullptr;
  };

  // Parallel to States.
  std::vector<TStateExtra> Extra;
  // Stack indices of the open states of each name, lowest first. Node-based, so the lists stay
  // where they are while names are added.
  std::unordered_map<std::string, std::vector<int32_t>, TNameHash, std::equal_to<>> OpenByName;
  // The span slots left to the tables of this page.
  std::shared_ptr<TSpanBudget> SpanBudget = std::make_shared<TSpanBudget>();
  // A UTF-8 page's text held a right-to-left character: its bidi levels are resolved at the end.
  bool RightToLeft = false;
};

}  // namespace Quire
