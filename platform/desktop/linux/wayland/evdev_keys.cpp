/*
 * Translates a virtual-key code to an evdev code without keeping any state. Codes that Windows
 * numbers in unbroken runs (digits, letters, keypad digits, function keys) become an index into a
 * table, and the rest go through a switch. The tables are needed because evdev numbers keys mostly
 * by their place on the keyboard, so adding an offset to a first code would give the wrong key.
 * The servers' Key methods send nothing when the result is 0.
 */
#include "platform/desktop/linux/wayland/evdev_keys.h"

#include <linux/input-event-codes.h>

#include "platform/desktop/virtual_key_codes.h"

namespace desktop::linux_impl {

namespace {

// The rows of a US keyboard, in the order of the codes that name them.
constexpr std::uint32_t digits[] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};
// Alphabetical, as the index is the distance from A: the code for C is 2 past LetterA and gives
// KEY_C. In evdev's own numbering Q, W and E are neighbours instead.
constexpr std::uint32_t letters[] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                     KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                     KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
constexpr std::uint32_t keypadDigits[] = {KEY_KP0, KEY_KP1, KEY_KP2, KEY_KP3, KEY_KP4,
                                          KEY_KP5, KEY_KP6, KEY_KP7, KEY_KP8, KEY_KP9};
// F1 to F24: evdev numbers them in three runs.
constexpr std::uint32_t functionKeys[] = {KEY_F1,  KEY_F2,  KEY_F3,  KEY_F4,  KEY_F5,  KEY_F6,  KEY_F7,  KEY_F8,
                                          KEY_F9,  KEY_F10, KEY_F11, KEY_F12, KEY_F13, KEY_F14, KEY_F15, KEY_F16,
                                          KEY_F17, KEY_F18, KEY_F19, KEY_F20, KEY_F21, KEY_F22, KEY_F23, KEY_F24};

}  // namespace

// Both ends of each range are included, so a table must have one entry for each code of its range:
// F24 is 23 past F1 and takes the last of 24 entries.
std::uint32_t EvdevCodeOfVirtualKey(std::uint8_t key) {
  if (key >= vk::Digit0 && key <= vk::Digit9) return digits[key - vk::Digit0];
  if (key >= vk::LetterA && key <= vk::LetterZ) return letters[key - vk::LetterA];
  if (key >= vk::Numpad0 && key <= vk::Numpad9) return keypadDigits[key - vk::Numpad0];
  if (key >= vk::F1 && key <= vk::F24) return functionKeys[key - vk::F1];
  switch (key) {
    case vk::Cancel: return KEY_CANCEL;
    case vk::Back: return KEY_BACKSPACE;
    case vk::Tab: return KEY_TAB;
    case vk::Clear: return KEY_CLEAR;
    // Windows uses this one code for both Enter keys; the main one is pressed, and KEY_KPENTER is
    // not returned at all.
    case vk::Return: return KEY_ENTER;
    // Shift, Control and Menu without a side press the left key, the same as LShift, LControl and
    // LMenu below.
    case vk::Shift: return KEY_LEFTSHIFT;
    case vk::Control: return KEY_LEFTCTRL;
    case vk::Menu: return KEY_LEFTALT;
    case vk::Pause: return KEY_PAUSE;
    case vk::Capital: return KEY_CAPSLOCK;
    case vk::Escape: return KEY_ESC;
    case vk::Space: return KEY_SPACE;
    case vk::Prior: return KEY_PAGEUP;
    case vk::Next: return KEY_PAGEDOWN;
    case vk::End: return KEY_END;
    case vk::Home: return KEY_HOME;
    case vk::Left: return KEY_LEFT;
    case vk::Up: return KEY_UP;
    case vk::Right: return KEY_RIGHT;
    case vk::Down: return KEY_DOWN;
    case vk::Select: return KEY_SELECT;
    case vk::Print: return KEY_PRINT;
    case vk::Execute: return KEY_OPEN;
    // The Print Screen key reports KEY_SYSRQ; KEY_PRINT, used for Print above, is a different key.
    case vk::Snapshot: return KEY_SYSRQ;
    case vk::Insert: return KEY_INSERT;
    case vk::Delete: return KEY_DELETE;
    case vk::Help: return KEY_HELP;
    case vk::LWin: return KEY_LEFTMETA;
    case vk::RWin: return KEY_RIGHTMETA;
    case vk::Apps: return KEY_COMPOSE;
    case vk::Multiply: return KEY_KPASTERISK;
    case vk::Add: return KEY_KPPLUS;
    case vk::Separator: return KEY_KPCOMMA;
    case vk::Subtract: return KEY_KPMINUS;
    case vk::Decimal: return KEY_KPDOT;
    case vk::Divide: return KEY_KPSLASH;
    case vk::NumLock: return KEY_NUMLOCK;
    case vk::Scroll: return KEY_SCROLLLOCK;
    case vk::LShift: return KEY_LEFTSHIFT;
    case vk::RShift: return KEY_RIGHTSHIFT;
    case vk::LControl: return KEY_LEFTCTRL;
    case vk::RControl: return KEY_RIGHTCTRL;
    case vk::LMenu: return KEY_LEFTALT;
    case vk::RMenu: return KEY_RIGHTALT;
    case vk::Oem1: return KEY_SEMICOLON;
    case vk::OemPlus: return KEY_EQUAL;
    case vk::OemComma: return KEY_COMMA;
    case vk::OemMinus: return KEY_MINUS;
    case vk::OemPeriod: return KEY_DOT;
    case vk::Oem2: return KEY_SLASH;
    case vk::Oem3: return KEY_GRAVE;
    case vk::Oem4: return KEY_LEFTBRACE;
    case vk::Oem5: return KEY_BACKSLASH;
    case vk::Oem6: return KEY_RIGHTBRACE;
    case vk::Oem7: return KEY_APOSTROPHE;
    // In evdev 0 is KEY_RESERVED, which is no real key, so it is free to mean that there is none.
    default: return 0;
  }
}

}  // namespace desktop::linux_impl
