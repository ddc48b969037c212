#include "jobs/JobProgressView.h"

JobProgressView::JobProgressView(TForm& form, TProgressBar& bar) : form_(form), bar_(bar), redraw_([this] { Draw(); }) {
  bar_.SetRange(ProgressSum::kRange);
}

template <class Change>
void JobProgressView::Report(Change change) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    change();
  }
  redraw_.Request();
}

int JobProgressView::Join(uint64_t totalBytes) {
  int ticket = 0;
  Report([&] { ticket = sum_.Join(totalBytes); });
  return ticket;
}

void JobProgressView::Move(int ticket, uint64_t doneBytes) {
  Report([&] { sum_.Move(ticket, doneBytes); });
}

void JobProgressView::Finish(int ticket, bool success) {
  Report([&] { sum_.Finish(ticket, success); });
}

void JobProgressView::End(int ticket) {
  Report([&] { sum_.End(ticket); });
}

void JobProgressView::Draw() {
  ProgressSum::Shown shown;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    shown = sum_.Now();
  }
  const TProgressState state = shown.failed ? TProgressState::Error : TProgressState::Normal;
  bar_.SetState(state);  // a new batch starts afresh, also after a failed one
  bar_.SetPosition(shown.position);
  if (shown.running) {
    taskbar_.Show(form_.Handle(), shown.position, ProgressSum::kRange, state);
  } else {
    taskbar_.Clear(form_.Handle());
  }
}
