#include "main/desktop/terminate_by_image_name.h"
#include "main/window/form1.h"

void TForm1::TerminateByImageName(const AnsiString& name, std::uint32_t launched) {
  seams_.hooks->KillBegins(name);
  ::TerminateByImageName(*seams_.desktop, name, launched);
  seams_.hooks->KillEnded();
}

void TForm1::TerminateByImageNameNT(const AnsiString& upperName, std::uint32_t launched) {
  ::TerminateByImageNameNT(*seams_.desktop, upperName, launched);
}
