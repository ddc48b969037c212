#pragma once
// The room left on a device, read from its df: toolbox's form (Android 6 and
// older: "Filesystem Size Used Free Blksize", sizes like "12.1G") and
// toybox's (Android 7 and later: 1K blocks, an "Available" column).
#include <string>

// The bytes free in the first filesystem df lists, or -1 when its output
// cannot be read (an error, another form, nothing).
long long ParseDfFree(const std::wstring& output);
