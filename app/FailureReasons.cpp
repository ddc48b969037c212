#include "app/FailureReasons.h"

#include <cwchar>

#include "support/qvPaths.h"

namespace {

bool Has(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

// The package manager's code in adb's words: "INSTALL_" and what follows of
// capitals, digits and '_'; empty when there is none.
std::wstring InstallCode(const std::wstring& words) {
  const size_t start = words.find(L"INSTALL_");
  if (start == std::wstring::npos) return std::wstring();
  size_t end = start;
  while (end < words.size() && ((words[end] >= L'A' && words[end] <= L'Z') ||
                                (words[end] >= L'0' && words[end] <= L'9') || words[end] == L'_'))
    ++end;
  return words.substr(start, end - start);
}

// A long text keeps its start and its end, where adb puts the cause.
std::wstring Cut(const std::wstring& text, size_t most) {
  if (text.size() <= most) return text;
  const size_t head = most / 3;
  const size_t tail = most - head - 1;
  return text.substr(0, head) + L"…" + text.substr(text.size() - tail);
}

constexpr size_t kMostAdbWords = 100;
constexpr size_t kMostName = 40;
constexpr size_t kMostLines = 4;

struct Row {
  const wchar_t* const* codes;  // ends with nullptr
  const wchar_t* reason;
};

const wchar_t* const kStorage[] = {L"INSTALL_FAILED_INSUFFICIENT_STORAGE", nullptr};
const wchar_t* const kSignature[] = {L"INSTALL_FAILED_UPDATE_INCOMPATIBLE",
                                     L"INSTALL_PARSE_FAILED_INCONSISTENT_CERTIFICATES",
                                     L"INSTALL_FAILED_SHARED_USER_INCOMPATIBLE", nullptr};
const wchar_t* const kDowngrade[] = {L"INSTALL_FAILED_VERSION_DOWNGRADE", nullptr};
const wchar_t* const kProcessor[] = {L"INSTALL_FAILED_NO_MATCHING_ABIS", L"INSTALL_FAILED_CPU_ABI_INCOMPATIBLE",
                                     nullptr};
const wchar_t* const kOldAndroid[] = {L"INSTALL_FAILED_OLDER_SDK", nullptr};
const wchar_t* const kTestOnly[] = {L"INSTALL_FAILED_TEST_ONLY", nullptr};
const wchar_t* const kLibrary[] = {L"INSTALL_FAILED_MISSING_SHARED_LIBRARY", nullptr};
const wchar_t* const kFeature[] = {L"INSTALL_FAILED_MISSING_FEATURE", nullptr};
const wchar_t* const kDexopt[] = {L"INSTALL_FAILED_DEXOPT", nullptr};
const wchar_t* const kRefused[] = {L"INSTALL_FAILED_USER_RESTRICTED", L"INSTALL_FAILED_VERIFICATION_FAILURE",
                                   L"INSTALL_FAILED_ABORTED", nullptr};
const wchar_t* const kExists[] = {L"INSTALL_FAILED_ALREADY_EXISTS", nullptr};
// Every other parse failure, and an APK that is no APK.
const wchar_t* const kDamaged[] = {L"INSTALL_PARSE_FAILED_", L"INSTALL_FAILED_INVALID_APK", nullptr};

const wchar_t kStorageReason[] = L"设备存储空间不足。请清理手机或模拟器的存储空间，然后再试一次。";

const Row kRows[] = {
    {kStorage, kStorageReason},
    {kSignature, L"设备上已装有同名游戏，但签名不同。请先卸载已装的游戏（它的游戏数据会丢失），然后再试一次。"},
    {kDowngrade, L"设备上已装有更新版本的这个游戏。请先卸载它，或使用更新的游戏包。"},
    {kProcessor, L"设备的处理器（CPU 架构）不能运行这个游戏。请换用支持 ARM 的模拟器或手机，或 64 位的。"},
    {kOldAndroid, L"设备的安卓版本太旧，不能运行这个游戏。请换用安卓版本更新的模拟器或手机。"},
    {kTestOnly, L"这是只供测试的安装包，设备不允许这样安装。请使用正式的游戏包。"},
    {kLibrary, L"设备缺少这个游戏需要的系统组件。请换用其他模拟器或手机。"},
    {kFeature, L"设备缺少这个游戏需要的硬件或系统功能。请换用其他模拟器或手机。"},
    {kDexopt, L"设备整理游戏代码时出错。请重启设备、清理存储空间，然后再试一次。"},
    {kRefused, L"手机拒绝了这次安装。请在手机上允许“USB安装”，然后再试一次。"},
    {kExists, L"设备上已装有这个游戏。请先卸载它，然后再试一次。"},
    {kDamaged, L"安装包已损坏或不完整。请重新下载游戏包。"},
};

bool Matches(const wchar_t* const* codes, const std::wstring& code) {
  for (; *codes; ++codes) {
    const std::wstring known(*codes);
    // A known name ending in '_' stands for every code that begins with it.
    if (known.back() == L'_' ? code.compare(0, known.size(), known) == 0 : code == known) return true;
  }
  return false;
}

// What adb says when it could not read a file on this PC, right after its
// "adb: ", "adb: error: " or "adb.exe: error: "; the path follows, quoted
// or not, up to ": " and the system's reason. The first that matches counts.
const wchar_t* const kLocalFileWords[] = {
    L"cannot stat ", L"failed to stat local file ", L"failed to stat ", L"cannot open ", L"failed to open ",
    L"cannot read ", L"failed to read all of ",     L"opening ",        L"local file ",  L"skipping special file ",
};

// The words after adb's own prefix; empty when the line is not adb's own.
std::wstring AfterAdbPrefix(const std::wstring& words) {
  for (const wchar_t* prefix : {L"adb: error: ", L"adb.exe: error: ", L"adb: ", L"adb.exe: ", L"error: "}) {
    const std::wstring start(prefix);
    if (words.compare(0, start.size(), start) == 0) return words.substr(start.size());
  }
  return std::wstring();
}

// The local path adb names when it could not read a file on this PC; empty
// when its words are about anything else. The device's words ("failed to
// copy 'L' to 'R': remote ...") never begin like these.
std::wstring UnreadableLocalPath(const std::wstring& words) {
  const std::wstring rest = AfterAdbPrefix(words);
  for (const wchar_t* verb : kLocalFileWords) {
    const std::wstring start(verb);
    if (rest.compare(0, start.size(), start) != 0) continue;
    std::wstring path = rest.substr(start.size());
    const bool quoted = !path.empty() && path[0] == L'\'';
    path = quoted ? path.substr(1, path.find(L'\'', 1) - 1) : path.substr(0, path.find(L": "));
    return path.empty() ? L"?" : path;
  }
  return std::wstring();
}

// The reason for adb's words, without the words themselves; empty when the
// table does not know them.
std::wstring KnownReason(const std::wstring& words) {
  const std::wstring code = InstallCode(words);
  if (!code.empty()) {
    for (const Row& row : kRows)
      if (Matches(row.codes, code)) return row.reason;
    return std::wstring();
  }
  // A file on this PC that adb could not read is no fault of the device.
  const std::wstring local = UnreadableLocalPath(words);
  if (!local.empty()) {
    const std::wstring name = ExtractFileName(WithBackslashes(local));
    return L"电脑上的文件 " + Cut(name.empty() ? local : name, kMostName) +
           L" 读不出来：它可能正被其他程序（如杀毒软件）占用，或是 OneDrive 中尚未下载到本机的文件。"
           L"请关闭占用它的程序，或在 OneDrive 中让它先下载到本机，或把整个游戏包复制到别的文件夹，然后再试一次。";
  }
  if (Has(words, L"No space left on device")) return kStorageReason;
  // The device's own refusals come as adb's "remote ..." words.
  if (Has(words, L"remote ") &&
      (Has(words, L"Read-only file system") || Has(words, L"Permission denied") || Has(words, L"secure_mkdirs failed")))
    return L"设备不允许把文件放进这个文件夹。";
  if (Has(words, L"device offline") || Has(words, L"not found") || Has(words, L"no devices"))
    return L"设备在上传途中断开了。请重新连接设备，然后再试一次。";
  return std::wstring();
}

}  // namespace

std::wstring FailureReason(const std::wstring& adbSays) {
  // adb printed nothing (it is missing or could not run), or nothing was
  // run because the file could not be taken from the package.
  if (adbSays.empty()) return L"没有得到 adb 的回答，或文件无法从游戏包中读出。请重新下载游戏包，然后再试一次。";
  const std::wstring code = InstallCode(adbSays);
  const std::wstring shown = code.empty() ? Cut(adbSays, kMostAdbWords) : code;
  const std::wstring reason = KnownReason(adbSays);
  if (reason.empty()) return L"adb 报告：" + shown;
  return reason + L"（" + shown + L"）";
}

namespace {

std::wstring ApkLineStart(const std::wstring& apkName) { return L"安装包 " + Cut(apkName, kMostName) + L" 未装上："; }

}  // namespace

std::wstring ApkFailureLine(const std::wstring& apkName, const std::wstring& adbSays) {
  return ApkLineStart(apkName) + FailureReason(adbSays);
}

std::wstring ApkCopyFailureLine(const std::wstring& apkName, const std::wstring& tempFolder) {
  const std::wstring folder = tempFolder.empty() ? L"%TEMP%" : Cut(tempFolder, kMostAdbWords);
  return ApkLineStart(apkName) + L"无法在临时文件夹 " + folder +
         L" 中为它建立副本（磁盘已满，或这个文件夹不允许写入）。请清理这个文件夹所在的磁盘，或检查它的权限，"
         L"然后再试一次。";
}

std::wstring MissingApkLine(const std::wstring& apkName) {
  if (apkName.empty()) return L"游戏包没有指明安装包。请重新下载游戏包。";
  return L"游戏包中没有安装包 " + Cut(apkName, kMostName) + L"。请重新下载游戏包。";
}

std::wstring ObbFailureLine(int count, const std::wstring& firstAdbSays) {
  return std::to_wstring(count) + L" 个数据包文件未上传：" + FailureReason(firstAdbSays);
}

std::wstring TreeFailureLine(int count, const std::wstring& firstAdbSays) {
  return L"sdcard 文件夹中 " + std::to_wstring(count) + L" 个文件未上传：" + FailureReason(firstAdbSays);
}

std::wstring ObbIdChangedLine() { return L"游戏包的数据包目录设置在安装途中变了，数据包未上传。请再试一次。"; }

std::wstring FailureBoxText(const std::vector<std::wstring>& lines) {
  std::wstring text = L"安装失败。";
  for (size_t i = 0; i < lines.size() && i < kMostLines; ++i) text += (i == 0 ? L"\r\n\r\n" : L"\r\n") + lines[i];
  return text;
}

namespace {

// Each kind of waiting device and what the user can do about it, in the
// order the hints are shown.
struct WaitingKind {
  const wchar_t* const* states;  // ends with nullptr
  const wchar_t* hint;
};
const wchar_t* const kAllow[] = {L"unauthorized", L"authorizing", nullptr};
const wchar_t* const kOffline[] = {L"offline", nullptr};
const wchar_t* const kConnecting[] = {L"connecting", nullptr};
const WaitingKind kWaitingKinds[] = {
    {kAllow, L"手机正在等待授权：请在手机上点“允许”（允许USB调试），然后点确定。"},
    {kOffline, L"设备处于离线状态：请重新插拔数据线，或重启模拟器，然后点确定。"},
    {kConnecting, L"设备正在连接：请稍等几秒，然后点确定。"},
};

}  // namespace

std::wstring WaitingDeviceHint(const std::vector<std::wstring>& states) {
  std::wstring hints;
  for (const WaitingKind& kind : kWaitingKinds) {
    bool present = false;
    for (const auto& state : states)
      for (const wchar_t* const* s = kind.states; *s && !present; ++s) present = state == *s;
    if (present) hints += (hints.empty() ? L"" : L"\r\n") + std::wstring(kind.hint);
  }
  return hints;
}

std::wstring WithHint(const std::wstring& text, const std::wstring& hint) {
  return hint.empty() ? text : text + L"\r\n\r\n" + hint;
}

std::wstring SizeText(long long bytes) {
  constexpr double kMb = 1024.0 * 1024.0;
  const double mb = static_cast<double>(bytes < 0 ? 0 : bytes) / kMb;
  wchar_t text[40];
  if (mb < 1024.0) {
    std::swprintf(text, 40, L"%.1f MB", mb);
  } else {
    std::swprintf(text, 40, L"%.1f GB", mb / 1024.0);
  }
  return text;
}

namespace {

// The bytes a send needs on the device: its own and a margin of 5 %.
long long WithMargin(long long bytes) { return bytes + bytes / 20; }

// A size in tenths of MB or GB, rounded up or down: the need is never shown
// smaller, nor the room larger, than what was compared, so a need that does
// not fit never reads as less than the room.
std::wstring RoundedSizeText(long long bytes, bool up) {
  const unsigned long long value = static_cast<unsigned long long>(bytes < 0 ? 0 : bytes);
  const auto tenths = [value, up](unsigned long long unit) {
    const unsigned long long rest = value % unit * 10;
    return value / unit * 10 + rest / unit + (up && rest % unit != 0 ? 1 : 0);
  };
  const unsigned long long mb = tenths(1ULL << 20);
  const bool gb = mb >= 10240;
  const unsigned long long shown = gb ? tenths(1ULL << 30) : mb;
  return std::to_wstring(shown / 10) + L"." + std::to_wstring(shown % 10) + (gb ? L" GB" : L" MB");
}

}  // namespace

std::wstring StorageShortLine(long long needBytes, long long freeBytes) {
  return L"设备存储空间不足：需要 " + RoundedSizeText(WithMargin(needBytes), true) + L"，剩余 " +
         RoundedSizeText(freeBytes, false) + L"。";
}

std::wstring StorageQuestion(long long needBytes, long long freeBytes) {
  return StorageShortLine(needBytes, freeBytes) + L"是否仍要继续？";
}

bool TooLittleRoom(long long needBytes, long long freeBytes) {
  if (freeBytes < 0 || needBytes <= 0) return false;
  return WithMargin(needBytes) > freeBytes;
}

RoomShortage FindRoomShortage(long long apkBytes, long long dataBytes, long long sdcardFree, long long dataFree,
                              bool oneFilesystem) {
  if (oneFilesystem) {
    // Shared storage on the data partition (an emulated sdcard): both go
    // there, and the smaller of its two figures is the room.
    const long long free = sdcardFree < 0 || (dataFree >= 0 && dataFree < sdcardFree) ? dataFree : sdcardFree;
    const long long need = (apkBytes > 0 ? apkBytes : 0) + (dataBytes > 0 ? dataBytes : 0);
    if (TooLittleRoom(need, free)) return {true, need, free};
    return {};
  }
  if (TooLittleRoom(apkBytes, dataFree)) return {true, apkBytes, dataFree};
  if (TooLittleRoom(dataBytes, sdcardFree)) return {true, dataBytes, sdcardFree};
  return {};
}
