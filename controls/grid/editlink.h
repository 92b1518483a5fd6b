// TEditLink: an application's own control as the editor of edCustom cells.
// A descendant creates, places, fills and reads its control; the link
// routes the keys that leave the editor, keeps the popup form of the popup
// style, and hooks the control's window procedure so that it may take Tab
// and the arrow keys inside the grid.
//
// ShowCustomEditor and HideCustomEditor are the grid's side: the editor
// dispatch calls them for edCustom cells.
#pragma once
#include "controls/grid/zuriviv.h"
#include "host/forms/Forms.h"

namespace grid {

enum TEditStyle { esInplace, esPopup };

class TEditLink : public host::TComponent {
public:
  explicit TEditLink(host::TComponent* owner) : host::TComponent(owner) {}
  ~TEditLink() override;

  TEditStyle EditStyle = esInplace;
  int PopupWidth = 0, PopupHeight = 0;
  int PopupLeft = -1, PopupTop = -1;
  bool AutoPopupWidth = false;
  bool WantKeyLeftRight = false, WantKeyUpDown = false, WantKeyHomeEnd = false, WantKeyPriorNext = false,
       WantKeyReturn = false, WantKeyEscape = false;

  virtual void EditKeyDown(host::TObject* sender, WORD& key, host::TShiftState shift);
  virtual host::TWinControl* GetEditControl() { return nullptr; }
  virtual void CreateEditor(host::TWinControl* aParent) { (void)aParent; }
  virtual void DestroyEditor() {}
  virtual void SetFocus(bool value);
  virtual void SetRect(TRect r);
  virtual void SetVisible(bool value);
  virtual void SetProperties() {}
  virtual void SetCellProps(host::TColor aColor, host::TFont* aFont) { (void)aColor; (void)aFont; }
  virtual AnsiString GetEditorValue() { return {}; }
  virtual void SetEditorValue(const AnsiString& s) { (void)s; }

  void EditExit(host::TObject* sender);
  void FormExit(host::TObject* sender);
  void HideEditor();
  AnsiString GetCellValue();
  void SetCellValue(const AnsiString& s);
  host::TWinControl* GetParent();
  void RestoreWinProc();

  TZidAdorezErav* Grid() const { return FGrid; }
  host::TForm* PopupForm() const { return FPopupForm; }
  TPoint EditCell() const { return FEditCell; }

  TZidAdorezErav* FGrid = nullptr;
  host::TForm* FPopupForm = nullptr;
  // The real column and the row of the cell being edited: the value goes
  // back there even when the grid's current cell moved meanwhile.
  TPoint FEditCell{-1, -1};
  bool FMovingFocus = false;

protected:
  void Notification(host::TComponent* comp, host::TOperation op) override;

private:
  friend void ShowCustomEditor(TZidAdorezErav&, TEditLink&, int, int, TRect, host::TColor, host::TFont*);
  // The control window whose procedure the link replaced, to give it back
  // to the same window only.
  host::HWND FHookedWnd = nullptr;
  host::WNDPROC FKeptWndProc;
  bool FExiting = false;
};

// Opens the link's control over the displayed cell (aCol, aRow) with the
// cell rectangle r, colour and font.
void ShowCustomEditor(TZidAdorezErav& grid, TEditLink& link, int aCol, int aRow, TRect r, host::TColor color,
                      host::TFont* font);
// Reads the value back into the cell the link was opened on (else the real
// column aCol and row aRow) and hides an inplace control.
void HideCustomEditor(TZidAdorezErav& grid, TEditLink& link, int aCol, int aRow);

}  // namespace grid
