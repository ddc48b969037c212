#pragma once
// What both job windows do with a job's progress, on the UI thread: their bar
// and their taskbar button show it; a failure stops both in their error
// state; once the job is over the button shows nothing and the bar keeps its place.
#include "jobs/StatusWindow.h"
#include "platform/Form.h"
#include "platform/ProgressBar.h"
#include "platform/TaskbarProgress.h"

void ShowJobProgress(TForm& form, TProgressBar& bar, TTaskbarProgress& taskbar, int position, int maximum,
                     TJobProgress state);
