// Several emulator instances at once: the same package to four simulated
// devices with a set device rate, all at once through the picker's last row,
// against four runs of one device each, one after another, and against one
// device alone. Each figure is the span of the devices' own adb runs (from
// the first push, mkdir or df to the end of the last), so the picker's click
// and the start of Tarvel count in none of them.
#include "BenchCommon.h"
#include "Jobs.h"

namespace {

constexpr int kDevices = 4;
constexpr unsigned long long kRate = 4 << 20;  // bytes per second a simulated device takes

std::vector<harness::DataFile> Package() {
  // Mostly OBB bytes, as a game's data is, and a small tree beside them.
  std::vector<harness::DataFile> files = {{L"main.1.com.bench.game.obb", harness::Bytes(12 << 20, 'm')},
                                          {L"patch.1.com.bench.game.obb", harness::Bytes(4 << 20, 'p')}};
  for (int i = 0; i < 10; ++i)
    files.push_back({L"sdcard\\res\\r" + std::to_wstring(i) + L".dat", harness::Bytes(64 << 10, 'r')});
  return files;
}

// From the first run on a device ("-s SERIAL") to the end of the last.
double DeviceSpanSeconds(const std::vector<fakeadb::Run>& runs) {
  unsigned long long first = ~0ull, last = 0;
  for (const auto& run : runs) {
    if (run.argv.size() < 3 || run.argv[1] != L"-s") continue;
    first = std::min(first, run.startTime);
    last = std::max(last, run.endTime);
  }
  return last > first ? (last - first) / 1e7 : 0;
}

int Pushes(const std::vector<fakeadb::Run>& runs, const std::wstring& serial) {
  int pushes = 0;
  for (const auto& run : runs)
    pushes += run.argv.size() > 3 && run.argv[1] == L"-s" && run.argv[2] == serial && run.argv[3] == L"push";
  return pushes;
}

// One unattended run on this many devices (more than one: the picker's last
// row); the devices' span, or -1 when it did not go well.
double Run(int devices) {
  harness::PackageFolder package(L"bench_devices_" + std::to_wstring(devices));
  package.scenario.pushRate = kRate;
  for (int i = 0; i < devices; ++i) package.scenario.devices.push_back({L"emulator-" + std::to_wstring(5554 + 2 * i)});
  if (!bench::LayOutBenchPackage(package, Package())) return -1;
  harness::TarvelRun run;
  if (!run.Start(package, L" x")) return -1;
  if (devices > 1 && !harness::PickDeviceRow(run, devices + 1, -1, 30000)) return -1;
  DWORD code = 1;
  if (!drive::WaitProcessExit(run.id(), 600000, code) || code != 0) return -1;
  const auto runs = package.AdbRuns();
  for (const auto& device : package.scenario.devices)
    if (Pushes(runs, device.serial) != static_cast<int>(Package().size())) return -1;
  return DeviceSpanSeconds(runs);
}

}  // namespace

int wmain() {
  std::vector<double> singles;
  for (int i = 0; i < kDevices; ++i) singles.push_back(Run(1));
  const double together = Run(kDevices);
  double oneAfterAnother = 0;
  for (double s : singles) oneAfterAnother += s;
  for (double s : singles) {
    if (s <= 0) {
      std::printf("devices: a run on one device did not go well\n");
      return 1;
    }
  }
  if (together <= 0) {
    std::printf("devices: the run on %d devices did not go well\n", kDevices);
    return 1;
  }
  const double alone = bench::Median(singles);
  std::printf(
      "%d devices at %llu MB/s each: all at once %.2f s; %d single runs one after another %.2f s; one alone %.2f s\n",
      kDevices, kRate >> 20, together, kDevices, oneAfterAnother, alone);
  const double againstFour = together / oneAfterAnother;
  bench::Report("all at once / four single runs", againstFour, "", "<= 0.35", againstFour <= 0.35);
  const double againstOne = together / alone;
  bench::Report("all at once / one device alone", againstOne, "", "<= 1.3", againstOne <= 1.3);
  return 0;
}
