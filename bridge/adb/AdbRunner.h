#pragma once
// One child process whose stdout and stderr share one pipe, read to its end.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Each piece of the output as it arrives (on the calling thread, while the child runs).
using OutputSink = std::function<void(std::wstring_view piece)>;

// What became of one run: the program file missing (adb.exe gone from the
// package folder) is told apart from a child that ran and failed.
struct RunResult {
  enum class Outcome {
    Ran,             // the child ran to its end; exitCode is its own
    ProgramMissing,  // the program file (or its folder) was not found
    NotStarted,      // it could not be started for another reason
  };
  Outcome outcome = Outcome::NotStarted;
  uint32_t exitCode = 0;
  std::wstring output;  // stdout and stderr as they came, decoded from UTF-8

  bool Ran() const { return outcome == Outcome::Ran; }
  bool RanAndFailed() const { return Ran() && exitCode != 0; }
};

// Runs the program with this environment block for the child (see
// EnvironmentWith; empty: the program's own) and returns when it has ended.
RunResult RunProcess(const std::wstring& application, const std::wstring& commandLine,
                     const std::wstring& workingFolder, const std::wstring& environment,
                     const OutputSink& onOutput = OutputSink());

// The same runs for callers that need the text only: a child that could not
// be started gives "".
std::wstring RunCaptured(const std::wstring& application, const std::wstring& commandLine,
                         const std::wstring& workingFolder, const OutputSink& onOutput = OutputSink());
std::wstring RunCapturedWithEnvironment(const std::wstring& application, const std::wstring& commandLine,
                                        const std::wstring& workingFolder, const std::wstring& environment,
                                        const OutputSink& onOutput = OutputSink());
