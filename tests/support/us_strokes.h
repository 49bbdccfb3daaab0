#pragma once
// Keys as a test presses them through a desktop, and what a US keyboard
// gives for each: the keysym a program reads (by its X name), with Shift
// held or not, and the character it types, if any. The keys are those of
// the window's default key pool and of the special keys a program list may
// name, with the rest of the printable keys of a US keyboard.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/desktop/virtual_key_codes.h"

struct UsKey {
  std::uint8_t code;
  const char* plain;    // the keysym without Shift
  const char* shifted;  // with Shift; nullptr: the key is not pressed shifted here
  char typed = 0;       // the character without Shift; 0: none
  char typedShifted = 0;
};

inline std::vector<UsKey> UsKeys() {
  std::vector<UsKey> keys;
  static const char* const kUpper[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                       "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const char* const kLower[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                       "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
  for (int i = 0; i < 26; ++i) {
    keys.push_back({static_cast<std::uint8_t>('A' + i), kLower[i], kUpper[i], static_cast<char>('a' + i),
                    static_cast<char>('A' + i)});
  }
  static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const char* const kDigitsShifted[] = {"parenright", "exclam",      "at",        "numbersign", "dollar",
                                               "percent",    "asciicircum", "ampersand", "asterisk",   "parenleft"};
  static const char kDigitsTyped[] = ")!@#$%^&*(";
  for (int i = 0; i < 10; ++i) {
    keys.push_back({static_cast<std::uint8_t>('0' + i), kDigits[i], kDigitsShifted[i], static_cast<char>('0' + i),
                    kDigitsTyped[i]});
  }
  const std::vector<UsKey> rest = {
      {vk::Space, "space", nullptr, ' '},
      {vk::Oem1, "semicolon", "colon", ';', ':'},
      {vk::OemPlus, "equal", "plus", '=', '+'},
      {vk::OemComma, "comma", "less", ',', '<'},
      {vk::OemMinus, "minus", "underscore", '-', '_'},
      {vk::OemPeriod, "period", "greater", '.', '>'},
      {vk::Oem2, "slash", "question", '/', '?'},
      {vk::Oem3, "grave", "asciitilde", '`', '~'},
      {vk::Oem4, "bracketleft", "braceleft", '[', '{'},
      {vk::Oem5, "backslash", "bar", '\\', '|'},
      {vk::Oem6, "bracketright", "braceright", ']', '}'},
      {vk::Oem7, "apostrophe", "quotedbl", '\'', '"'},
      // The default pool's "-", "," and "." are these codes.
      {vk::Insert, "Insert", nullptr},
      {vk::Snapshot, "Print", nullptr},
      {vk::Delete, "Delete", nullptr},
      {vk::F1, "F1", nullptr},
      {vk::F1 + 4, "F5", nullptr},
      {vk::F10, "F10", nullptr},
      {vk::Back, "BackSpace", nullptr},
      {vk::Tab, "Tab", nullptr},
      {vk::Return, "Return", nullptr},
      {vk::Shift, "Shift_L", nullptr},
      {vk::Control, "Control_L", nullptr},
      {vk::Menu, "Alt_L", nullptr},
      {vk::Capital, "Caps_Lock", nullptr},
      {vk::Escape, "Escape", nullptr},
      {vk::Prior, "Prior", nullptr},
      {vk::Next, "Next", nullptr},
      {vk::End, "End", nullptr},
      {vk::Home, "Home", nullptr},
      {vk::Left, "Left", nullptr},
      {vk::Up, "Up", nullptr},
      {vk::Right, "Right", nullptr},
      {vk::Down, "Down", nullptr},
      {vk::Scroll, "Scroll_Lock", nullptr},
      {vk::Pause, "Pause", nullptr},
      {vk::NumLock, "Num_Lock", nullptr},
      {vk::Multiply, "KP_Multiply", nullptr},
      {vk::Add, "KP_Add", nullptr},
      {vk::Subtract, "KP_Subtract", nullptr},
      {vk::Decimal, "KP_Decimal", nullptr},
      {vk::Divide, "KP_Divide", nullptr},
  };
  keys.insert(keys.end(), rest.begin(), rest.end());
  return keys;
}

// One key pressed and released, with Shift held round it or not.
struct Stroke {
  UsKey key;
  bool shifted = false;
  // The keysym a program reads of it.
  const char* Keysym() const { return shifted ? key.shifted : key.plain; }
  char Typed() const { return shifted ? key.typedShifted : key.typed; }
};

// So many strokes drawn from the keys with a fixed seed, a third of those
// that have a shifted keysym shifted. A lock key is pressed twice running,
// so that no lock is on between strokes; typing keeps to the keys that type
// a character.
inline std::vector<Stroke> UsStrokes(std::size_t count, bool typing) {
  std::vector<UsKey> keys;
  for (const UsKey& k : UsKeys()) {
    if (!typing || k.typed) keys.push_back(k);
  }
  std::mt19937 random(20270102);
  std::vector<Stroke> strokes;
  while (strokes.size() < count) {
    const UsKey& key = keys[random() % keys.size()];
    const bool shifted = key.shifted && random() % 3 == 0;
    strokes.push_back({key, shifted});
    if (key.code == vk::Capital || key.code == vk::NumLock) strokes.push_back({key, false});
  }
  return strokes;
}

// What the strokes type, with a Return after every so many of them.
inline std::string TypedText(const std::vector<Stroke>& strokes, std::size_t perLine) {
  std::string text;
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    text += strokes[i].Typed();
    if ((i + 1) % perLine == 0 || i + 1 == strokes.size()) text += '\n';
  }
  return text;
}
