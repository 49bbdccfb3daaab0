#pragma once
// The window as the backend's toolkit shows it, for the tests that run on
// both backends: where a control is, what it says, what the menus say.
// Each backend's tests define these (qt/ for Qt, win32/ for Win32).
#include <string>
#include <tuple>
#include <vector>

class TControl;
class TForm;
class TForm1;

// Left, top, width and height in the parent's client area.
using ShownBox = std::tuple<int, int, int, int>;

ShownBox ShownBounds(const TControl& control);
// The toolkit's objects, to compare: a control's own, its parent's, and the
// form's client area.
const void* Shown(const TControl& control);
const void* ShownParent(const TControl& control);
const void* ShownClient(const TForm& form);
// The text a label or a button shows, in UTF-8.
std::string ShownText(const TControl& control);
// The menu bar's items, and those of the list under one of them, in UTF-8
// with their access keys marked by "&".
std::vector<std::string> ShownMenuBar(const TForm1& form);
std::vector<std::string> ShownMenuList(const TForm1& form, int barIndex);
