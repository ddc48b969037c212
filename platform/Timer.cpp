#include "platform/Timer.h"

#include "platform/Form.h"

TTimer::TTimer(TForm* owner) : owner_(owner) { owner_->AddTimer(this); }

TTimer::~TTimer() {
  SetEnabled(false);
  owner_->RemoveTimer(this);
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled_) {
    Arm();
  } else if (owner_->Handle()) {
    KillTimer(owner_->Handle(), Id());
  }
}

void TTimer::Arm() {
  if (enabled_ && owner_->Handle()) SetTimer(owner_->Handle(), Id(), Interval, nullptr);
}
