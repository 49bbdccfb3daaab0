#pragma once
// A long line for the memo's tests, in code page 1251: so many bytes with
// blanks now and then and Cyrillic letters, different at every place so
// that a wrong piece shows.
#include <cstddef>
#include <string>

inline std::string LongLine(std::size_t size) {
  std::string line;
  line.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    if (i % 53 == 52) {
      line += ' ';
    } else if (i % 7 == 3) {
      line += static_cast<char>(0xE0 + i % 32);  // а to я
    } else {
      line += static_cast<char>('a' + i % 26);
    }
  }
  return line;
}
