// Report-view lists of another process: their item structures must live in
// that process's memory, so every call goes through a remote buffer.
#include "Driver.h"

#include <commctrl.h>

#include <algorithm>

#include "OwnedHandles.h"

namespace drive {
namespace {

constexpr int kMaxText = 1024;

OwnedHandle OpenListProcess(HWND list) {
  return OwnedHandle(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, ProcessOf(list)));
}

int ColumnCount(HWND list) {
  const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  const int count = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  return count > 0 ? count : 1;
}

std::wstring ItemText(HWND list, const RemoteBuffer& remote, int row, int column) {
  LVITEMW item{};
  item.iSubItem = column;
  item.cchTextMax = kMaxText;
  item.pszText = remote.at<wchar_t>(sizeof(LVITEMW));
  if (!remote.Write(&item, sizeof(item))) return {};
  const auto length = SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote.address()));
  std::wstring text(static_cast<size_t>(length), L'\0');
  if (length > 0 && !remote.Read(text.data(), length * sizeof(wchar_t), sizeof(LVITEMW))) return {};
  return text;
}

}  // namespace

std::vector<std::vector<std::wstring>> ReadListRows(HWND list) {
  std::vector<std::vector<std::wstring>> rows;
  OwnedHandle process = OpenListProcess(list);
  if (!process) return rows;
  RemoteBuffer remote(process.get(), sizeof(LVITEMW) + kMaxText * sizeof(wchar_t));
  if (!remote) return rows;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  const int columns = ColumnCount(list);
  for (int row = 0; row < count; ++row) {
    std::vector<std::wstring> cells;
    for (int column = 0; column < columns; ++column) cells.push_back(ItemText(list, remote, row, column));
    rows.push_back(std::move(cells));
  }
  return rows;
}

bool PickListRow(HWND list, int row) {
  OwnedHandle process = OpenListProcess(list);
  if (!process) return false;
  RemoteBuffer remote(process.get(), sizeof(RECT));
  if (!remote) return false;
  if (row < 0) row += static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  if (row < 0) return false;
  SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
  RECT rect{};
  rect.left = LVIR_LABEL;
  if (!remote.Write(&rect, sizeof(rect)) ||
      !SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(remote.address())) ||
      !remote.Read(&rect, sizeof(rect))) {
    return false;
  }
  // A few pixels into the row's caption: the middle of a wide column can be
  // beyond the text, where a report view without full-row select ignores clicks.
  const POINT at{rect.left + std::min<LONG>(8, (rect.right - rect.left) / 2), (rect.top + rect.bottom) / 2};
  return ClickAt(list, at);
}

}  // namespace drive
