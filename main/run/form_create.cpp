#include "main/run/key_pool.h"
#include "main/window/form1.h"

void TForm1::FormCreate(TObject*) {
  seams_.random->Randomize();
  MouseDX = 4;
  MouseDY = -4;
  MouseX = Left() + Panel4->Left() + 10;
  MouseY = Top() + Panel4->Top() + 10;
  KeyPool = kInitialKeyPool;
  RunActive = false;
  SwitchDelayMs = 3000;
}

void TForm1::BuildKeyPool(int slot) { ::BuildKeyPool(*this, slot); }

std::optional<std::uint8_t> TForm1::PickRandomKey() { return ::PickRandomKey(*this, *seams_.random); }
