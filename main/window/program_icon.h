#pragma once
// The program's one icon: 32 by 32 pixels in 16 colours, drawn for this
// program (data/tessarin.xpm), as the lines of its XPM picture.

const char* const* ProgramIcon();
