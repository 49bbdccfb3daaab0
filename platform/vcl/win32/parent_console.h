#pragma once

namespace vcl::win32 {

// Attaches the program to the console of the process that started it, if
// there is one: the standard streams that have no place of their own write
// to it, and its Ctrl+C, Ctrl+Break and close reach the program.
void UseParentConsole();

}  // namespace vcl::win32
