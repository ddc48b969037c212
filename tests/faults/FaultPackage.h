#pragma once
// A package of data files for the fault and hostile-package tests, and what
// reached the simulated device.
#include <string>
#include <vector>

#include "JobPackage.h"
#include "Jobs.h"
#include "TestData.h"

namespace faults {

using harness::DataFile;

// Two OBB files and a small tree with a subfolder.
std::vector<DataFile> SmallData();

// The description (game name, APK game.apk, the id; iniText replaces it when
// given), the APK and the files, laid out with Tarvel and the simulated adb.
bool LayOutFaultPackage(harness::PackageFolder& package, const std::string& obbId, const std::vector<DataFile>& files,
                        const std::string& iniText = std::string());

// Where a package file lands, what did not arrive, how many pushes ran: the harness's.
using harness::DeviceTarget;
using harness::MissingOnDevice;
inline int CountPushes(const harness::PackageFolder& package) { return harness::CountPushedFiles(package); }

// A visible window of any process whose caption says a program crashed.
bool CrashWindowShown();

}  // namespace faults
