#pragma once
// How many bytes the upload will send, counted by the same rules as the
// upload takes its files, so the room on the device can be judged before the
// first byte goes.
#include <string>

// The size of one local file; 0 when it cannot be read.
long long LocalFileBytes(const std::wstring& path);
// Every *.obb of the package folder (when withObb) and every file of its sdcard tree.
long long UploadBytes(bool withObb);
