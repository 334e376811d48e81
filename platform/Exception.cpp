// The framework's error helpers.
#include "platform/Exception.h"

#include <string>

namespace Platform {

void RaiseListIndexError(long long index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace Platform
