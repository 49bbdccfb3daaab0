#pragma once
// The modifier keys and mouse buttons of a Qt event as a shift state.
#include <Qt>

#include "platform/vcl/shift_state.h"

namespace vcl::qt {

inline TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton) {
  TShiftState shift;
  if (modifiers & Qt::ShiftModifier) shift.Add(TShiftFlag::Shift);
  if (modifiers & Qt::AltModifier) shift.Add(TShiftFlag::Alt);
  if (modifiers & Qt::ControlModifier) shift.Add(TShiftFlag::Ctrl);
  if (buttons & Qt::LeftButton) shift.Add(TShiftFlag::Left);
  if (buttons & Qt::RightButton) shift.Add(TShiftFlag::Right);
  if (buttons & Qt::MiddleButton) shift.Add(TShiftFlag::Middle);
  return shift;
}

}  // namespace vcl::qt
