#include "main/desktop/terminate_by_image_name.h"
#include "main/window/form1.h"

void TForm1::TerminateByImageName(const AnsiString& name) {
  seams_.hooks->KillBegins(name);
  ::TerminateByImageName(*seams_.desktop, name);
  seams_.hooks->KillEnded();
}

void TForm1::TerminateByImageNameNT(const AnsiString& upperName) {
  ::TerminateByImageNameNT(*seams_.desktop, upperName);
}
