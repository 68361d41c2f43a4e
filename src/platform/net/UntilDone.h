// A routine's wait for an operation that another thread finishes: an HTTP request, or any operation
// with an isDone() or an isDone flag held by a shared_ptr (the review flow's).
//
//   auto request = engine::net::HttpClient::Get(...);
//   co_await engine::net::UntilDone(request);
//
// The predicate holds the plain pointer and the caller's local keeps the operation alive: GCC 12 can
// destroy a co_await operand's temporaries twice, which a captured shared_ptr does not survive.
#pragma once
#include <memory>

#include "platform/core/Routine.h"

namespace engine::net {

template <class Operation>
Until UntilDone(const std::shared_ptr<Operation>& operation) {
  return Until([op = operation.get()] {
    if constexpr (requires { op->isDone(); }) {
      return op->isDone();
    } else {
      return op->isDone;
    }
  });
}

}  // namespace engine::net
