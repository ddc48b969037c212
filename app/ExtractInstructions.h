#pragma once
// The numbered instruction text that goes beside the files extracted to the
// desktop, for users who move them to the phone by hand.
#include <string>

// Its lines joined with "\r\n" (no line end after the last): the APK line
// always, the sdcard line when the package has that folder, the OBB line when
// it has OBB files, the start line always; numbered from 1 without gaps.
// obbId goes into the device path as it is, "-1" and "" included.
std::wstring ExtractInstructions(const std::wstring& apkFileName, bool hasSdcardFolder, bool hasObbFiles,
                                 const std::wstring& obbId);
