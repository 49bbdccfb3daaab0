#pragma once
// Every window procedure of the backend runs its work through the guard: a
// failure is shown in the application's error box and goes no further, so
// that no C++ exception unwinds through the system's code.
#include <windows.h>

#include "platform/vcl/object.h"

namespace vcl::win32 {

template <class Work>
LRESULT Guard(Work&& work, LRESULT onFailure = 0) noexcept {
  LRESULT result = onFailure;
  try {
    Guarded([&] { result = work(); });
  } catch (...) {
    // The error box itself failed; there is nothing left to tell.
  }
  return result;
}

}  // namespace vcl::win32
