// Stands in for the device picker, so the tests script the user's answer.
#include "PickDeviceStub.h"

#include "bridge/UnitSelectDrive.h"

namespace pickstub {
int clickedRow = -1;
std::vector<std::vector<std::wstring>> shown;
}  // namespace pickstub

std::wstring PickDevice(const std::vector<std::wstring>& serials)
{
    pickstub::shown.push_back(serials);
    if (pickstub::clickedRow < 0 || static_cast<size_t>(pickstub::clickedRow) >= serials.size()) {
        return L"-1";
    }
    return serials[static_cast<size_t>(pickstub::clickedRow)];
}
