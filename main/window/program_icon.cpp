/*
 * Hands out the compiled-in XPM picture's lines without copying them.
 */
#include "main/window/program_icon.h"

#include "tessarin.xpm"

const char* const* ProgramIcon() { return tessarin_xpm; }
