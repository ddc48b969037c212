#include "app/PackageDescription.h"

#include "platform/IniFile.h"
#include "support/qvBase64.h"
#include "support/qvFiles.h"

namespace {

constexpr wchar_t kDescriptionFile[] = L"Main_gamex.ini";
constexpr wchar_t kGameSection[] = L"AppName";
constexpr wchar_t kPackageSection[] = L"Main";
constexpr wchar_t kNameKey[] = L"Name";
constexpr wchar_t kObbIdKey[] = L"obbId";

std::wstring ReadValue(const wchar_t* section, const wchar_t* key) {
  return TIniFile(PackageDescriptionPath()).ReadString(section, key, L"");
}

}  // namespace

std::wstring PackageDescriptionPath() { return PackageFolder() + kDescriptionFile; }

std::optional<std::wstring> ReadGameName() {
  const std::wstring value = ReadValue(kGameSection, kNameKey);
  if (value.empty()) return std::nullopt;
  return Base64DecodeText(value);
}

std::wstring ReadApkName() { return Base64DecodeText(ReadValue(kPackageSection, kNameKey)); }

std::wstring ReadObbId() { return ReadValue(kPackageSection, kObbIdKey); }

bool WriteObbId(const std::wstring& obbId) {
  return TIniFile(PackageDescriptionPath()).WriteString(kPackageSection, kObbIdKey, obbId);
}
