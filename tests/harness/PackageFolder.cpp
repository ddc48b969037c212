// A package folder of its own for each test, under the build tree.
#include <shlobj.h>

#include "Harness.h"

namespace harness {
namespace {

// Wine's ntdll exports this function and the one in Windows does not.
bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Test programs run side by side: each gets its own folder, named after it.
std::string ProgramName() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name = path;
  name = name.substr(name.find_last_of(L'\\') + 1);
  // Only the last extension goes: "C:\t\jobs.test.exe" gives "jobs.test".
  return WideToUtf8(name.substr(0, name.rfind(L'.')));
}

// Tries a real file, because the attributes Windows reports do not show Linux's immutable flag.
// The folder must end with a backslash. CREATE_NEW also fails if a probe.tmp is already there.
bool CanCreateFileIn(const std::wstring& folder) {
  const std::wstring probe = folder + L"probe.tmp";
  HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  DeleteFileW(probe.c_str());
  return true;
}

}  // namespace

// CreateProcessW does not start a Unix binary; Wine's start.exe does.
HANDLE StartLinux(const std::wstring& startArguments) {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring start = std::wstring(system) + L"\\start.exe";
  std::wstring commandLine = L"start.exe " + startArguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into its command line, so it gets the buffer of a local string and
  // not a constant.
  if (!CreateProcessW(start.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &info)) {
    return nullptr;
  }
  CloseHandle(info.hThread);
  return info.hProcess;
}

// start.exe does not wait for a Linux program; a mark that the shell leaves
// when the program has ended tells us.
void RunLinux(const std::wstring& program, const std::wstring& args) {
  static LONG counter = 0;
  // The process id keeps test programs that run side by side apart, and the counter keeps the
  // calls within one program apart.
  const std::wstring mark = L"/tmp/tarvel-run-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(InterlockedIncrement(&counter));
  // The ";" lets touch run even when the program fails, so the mark tells that it ended, not that
  // it succeeded. The shell splits args, which is how one string can carry several.
  const HANDLE started = StartLinux(L"/wait /unix /bin/sh -c \"" + program + L" " + args + L"; touch " + mark + L"\"");
  if (started == nullptr) return;
  WaitForSingleObject(started, 5000);
  CloseHandle(started);
  const std::wstring markFile = drive::HostPath(WideToUtf8(mark));
  // Looks for the mark up to 250 times, 20 ms apart, so about 5 s more after the wait for
  // start.exe.
  for (int i = 0; i < 250 && GetFileAttributesW(markFile.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(20);
  DeleteFileW(markFile.c_str());
}

std::string UnixPath(const std::wstring& path) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  // Looked up at run time because only Wine's kernel32 has it; linking to it would keep the
  // program from starting on Windows.
  const auto convert =
      reinterpret_cast<UnixName>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  if (!convert) return {};
  char* name = convert(path.c_str());
  if (!name) return {};
  std::string result = name;
  // Wine allocates the name on the process heap and leaves it to the caller to free.
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

PackageFolder::PackageFolder(const std::wstring& name) {
  std::string folderName = WideToUtf8(name);
  for (char& c : folderName) {
    // A slash in a test's name would otherwise add a folder level.
    if (c == '/' || c == '\\') c = '_';
  }
  UseRoot(std::string(TARVEL_HARNESS_WORK_DIR) + "/" + ProgramName() + "/" + folderName);
  // Left read-only by an earlier run that crashed?
  if (GetFileAttributesW(package_.c_str()) != INVALID_FILE_ATTRIBUTES && !CanCreateFileIn(package_)) Unprotect();
  RemoveTree(root_);
  // A program left running by an earlier run (a job cut off by a closed
  // window leaves its adb behind) still holds files there: start beside it.
  if (GetFileAttributesW(root_.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // For process 1234 the root "x/my_test" becomes "x/my_test.1234". UseRoot moves every folder
    // below it along.
    UseRoot(linuxRoot_ + "." + std::to_string(GetCurrentProcessId()));
    RemoveTree(root_);
  }
  ForceFolder(package_.substr(0, package_.size() - 1));
  ForceFolder(elsewhere_.substr(0, elsewhere_.size() - 1));
  // Set only now, when the root is final; UseRoot does not touch the scenario.
  scenario.stateFolder = root_ + L"adb\\";
  scenario.daemonRunning = true;
}

void PackageFolder::UseRoot(const std::string& linuxRoot) {
  linuxRoot_ = linuxRoot;
  root_ = drive::HostPath(linuxRoot_) + L"\\";
  package_ = root_ + L"package\\";
  elsewhere_ = root_ + L"elsewhere\\";
}

PackageFolder::~PackageFolder() {
  // Only the protection is undone. The folder stays on disk until a later run with the same name
  // clears it.
  if (protected_) Unprotect();
}

bool PackageFolder::Install() {
  return CopyFileW(drive::HostPath(TARVEL_EXE).c_str(), (package_ + L"Tarvel.exe").c_str(), FALSE) && InstallAdb();
}

bool PackageFolder::InstallAdb() {
  // Writes the scenario as it stands at this moment; changes made to it afterwards reach the file
  // only with another InstallAdb.
  scenario.Write(package_ + L"fakeadb.ini");
  return fakeadb::InstallAsAdb(package_);
}

bool PackageFolder::WriteFile(const std::wstring& relative, const std::string& bytes) {
  const std::wstring path = package_ + relative;
  // A backslash is always found, since package_ ends with one. Folders in relative must be parted
  // by backslashes too, as a "/" is not seen here.
  const size_t slash = path.find_last_of(L'\\');
  ForceFolder(path.substr(0, slash));
  WriteAll(path, bytes);
  return Exists(relative);
}

bool PackageFolder::ReadFile(const std::wstring& relative, std::string& bytes) const {
  // Lets the caller tell an absent file from an empty one; bytes is left untouched when the file
  // is absent.
  if (!Exists(relative)) return false;
  bytes = ReadAll(package_ + relative);
  return true;
}

bool PackageFolder::Exists(const std::wstring& relative) const {
  return GetFileAttributesW((package_ + relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool PackageFolder::MakeReadOnly() {
  SetFileAttributesW(package_.c_str(), FILE_ATTRIBUTE_READONLY);
  if (UnderWine()) {
    // Wine runs as the Linux user, often root, which file modes do not stop.
    const std::wstring folder = Utf8ToWide(linuxRoot_) + L"/package";
    RunLinux(L"/bin/chmod", L"a-w " + folder);
    // Comes after chmod, because an immutable folder refuses a change of its mode; Unprotect goes
    // the other way round for the same reason.
    RunLinux(L"/usr/bin/chattr", L"+i " + folder);
  }
  // Set whatever the steps above achieved, so that the destructor also undoes an attempt that
  // worked only in part.
  protected_ = true;
  return !CanCreateFileIn(package_);
}

void PackageFolder::Unprotect() {
  if (UnderWine()) {
    const std::wstring folder = Utf8ToWide(linuxRoot_) + L"/package";
    RunLinux(L"/usr/bin/chattr", L"-i " + folder);
    RunLinux(L"/bin/chmod", L"u+w " + folder);
  }
  SetFileAttributesW(package_.c_str(), FILE_ATTRIBUTE_NORMAL);
  protected_ = false;
}

int PackageFolder::CountAdbRuns(const std::vector<std::wstring>& args) const {
  int count = 0;
  for (const auto& run : AdbRuns()) {
    // argv[0] is the program; "-s SERIAL" may come first.
    std::vector<std::wstring> rest(run.argv.begin() + (run.argv.empty() ? 0 : 1), run.argv.end());
    // "adb.exe -s emulator-5554 install a.apk" is compared as "install a.apk", so runs for
    // different devices count together.
    if (rest.size() >= 2 && rest[0] == L"-s") rest.erase(rest.begin(), rest.begin() + 2);
    // The whole list must match in order: "devices" does not count a run of "devices -l".
    if (rest == args) ++count;
  }
  return count;
}

std::string PackageFolder::DeviceBytes(const std::wstring& serial, const std::wstring& devicePath) const {
  const std::wstring file = fakeadb::DeviceFile(stateFolder(), serial, devicePath);
  const DWORD attributes = GetFileAttributesW(file.c_str());
  // A folder at that path counts as missing too, since it has no bytes to compare.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return "<missing>";
  return ReadAll(file);
}

bool PackageFolder::DeviceFolderExists(const std::wstring& serial, const std::wstring& devicePath) const {
  const DWORD attributes = GetFileAttributesW(fakeadb::DeviceFile(stateFolder(), serial, devicePath).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring DesktopFolder() {
  wchar_t path[MAX_PATH] = {};
  // The buffer starts zeroed and the result is not checked, so a failed lookup gives an empty
  // path.
  SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

}  // namespace harness
