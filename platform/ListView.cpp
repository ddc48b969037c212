#include "platform/ListView.h"

#include <commctrl.h>

#include "platform/Form.h"

void TListView::CreateWnd(HWND parent, int id) {
  if (!CreateChild(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL, WS_EX_CLIENTEDGE, parent, id)) return;
  ListView_SetExtendedListViewStyle(handle_, LVS_EX_FULLROWSELECT);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = const_cast<wchar_t*>(ColumnCaption.c_str());
  column.cx = owner_->Scale(ColumnWidth);
  ListView_InsertColumn(handle_, 0, &column);
  for (int i = 0; i < Count(); ++i) InsertRow(i);
}

void TListView::InsertRow(int index) {
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = const_cast<wchar_t*>(items_[static_cast<size_t>(index)].c_str());
  ListView_InsertItem(handle_, &item);
}

void TListView::AddItem(const std::wstring& caption) {
  items_.push_back(caption);
  if (handle_) InsertRow(Count() - 1);
}

int TListView::SelectedIndex() const { return handle_ ? ListView_GetNextItem(handle_, -1, LVNI_SELECTED) : -1; }

void TListView::ApplyLayout() {
  TControl::ApplyLayout();
  if (handle_) ListView_SetColumnWidth(handle_, 0, owner_->Scale(ColumnWidth));
}

void TListView::Notify(const NMHDR& header) {
  if (header.code == static_cast<UINT>(NM_CLICK) && OnClick) OnClick(this);
}
