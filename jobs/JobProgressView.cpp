#include "jobs/JobProgressView.h"

void ShowJobProgress(TForm& form, TProgressBar& bar, TTaskbarProgress& taskbar, int position, int maximum,
                     TJobProgress state) {
  bar.SetRange(maximum);
  if (state != TJobProgress::Over) {
    // A new job starts afresh, also after a failed one.
    bar.SetState(state == TJobProgress::Failed ? TProgressState::Error : TProgressState::Normal);
    bar.SetPosition(position);
    taskbar.Show(form.Handle(), position, maximum,
                 state == TJobProgress::Failed ? TProgressState::Error : TProgressState::Normal);
  } else {
    taskbar.Clear(form.Handle());
  }
}
