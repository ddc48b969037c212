#include "app/UnitState.h"

namespace {

// Layout at 96 dpi.
constexpr int kClientWidth = 437, kClientHeight = 127;
constexpr TBounds kState{8, 40, 0, 0};        // sizes itself to its text
constexpr TBounds kProgress{8, 88, 421, 16};  // the job's bytes, below lblState
constexpr int kStateFontHeight = 21;
constexpr UINT kStartDelay = 500;  // ms from creation to the job's start

}  // namespace

TfrmState::TfrmState() {
  SetCaption(L"正在进行...");
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  BorderStyle = TBorderStyle::bsSingle;
  biMaximize = false;
  Position = TPosition::poScreenCenter;
  FontHeight = 11;
  OnCreate = [this](TObject* sender) { FormCreate(sender); };

  lblState.SetBounds(kState);
  lblState.SetCaption(L"正在进行...");
  lblState.FontHeight = kStateFontHeight;

  ProgressBar1.SetBounds(kProgress);  // empty until the job moves it

  Timer1.Interval = kStartDelay;
  Timer1.OnTimer = [this](TObject* sender) { Timer1Timer(sender); };
}

void TfrmState::FormCreate(TObject* /*Sender*/) { Timer1.SetEnabled(true); }
