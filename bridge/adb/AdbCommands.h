#pragma once
// The adb command lines the program runs, and the device paths they address.
// Every command line begins with "adb"; each argument reaches adb.exe as
// exactly one argument, and every device path reaches the device's sh as one
// literal word.
#include <string>
#include <vector>

std::wstring DevicesCommand();
std::wstring ConnectCommand();
// mkdir of one device folder; the whole device command is one argument after "shell".
std::wstring MkdirCommand(const std::wstring& serial, const std::wstring& deviceFolder);
// mkdir of several device folders in one run, made in the order given (so
// parents first), each path one literal sh word as in the single form.
std::wstring MkdirCommand(const std::wstring& serial, const std::vector<std::wstring>& deviceFolders);
std::wstring PushCommand(const std::wstring& serial, const std::wstring& localPath, const std::wstring& target);
// Several local files into one existing device folder (ending with '/') in one run.
std::wstring PushCommand(const std::wstring& serial, const std::vector<std::wstring>& localPaths,
                         const std::wstring& deviceFolder);

// The longest command line a run is given: CreateProcess takes 32,767
// characters with the closing NUL (Wine cuts a longer one short); the margin
// keeps well clear of it.
constexpr size_t kCommandLineLimit = 32000;
// The folders in runs of mkdir, in order, each run's command line within kCommandLineLimit.
std::vector<std::vector<std::wstring>> MkdirRuns(const std::wstring& serial, const std::vector<std::wstring>& folders);
// How many of localPaths, from first on, go into one push run to deviceFolder:
// at most maxFiles, and as many as keep the command line within
// kCommandLineLimit; at least one.
size_t PushRunLength(const std::wstring& serial, const std::vector<std::wstring>& localPaths, size_t first,
                     const std::wstring& deviceFolder, size_t maxFiles);
std::wstring InstallCommand(const std::wstring& serial, const std::wstring& apkPath);
// df of one device folder (its free room), the path one literal sh word.
std::wstring DfCommand(const std::wstring& serial, const std::wstring& deviceFolder);
// df of several device folders in one run, one row each in their order.
std::wstring DfCommand(const std::wstring& serial, const std::vector<std::wstring>& deviceFolders);
// True for an absolute device path below /sdcard with no ".." component, so
// nothing a package names can reach beyond the shared storage.
bool IsSdcardPath(const std::wstring& devicePath);

// The full device file path for a push: a path ending in "/" is a folder and
// gets the local file's name; runs of "/" become one and the path is made
// absolute ("sdcard//sub/" + "C:\p\f.obb" gives "/sdcard/sub/f.obb"). Empty
// when the result is not an IsSdcardPath.
std::wstring PushTarget(const std::wstring& localPath, const std::wstring& devicePath);

// The device folders that MakeDeviceDirs creates, outermost first, for a path
// relative to /sdcard ('\' or '/' separated; empty pieces add nothing). Empty
// when a piece is "..".
std::vector<std::wstring> MkdirLevels(const std::wstring& relativePath);
