#include "TestData.h"

#include <gtest/gtest.h>

namespace harness {

const wchar_t kSerial[] = L"emulator-5554";

std::wstring TestName() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "_" + test->name();
  for (auto& c : name) {
    if (c == '/') c = '_';  // parameterised tests
  }
  return Utf8ToWide(name);
}

std::string Bytes(size_t size, char seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
  return bytes;
}

bool LayOut(PackageFolder& package, const std::string& iniText, const std::wstring& apkName,
            const std::vector<DataFile>& files) {
  bool ok = package.WriteIni(iniText) && package.WriteFile(apkName, "PK\x03\x04 apk");
  for (const auto& f : files) ok = ok && package.WriteFile(f.relative, f.bytes);
  return ok && package.Install();
}

}  // namespace harness
