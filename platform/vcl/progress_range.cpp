/*
 * Both setters leave the position within min..max: at 80 of 0..100, SetMax(50) moves it to 50.
 */
#include "platform/vcl/progress_range.h"

#include <algorithm>

#include "platform/errors/exceptions.h"

void ProgressRange::SetMax(int newMax) {
  if (newMax < min) throw EInvalidOperation(kProgressBarOutOfRange);
  max = newMax;
  position = std::clamp(position, min, max);
}

void ProgressRange::SetPosition(int newPosition) { position = std::clamp(newPosition, min, max); }
