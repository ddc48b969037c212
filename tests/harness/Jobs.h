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
  long exitCode = -1;    // unattended runs: the process's exit code
};

// A failure box: "安装失败。" alone, or followed by an empty line and one
// line per kind of failure; FailureDetails gives those lines.
bool IsFailureBox(const std::wstring& text);
std::wstring FailureDetails(const std::wstring& text);

// Tarvel started without argument, the install button pressed and confirmed.
class InteractiveJob {
 public:
  bool Start(const PackageFolder& package);
  // Presses the button again and confirms (a second job beside the first).
  bool PressInstall();
  // Waits for the job's box ("安装成功。"/"安装失败。") and answers it.
  Verdict WaitVerdict(DWORD timeoutMs = kJobWaitMs);
  HWND window() const { return window_; }
  TarvelRun& run() { return run_; }

 private:
  TarvelRun run_;
  HWND window_ = nullptr;
};

// Tarvel started with an argument; runs to its end, answering the failure
// box when it comes. Success: no box, exit code 0.
Verdict RunUnattended(const PackageFolder& package, DWORD timeoutMs = kJobWaitMs);

}  // namespace harness
