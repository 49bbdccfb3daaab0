#include "platform/vcl/memo.h"

TMemo::TMemo(TContainer& parent) : TControl(vcl::MakeMemoPeer(parent.ParentOfChildren())) {}

void TMemo::AddLine(const AnsiString& line) { peer().Append(peer().EndsWithBreak() ? line + "\r\n" : "\r\n" + line); }
