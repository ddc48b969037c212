#include "bridge/AdbOutput.h"

#include "support/qvString.h"

namespace {

bool StartsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.compare(0, std::char_traits<wchar_t>::length(prefix), prefix) == 0;
}

}  // namespace

std::vector<std::wstring> ParseDeviceList(const std::wstring& output)
{
    std::vector<std::wstring> serials;
    // SplitLines ends a line at a lone CR too, so "\r\r\n" leaves no CR behind.
    for (const auto& line : SplitLines(output)) {
        const size_t tab = line.find(L'\t');
        if (tab == std::wstring::npos || tab == 0) {
            continue;
        }
        if (line.compare(tab + 1, std::wstring::npos, L"device") == 0) {
            serials.push_back(line.substr(0, tab));
        }
    }
    return serials;
}

bool PushSucceeded(const std::wstring& output)
{
    const size_t p = output.find(L"bytes in");
    // An empty file's summary has no byte count: "LOCAL: 1 file pushed."
    bool summary = p != std::wstring::npos && p != 0;
    for (const auto& line : SplitLines(output)) {
        if (StartsWith(line, L"adb: error:") || StartsWith(line, L"adb.exe: error:")) {
            return false;
        }
        summary = summary || line.find(L": 1 file pushed") != std::wstring::npos;
    }
    return summary;
}

bool InstallSucceeded(const std::wstring& output)
{
    for (const auto& line : SplitLines(output)) {
        if (line == L"Success") {
            return true;
        }
    }
    return false;
}
