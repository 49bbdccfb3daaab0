#include "main/desktop/terminate_by_image_name.h"
#include "main/window/form1.h"

void TForm1::TerminateByImageName(const AnsiString& name) { ::TerminateByImageName(*seams_.desktop, name); }

void TForm1::TerminateByImageNameNT(const AnsiString& upperName) {
  ::TerminateByImageNameNT(*seams_.desktop, upperName);
}
