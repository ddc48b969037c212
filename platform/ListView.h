#pragma once
// A SysListView32 in report view with one column: rows are captions, one row
// can be selected, nothing can be edited in place. OnClick follows NM_CLICK.
#include <string>
#include <vector>

#include "platform/Control.h"

class TListView : public TControl {
 public:
  using TControl::TControl;

  std::wstring ColumnCaption;
  int ColumnWidth = 50;  // 96-dpi pixels

  void AddItem(const std::wstring& caption);
  int Count() const { return static_cast<int>(items_.size()); }
  const std::wstring& ItemCaption(int index) const { return items_[static_cast<size_t>(index)]; }
  // The selected row, or -1.
  int SelectedIndex() const;

  void ApplyLayout() override;
  void Notify(const NMHDR& header) override;

 protected:
  void CreateWnd(HWND parent, int id) override;

 private:
  void InsertRow(int index);
  std::vector<std::wstring> items_;
};
