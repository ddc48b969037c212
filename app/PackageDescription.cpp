#include "app/PackageDescription.h"

#include "app/PackageCodePage.h"
#include "app/PackageRules.h"
#include "platform/IniFile.h"
#include "support/qvBase64.h"
#include "support/qvCodePage.h"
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

PackageNames ReadPackageNames() {
  const std::wstring gameValue = ReadValue(kGameSection, kNameKey);
  const std::string gameBytes = Base64DecodeBytes(gameValue);
  const std::string apkBytes = Base64DecodeBytes(ReadValue(kPackageSection, kNameKey));
  const std::wstring folder = PackageFolder();
  const auto apkExists = [&folder](const std::wstring& apkName) {
    const std::wstring path = PackageApkPath(folder, apkName);
    return !path.empty() && FileExists(path);
  };
  const unsigned codePage =
      ChooseNameCodePage(apkBytes, gameBytes, {AnsiCodePage(), OemCodePage()}, CodePageToWide, apkExists);
  PackageNames names;
  if (!gameValue.empty()) names.gameName = CodePageToWide(codePage, gameBytes);
  names.apkName = CodePageToWide(codePage, apkBytes);
  return names;
}

std::optional<std::wstring> ReadGameName() { return ReadPackageNames().gameName; }

std::wstring ReadApkName() { return ReadPackageNames().apkName; }

std::wstring ReadObbId() { return ReadValue(kPackageSection, kObbIdKey); }

bool WriteObbId(const std::wstring& obbId) {
  return TIniFile(PackageDescriptionPath()).WriteString(kPackageSection, kObbIdKey, obbId);
}
