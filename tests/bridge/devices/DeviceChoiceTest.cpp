// The rules of the device choice, with adb's device lists, the connect attempt
// and the user at the picker scripted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/devices/DeviceChoice.h"
#include "tests/bridge/ScriptedPicker.h"

namespace {

using Serials = std::vector<std::wstring>;
const int kClosed = -1;

TEST(SelectFromDeviceList, OneIsTakenNoneIsEmptySeveralAskThePicker) {
  struct Case {
    const wchar_t* name;
    std::wstring deviceList;
    int clickedRow;
    std::wstring expected;
    std::vector<Serials> shown;
  };
  const Case cases[] = {
      {L"one device", L"emulator-5554\r\n", 0, L"emulator-5554", {}},
      {L"no device", L"", 0, L"", {}},
      {L"two, the second clicked", L"A\r\nB\r\n", 1, L"B", {{L"A", L"B"}}},
      {L"two, picker closed", L"A\r\nB\r\n", kClosed, L"-1", {{L"A", L"B"}}},
      {L"two, the last row", L"A\r\nB\r\n", 2, kAllDevices, {{L"A", L"B"}}},
  };
  for (const Case& c : cases) {
    ScriptedPicker user;
    user.clickedRow = c.clickedRow;
    EXPECT_EQ(SelectFromDeviceList(c.deviceList, user.Picker()), c.expected) << c.name;
    EXPECT_EQ(user.shown, c.shown) << c.name;
  }
}

TEST(AllDevicesRow, NamesTheCount) {
  EXPECT_EQ(AllDevicesRow(2), L"全部设备（2 台）");
  EXPECT_EQ(AllDevicesRow(20), L"全部设备（20 台）");
}

TEST(SelectFromDeviceList, WithoutAPickerSeveralDevicesAreAClosedPicker) {
  EXPECT_EQ(SelectFromDeviceList(L"A\r\nB\r\n", nullptr), L"-1");
  EXPECT_EQ(SelectFromDeviceList(L"A\r\n", nullptr), L"A");
}

TEST(AcquireFromDeviceLists, ConnectsOnlyWhenTheFirstLookFoundNoDevice) {
  struct Case {
    const wchar_t* name;
    Serials looks;  // the device list text of each look, in order
    int clickedRow;
    Serials expected;
    Serials steps;  // what happened, in order
  };
  const Case cases[] = {
      {L"one device", {L"emulator-5554\r\n"}, 0, {L"emulator-5554"}, {L"look"}},
      {L"none, then connect finds one",
       {L"", L"127.0.0.1:5555\r\n"},
       0,
       {L"127.0.0.1:5555"},
       {L"look", L"connect", L"look"}},
      {L"none, then none", {L"", L""}, 0, {}, {L"look", L"connect", L"look"}},
      {L"two, one picked", {L"A\r\nB\r\n"}, 1, {L"B"}, {L"look", L"pick A B"}},
      {L"two, picker closed: no connect", {L"A\r\nB\r\n"}, kClosed, {}, {L"look", L"pick A B"}},
      {L"three, the last row: all in adb's order",
       {L"C\r\nA\r\nB\r\n"},
       3,
       {L"C", L"A", L"B"},
       {L"look", L"pick C A B"}},
      {L"connect makes two ready: picker again",
       {L"", L"A\r\nB\r\n"},
       0,
       {L"A"},
       {L"look", L"connect", L"look", L"pick A B"}},
      {L"connect makes two ready, the last row: both",
       {L"", L"A\r\nB\r\n"},
       2,
       {L"A", L"B"},
       {L"look", L"connect", L"look", L"pick A B"}},
      {L"connect makes two ready, picker closed",
       {L"", L"A\r\nB\r\n"},
       kClosed,
       {},
       {L"look", L"connect", L"look", L"pick A B"}},
  };
  for (const Case& c : cases) {
    Serials steps;
    size_t looks = 0;
    ScriptedPicker user;
    user.clickedRow = c.clickedRow;
    const DevicePicker pick = user.Picker();
    const Serials serials = AcquireFromDeviceLists(
        [&] {
          steps.push_back(L"look");
          return looks < c.looks.size() ? c.looks[looks++] : std::wstring();
        },
        [&] { steps.push_back(L"connect"); },
        [&](const Serials& serials) {
          std::wstring step = L"pick";
          for (const auto& s : serials) {
            step += L" " + s;
          }
          steps.push_back(step);
          return pick(serials);
        });
    EXPECT_EQ(serials, c.expected) << c.name;
    EXPECT_EQ(steps, c.steps) << c.name;
  }
}

TEST(AcquireFromDeviceLists, WithoutAPickerSeveralDevicesGiveNoDeviceAndNoConnect) {
  Serials steps;
  const Serials serials = AcquireFromDeviceLists(
      [&] {
        steps.push_back(L"look");
        return std::wstring(L"A\r\nB\r\n");
      },
      [&] { steps.push_back(L"connect"); }, nullptr);
  EXPECT_TRUE(serials.empty());
  EXPECT_EQ(steps, (Serials{L"look"}));
}

}  // namespace
