#pragma once
// A window's properties as the rules read them, through one request to the
// server. A property the window lacks, one of another type or not made of
// 32-bit values, and any property of a window that is gone read as none.
#include <optional>
#include <vector>

typedef struct _XDisplay Display;

namespace desktop::linux_impl {

// Whether the window has the property, of whatever type.
bool HasProperty(Display* d, unsigned long window, unsigned long property);

// The first value of the property, of the type given (XA_WINDOW,
// XA_CARDINAL…); nothing when it has none.
std::optional<unsigned long> PropertyValue(Display* d, unsigned long window, unsigned long property,
                                           unsigned long type);

// The values of the property, of the type given (XA_ATOM…), the first
// `most` of them.
std::vector<unsigned long> PropertyValues(Display* d, unsigned long window, unsigned long property,
                                          unsigned long type, long most);

}  // namespace desktop::linux_impl
