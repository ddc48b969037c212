// The progress window's start tick. The unattended job comes with the worker thread.
#include "app/UnitState.h"

void TfrmState::Timer1Timer(TObject* /*Sender*/) { Timer1.SetEnabled(false); }
