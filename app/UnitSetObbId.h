#pragma once
// The dialog that asks for the OBB folder id and stores it in the package description.
#include "platform/Button.h"
#include "platform/Edit.h"
#include "platform/Form.h"
#include "platform/Label.h"

class TfrmSetObbId : public TForm {
 public:
  TfrmSetObbId();

  TLabel Label1{this};
  TLabel Label2{this};
  TEdit edtObbId{this};
  TButton btnOK{this};

  void btnOKClick(TObject* Sender);
};
