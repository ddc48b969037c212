#pragma once
// The picker as the bridge tests script it: which row is "clicked" (-1: the
// window is closed), and what it was shown.
#include <string>
#include <vector>

namespace pickstub {
extern int clickedRow;
extern std::vector<std::vector<std::wstring>> shown;
}  // namespace pickstub
