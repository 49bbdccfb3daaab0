#include "main/window/form1.h"

// Both "Выход" items: the window is asked to close, which runs FormClose.
void TForm1::N8Click(TObject*) { Close(); }
