// The popup menu: a list of items shown at a screen point; choosing one
// sends WM_COMMAND with the item's command id to the owning window, a click
// elsewhere or Escape closes it with no command.
#pragma once
#include <vector>

#include "host/forms/Controls.h"

namespace host {

struct TMenuItem {
  AnsiString Caption;
  UINT Command = 0;
};

class TPopupMenu;

// The window that shows a popup menu's items, one row each.
class TPopupMenuWindow : public THintWindow {
public:
  TPopupMenuWindow(TComponent* owner, TPopupMenu* menu) : THintWindow(owner), FMenu(menu) {}
  int RowHeight = 20;
  int HotIndex = -1;
  bool Armed = false;
protected:
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void Paint() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  void WMKeyDown(TMessage& m) override;
  void WMNCHitTest(TMessage& m) override;
private:
  TPopupMenu* FMenu;
};

class TPopupMenu : public TComponent {
public:
  explicit TPopupMenu(TComponent* owner) : TComponent(owner) {}
  ~TPopupMenu() override;
  std::vector<TMenuItem> Items;
  void Add(const AnsiString& caption, UINT command) { Items.push_back({caption, command}); }
  // Shows the menu with its top-left corner at a screen point; the chosen
  // command goes to owner (TrackPopupMenu's window).
  void Popup(int x, int y, HWND owner);
  void CloseUp();
  bool Showing() const;
  HWND WindowHandle() const;
  TNotifyEvent OnClose;
private:
  friend class TPopupMenuWindow;
  void Choose(int index);
  TPopupMenuWindow* FWindow = nullptr;
  HWND FOwnerWnd = nullptr;
  bool FShowing = false;
};

}  // namespace host
