#include "app/PackageRules.h"

#include "support/qvPaths.h"

bool IsUsableObbId(const std::wstring& obbId) { return IsNoObbMarker(obbId) || IsContainedRelativePath(obbId); }

std::wstring PackageApkPath(const std::wstring& packageFolder, const std::wstring& apkName) {
  if (!IsContainedRelativePath(apkName)) return std::wstring();
  return packageFolder + apkName;
}
