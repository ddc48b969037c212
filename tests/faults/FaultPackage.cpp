#include "FaultPackage.h"

#include "JobPackage.h"

namespace faults {

using harness::Bytes;

std::vector<DataFile> SmallData() {
  return {{L"main.1.com.fault.game.obb", Bytes(30000, 'm')},
          {L"patch.1.com.fault.game.obb", Bytes(2000, 'p')},
          {L"sdcard\\top.txt", "top"},
          {L"sdcard\\存档\\一.sav", Bytes(1000, 's')},
          {L"sdcard\\存档\\二.sav", Bytes(1001, 't')}};
}

bool LayOutFaultPackage(harness::PackageFolder& package, const std::string& obbId, const std::vector<DataFile>& files,
                        const std::string& iniText) {
  return harness::LayOut(package, iniText.empty() ? harness::IniText(L"故障测试", "game.apk", obbId) : iniText,
                         L"game.apk", files);
}

bool CrashWindowShown() {
  drive::WindowQuery query;
  for (const wchar_t* caption : {L"程序错误", L"Program Error", L"Wine 程序错误"}) {
    query.caption = caption;
    if (!drive::FindTopWindows(query).empty()) return true;
  }
  return false;
}

}  // namespace faults
