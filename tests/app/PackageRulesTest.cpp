// The names of the package description that the jobs and the extraction may
// use: an OBB id that stays in the device's OBB folder, an APK inside the
// package folder.
#include "app/PackageRules.h"

#include <gtest/gtest.h>

#include "support/qvString.h"

namespace {

TEST(PackageRules, ObbIdStaysInTheObbFolder) {
  const struct {
    const wchar_t* obbId;
    bool usable;
  } cases[] = {
      {L"com.demo.puzzle", true}, {L"-1", true},       {L"games/demo", true},
      {L"games/demo/", true},     {L"", false},        {L"..", false},
      {L"../data", false},        {L"/sdcard", false}, {L"C:demo", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsUsableObbId(c.obbId), c.usable) << WideToUtf8(c.obbId);
  }
  EXPECT_FALSE(IsNoObbMarker(L"-1 ")) << "the marker is compared exactly";
}

TEST(PackageRules, ApkPathStaysInThePackageFolder) {
  const std::wstring package = L"C:\\游戏\\";
  const struct {
    const wchar_t* apkName;
    std::wstring path;
  } cases[] = {
      {L"demo.apk", package + L"demo.apk"},
      {L"apk\\demo.apk", package + L"apk\\demo.apk"},
      {L"", L""},
      {L"..\\demo.apk", L""},
      {L"C:\\demo.apk", L""},
      {L"\\\\server\\share\\demo.apk", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PackageApkPath(package, c.apkName), c.path) << WideToUtf8(c.apkName);
  }
}

}  // namespace
