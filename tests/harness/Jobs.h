#pragma once
// The install job driven from outside, as a user runs it: interactively
// (the button, then the boxes) or unattended (an argument, no box on
// success), each followed to its end.
#include <string>

#include "Harness.h"

namespace harness {

// How a job ended, as the user saw it.
struct Verdict {
  bool ended = false;  // a verdict came (box, or the unattended run's quiet end)
  bool success = false;
  std::wstring boxText;  // the last box of the job, if any
  std::wstring boxCaption;
  drive::BoxIcon boxIcon = drive::BoxIcon::None;
  std::wstring jobStatus;  // interactive runs: the job label while the box was up
  long exitCode = -1;      // unattended runs: the process's exit code
};

// A failure box: "安装失败。" alone, or followed by an empty line and one
// line per kind of failure; FailureDetails gives those lines.
bool IsFailureBox(const std::wstring& text);
std::wstring FailureDetails(const std::wstring& text);

// Tarvel started without argument, the install button pressed and confirmed.
class InteractiveJob {
 public:
  // Open, then PressInstall.
  bool Start(const PackageFolder& package);
  // Tarvel started and its main window up; nothing pressed yet.
  bool Open(const PackageFolder& package);
  // The main window of a run the test started through run() (e.g. after
  // answering the id dialog).
  bool WaitMainWindow();
  // Press and Confirm (again: a second job beside the first).
  bool PressInstall();
  // Presses the install button only: what comes next is the test's.
  bool Press();
  // Waits for the confirmation box and answers it with OK (false when
  // another box came; that box stays in confirmation()).
  bool Confirm();
  const drive::MessageBoxInfo& confirmation() const { return confirmation_; }
  // Waits for the job's box ("安装成功。"/"安装失败。") and answers it.
  Verdict WaitVerdict(DWORD timeoutMs = kJobWaitMs);
  HWND window() const { return window_; }
  TarvelRun& run() { return run_; }

 private:
  TarvelRun run_;
  HWND window_ = nullptr;
  drive::MessageBoxInfo confirmation_;
};

// The main window's job label: of its two status labels the upper one (the
// lower one holds the connection state).
HWND JobLabel(HWND window);

// The device picker of this run once its list holds rows rows, and that
// list; nullptr when it did not come.
HWND WaitPickerList(const TarvelRun& run, size_t rows, HWND* picker = nullptr, DWORD timeoutMs = kWindowWaitMs);
// Clicks a row of the picker once it lists rows rows (-1: its last row,
// every device) and waits for the picker to go.
bool PickDeviceRow(const TarvelRun& run, size_t rows, int row, DWORD timeoutMs = kWindowWaitMs);

// Tarvel started with an argument; runs to its end, answering the failure
// box when it comes. Success: no box, exit code 0.
Verdict RunUnattended(const PackageFolder& package, DWORD timeoutMs = kJobWaitMs);

}  // namespace harness
