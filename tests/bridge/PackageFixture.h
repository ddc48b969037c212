#pragma once
// The harness's package folder of its own per test, with the simulated adb as
// its adb.exe and AdbPath pointing at it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/UnitAdb.h"
#include "tests/fakeadb/FakeAdbScenario.h"
#include "tests/harness/Harness.h"
#include "tests/harness/TestData.h"

class PackageFixture : public ::testing::Test {
 protected:
  PackageFixture() : folder(harness::TestName()), package(folder.path()), scenario(folder.scenario) {}

  void SetUp() override {
    ASSERT_TRUE(folder.InstallAdb()) << "simulated adb not found";
    AdbPath = folder.AdbExe();
  }

  void TearDown() override {}

  void WriteScenario() { scenario.Write(package + L"fakeadb.ini"); }
  std::vector<fakeadb::Run> Runs() const { return fakeadb::ReadLog(scenario.stateFolder); }
  // The arguments of every run after the program name.
  std::vector<std::vector<std::wstring>> Commands() const {
    std::vector<std::vector<std::wstring>> commands;
    for (const auto& run : Runs()) {
      EXPECT_TRUE(run.crtAgrees) << "the C runtime split this otherwise: " << run.commandLine.size();
      commands.emplace_back(run.argv.begin() + (run.argv.empty() ? 0 : 1), run.argv.end());
    }
    return commands;
  }
  std::wstring DeviceFile(const std::wstring& serial, const std::wstring& devicePath) const {
    return fakeadb::DeviceFile(scenario.stateFolder, serial, devicePath);
  }
  static bool IsFolder(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  }
  // Writes a local file into the package folder and gives its full path.
  std::wstring LocalFile(const std::wstring& name, const std::string& content) const {
    const std::wstring path = package + name;
    harness::WriteAll(path, content);
    return path;
  }

  harness::PackageFolder folder;  // the harness's package folder, with the simulated adb only
  const std::wstring package;     // folder.path(): ends with a backslash
  fakeadb::Scenario& scenario;    // folder.scenario
};

inline std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }
