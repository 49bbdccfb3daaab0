#pragma once
#include "platform/desktop/desktop.h"
#include "platform/text/ansi_string.h"

// Kills at most one process whose executable's file name matches the name,
// by the rules of the Windows family the desktop reports. Reports nothing.
void TerminateByImageName(desktop::Desktop& desk, const AnsiString& name);

// The NT family's branch; the name comes already in upper case for file names.
void TerminateByImageNameNT(desktop::Desktop& desk, const AnsiString& upperName);
