// The framework's error classes. Everything the engine raises derives from Exception.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace Platform {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  std::string Message;
};

// Index outside a list.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// A variant could not be converted to the type asked for.
class EVariantTypeCastError : public Exception {
 public:
  using Exception::Exception;
};

// An object is not of the class a cast asked for.
class EInvalidCast : public Exception {
 public:
  using Exception::Exception;
};

// An abstract operation was called.
class EAbstractError : public Exception {
 public:
  using Exception::Exception;
};

// Raises EListError "List index out of bounds (N)", the message every list gives.
[[noreturn]] void RaiseListIndexError(long long index);

}  // namespace Platform
