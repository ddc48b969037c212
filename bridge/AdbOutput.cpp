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
    // A line ends at a lone CR too, so "\r\r\n" leaves no CR behind. The
    // output may be large; its lines are looked at in place.
    ForEachLine(output, [&serials](std::wstring_view line) {
        const size_t tab = line.find(L'\t');
        if (tab != std::wstring_view::npos && tab != 0 && line.substr(tab + 1) == L"device") {
            serials.emplace_back(line.substr(0, tab));
        }
    });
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
