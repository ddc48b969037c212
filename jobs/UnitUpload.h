#pragma once
// The game's data onto a device, shared by both install jobs: the OBB files
// of the package folder, then the package's sdcard tree mirrored under /sdcard.
// Every routine runs on the job's worker and returns how many pushes failed.
// With a progress, each file moves the job's progress bar; given firstFailure,
// it also keeps there adb's own words about the first failed push (empty when
// adb said nothing or nothing was run).
#include <string>

#include "jobs/StatusWindow.h"
#include "jobs/UploadProgress.h"
#include "platform/Thread.h"

// Every *.obb of the package folder to "/sdcard/Android/obb/" + obbId + "/",
// in listing order, several in one adb run where adb can take them
// together; a failed push does not stop the others.
int PushObbFiles(TThread* worker, TStatusWindow* window, const std::wstring& serial, const std::wstring& obbId,
                 bool showEachFile, UploadProgress* progress = nullptr, std::wstring* firstFailure = nullptr);

// One local folder (ending with '\') and everything below it to
// "/sdcard" + relativePath (which begins and ends with '/'): every folder of
// the walk (depth-first in listing order) made first, in as few mkdir runs as
// fit, then each folder's files in runs of several (a push of its own for
// each file a run did not deliver). done counts the files across the whole
// walk and never goes back; total is fixed.
// With foldersMade, the folders are there already (MakeUploadFolders).
int PushFolder(TThread* worker, TStatusWindow* window, const std::wstring& serial, const std::wstring& localFolder,
               const std::wstring& relativePath, int& done, int total, UploadProgress* progress = nullptr,
               std::wstring* firstFailure = nullptr, bool foldersMade = false);

// The package's sdcard folder, when there is one.
// With a progress, the tree's file count comes from its sizing walk.
int PushSdcardTree(TThread* worker, TStatusWindow* window, const std::wstring& serial,
                   UploadProgress* progress = nullptr, std::wstring* firstFailure = nullptr, bool foldersMade = false);

// Before the OBB files: the OBB folder level by level and every folder of the
// package's sdcard tree, in as few mkdir runs as fit; the tree's files then
// go with foldersMade.
void MakeUploadFolders(const std::wstring& serial, const std::wstring& obbId);
