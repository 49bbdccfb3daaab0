#pragma once
// The range and position of a progress bar: a maximum below the minimum is
// refused with "TProgressBar property out of range" and changes nothing; a
// position outside the range is held at its nearest end, also when the
// range shrinks under it.
struct ProgressRange {
  int min = 0;
  int max = 100;
  int position = 0;

  void SetMax(int newMax);
  void SetPosition(int newPosition);
};
