#include "platform/IniFile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class IniFileTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"tarvel-ini-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder_.c_str(), nullptr);
    path_ = folder_ + L"Main_gamex.ini";
    DeleteFileW(path_.c_str());
  }
  void TearDown() override {
    DeleteFileW(path_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  void WriteRaw(const std::string& bytes) {
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  std::string ReadRaw() {
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes(65536, '\0');
    DWORD read = 0;
    ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
  }

  std::wstring folder_;
  std::wstring path_;
};

TEST_F(IniFileTest, MissingFileReadsTheDefault) {
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadString(L"Main", L"obbId", L""), L"");
  EXPECT_EQ(ini.ReadString(L"Main", L"obbId", L"x"), L"x");
}

TEST_F(IniFileTest, ReadsAnewAtEveryCall) {
  TIniFile ini(path_);
  WriteRaw("[Main]\r\nobbId=com.a\r\n");
  EXPECT_EQ(ini.ReadString(L"Main", L"obbId", L""), L"com.a");
  WriteRaw("[Main]\r\nobbId=com.b\r\n");
  EXPECT_EQ(ini.ReadString(L"Main", L"obbId", L""), L"com.b");
}

TEST_F(IniFileTest, NamesMatchWithoutCase) {
  WriteRaw("[main]\r\nOBBID=com.demo\r\n");
  EXPECT_EQ(TIniFile(path_).ReadString(L"Main", L"obbId", L""), L"com.demo");
}

TEST_F(IniFileTest, LongValueIsReadWhole) {
  std::string value(5000, 'a');
  value += "z";
  WriteRaw("[AppName]\r\nName=" + value + "\r\n");
  std::wstring read = TIniFile(path_).ReadString(L"AppName", L"Name", L"");
  EXPECT_EQ(read.size(), value.size());
  EXPECT_EQ(read.back(), L'z');
}

TEST_F(IniFileTest, WriteCreatesTheFileWithTheOneKey) {
  TIniFile ini(path_);
  ASSERT_TRUE(ini.WriteString(L"Main", L"obbId", L"com.demo.puzzle"));
  EXPECT_EQ(ini.ReadString(L"Main", L"obbId", L""), L"com.demo.puzzle");
  EXPECT_EQ(ReadRaw(), "[Main]\r\nobbId=com.demo.puzzle\r\n");
}

TEST_F(IniFileTest, WriteKeepsEveryOtherLine) {
  WriteRaw("[AppName]\r\nName=RGVtbw==\r\n[Main]\r\nName=ZGVtby5hcGs=\r\nobbId=old\r\n");
  ASSERT_TRUE(TIniFile(path_).WriteString(L"Main", L"obbId", L"a b/c"));
  EXPECT_EQ(ReadRaw(), "[AppName]\r\nName=RGVtbw==\r\n[Main]\r\nName=ZGVtby5hcGs=\r\nobbId=a b/c\r\n");
}

TEST_F(IniFileTest, WriteIntoAMissingFolderFails) {
  TIniFile ini(folder_ + L"no such folder\\Main_gamex.ini");
  EXPECT_FALSE(ini.WriteString(L"Main", L"obbId", L"x"));
}

}  // namespace
