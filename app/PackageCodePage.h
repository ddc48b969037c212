#pragma once
// Which code page reads the package description's two Base64 names. Packages
// are made on Simplified Chinese Windows, so the names are GBK bytes on every
// PC they reach; the file that the APK name must name is the evidence.
#include <functional>
#include <string>

struct SystemCodePages {
  unsigned ansi = 0;
  unsigned oem = 0;
};

// Bytes through a code page as the system reads them (never fails).
using DecodeThrough = std::function<std::wstring(unsigned codePage, const std::string& bytes)>;
// Whether a decoded APK name names a file of the package folder.
using ApkFileExists = std::function<bool(const std::wstring& apkName)>;

// The first of the system ANSI code page, GBK, UTF-8 (bytes valid as UTF-8
// only) and the system OEM code page (an archive tool may have named the file
// through it) under which the APK name names an existing file. Without that
// evidence (no such file, or an APK name that is empty or plain ASCII) the
// display name decides: GBK when the system is not GBK and the name is valid
// GBK with a character beyond ASCII, else the system ANSI code page.
unsigned ChooseNameCodePage(const std::string& apkBytes, const std::string& gameBytes, const SystemCodePages& system,
                            const DecodeThrough& decode, const ApkFileExists& apkExists);
