// The extraction button. The desktop extraction is not here yet.
#include "app/UnitMainApk.h"

void TfrmMainApk::btnSetupToDeskClick(TObject* /*Sender*/) {}
