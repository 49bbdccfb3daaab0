// The key codes that the engine names (platform/desktop/virtual_key_codes.h)
// hold the values of the system's own names, checked when this backend is
// built.
#include <windows.h>

#include "platform/desktop/virtual_key_codes.h"

static_assert(vk::Cancel == VK_CANCEL);
static_assert(vk::Back == VK_BACK);
static_assert(vk::Tab == VK_TAB);
static_assert(vk::Clear == VK_CLEAR);
static_assert(vk::Return == VK_RETURN);
static_assert(vk::Shift == VK_SHIFT);
static_assert(vk::Control == VK_CONTROL);
static_assert(vk::Menu == VK_MENU);
static_assert(vk::Pause == VK_PAUSE);
static_assert(vk::Capital == VK_CAPITAL);
static_assert(vk::Escape == VK_ESCAPE);
static_assert(vk::Space == VK_SPACE);
static_assert(vk::Prior == VK_PRIOR);
static_assert(vk::Next == VK_NEXT);
static_assert(vk::End == VK_END);
static_assert(vk::Home == VK_HOME);
static_assert(vk::Left == VK_LEFT);
static_assert(vk::Up == VK_UP);
static_assert(vk::Right == VK_RIGHT);
static_assert(vk::Down == VK_DOWN);
static_assert(vk::Select == VK_SELECT);
static_assert(vk::Print == VK_PRINT);
static_assert(vk::Execute == VK_EXECUTE);
static_assert(vk::Snapshot == VK_SNAPSHOT);
static_assert(vk::Insert == VK_INSERT);
static_assert(vk::Delete == VK_DELETE);
static_assert(vk::Help == VK_HELP);
static_assert(vk::LWin == VK_LWIN);
static_assert(vk::RWin == VK_RWIN);
static_assert(vk::Apps == VK_APPS);
static_assert(vk::Numpad0 == VK_NUMPAD0);
static_assert(vk::Numpad9 == VK_NUMPAD9);
static_assert(vk::Multiply == VK_MULTIPLY);
static_assert(vk::Add == VK_ADD);
static_assert(vk::Separator == VK_SEPARATOR);
static_assert(vk::Subtract == VK_SUBTRACT);
static_assert(vk::Decimal == VK_DECIMAL);
static_assert(vk::Divide == VK_DIVIDE);
static_assert(vk::F1 == VK_F1);
static_assert(vk::F2 == VK_F2);
static_assert(vk::F3 == VK_F3);
static_assert(vk::F4 == VK_F4);
static_assert(vk::F5 == VK_F5);
static_assert(vk::F6 == VK_F6);
static_assert(vk::F7 == VK_F7);
static_assert(vk::F8 == VK_F8);
static_assert(vk::F9 == VK_F9);
static_assert(vk::F10 == VK_F10);
static_assert(vk::F24 == VK_F24);
static_assert(vk::NumLock == VK_NUMLOCK);
static_assert(vk::Scroll == VK_SCROLL);
static_assert(vk::LShift == VK_LSHIFT);
static_assert(vk::RShift == VK_RSHIFT);
static_assert(vk::LControl == VK_LCONTROL);
static_assert(vk::RControl == VK_RCONTROL);
static_assert(vk::LMenu == VK_LMENU);
static_assert(vk::RMenu == VK_RMENU);
static_assert(vk::Oem1 == VK_OEM_1);
static_assert(vk::OemPlus == VK_OEM_PLUS);
static_assert(vk::OemComma == VK_OEM_COMMA);
static_assert(vk::OemMinus == VK_OEM_MINUS);
static_assert(vk::OemPeriod == VK_OEM_PERIOD);
static_assert(vk::Oem2 == VK_OEM_2);
static_assert(vk::Oem3 == VK_OEM_3);
static_assert(vk::Oem4 == VK_OEM_4);
static_assert(vk::Oem5 == VK_OEM_5);
static_assert(vk::Oem6 == VK_OEM_6);
static_assert(vk::Oem7 == VK_OEM_7);
