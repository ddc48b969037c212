// The install button. For now it only connects again; the install job comes
// with the worker thread.
#include "app/UnitMainApk.h"

void TfrmMainApk::btnSetupToPhoneClick(TObject* /*Sender*/) { ConnectDevice(); }
