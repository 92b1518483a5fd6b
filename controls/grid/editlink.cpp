// The custom editor link: opening, key routing, the popup form and the
// window-procedure hook.
#include "controls/grid/editlink.h"

#include "controls/grid/grideditors.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

namespace {
constexpr LRESULT WantArrowsTabChars = 0x83;   // DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS
}

TEditLink::~TEditLink() {
  // A popup form that outlives its link must not call back into it.
  if (FPopupForm) {
    FPopupForm->OnDeactivate = nullptr;
    FPopupForm->RemoveFreeNotification(this);
  }
}

void TEditLink::Notification(TComponent* comp, TOperation op) {
  TComponent::Notification(comp, op);
  // Another link frees a stale "gridform" before it makes its own; this
  // link then forgets the form instead of keeping a dangling pointer.
  if (op == opRemove && comp == FPopupForm) FPopupForm = nullptr;
}

TWinControl* TEditLink::GetParent() {
  if (EditStyle == esPopup) return FPopupForm;
  return FGrid;
}

AnsiString TEditLink::GetCellValue() { return FGrid->GetCellEx(FGrid->RemapCol(FGrid->Col()), FGrid->Row()); }

void TEditLink::SetCellValue(const AnsiString& s) {
  // The cell the edit began on, not the grid's current cell: focus leaving
  // the control for another cell moves the current cell first.
  FGrid->UpdateEditingCell(FEditCell.X, FEditCell.Y, s);
}

void TEditLink::HideEditor() {
  SetCellValue(GetEditorValue());
  FGrid->HideInplaceEdit();
  RestoreWinProc();
}

void TEditLink::EditExit(TObject*) {
  // Hiding the popup form deactivates it, which would end the edit again.
  TScopedValue<bool> exiting(FExiting, true);
  HideEditor();
  if (EditStyle == esPopup && FPopupForm) {
    DestroyEditor();
    FPopupForm->Hide();
  }
}

void TEditLink::RestoreWinProc() {
  if (EditStyle != esInplace) return;
  TWinControl* c = GetEditControl();
  if (!c) return;
  if (FHookedWnd && c->HandleAllocated() && c->Handle() == FHookedWnd) SetWindowProc(FHookedWnd, FKeptWndProc);
  FHookedWnd = nullptr;
  FKeptWndProc = nullptr;
  if (c->HandleAllocated()) ShowWindow(c->Handle(), SW_HIDE);
}

void TEditLink::FormExit(TObject*) {
  if (!FGrid || FExiting) return;
  if (TInplaceEdit* ie = FGrid->InplaceEditor()) ie->SetText(GetEditorValue());
  if (FMovingFocus) {
    SetCellValue(GetEditorValue());
    return;
  }
  EditExit(nullptr);
  FGrid->FSkipSetFocus = true;
}

void TEditLink::SetRect(TRect r) {
  TWinControl* c = GetEditControl();
  if (!c) return;
  int lw = FGrid->GridLineWidth();
  c->SetBounds(r.Left, r.Top, r.Right - r.Left - lw, r.Bottom - r.Top - lw);
}

void TEditLink::SetVisible(bool value) {
  if (TWinControl* c = GetEditControl()) c->SetVisible(value);
}

void TEditLink::SetFocus(bool value) {
  TWinControl* c = GetEditControl();
  if (value && c) {
    c->SetVisible(true);
    c->SetEnabled(true);
  }
  if (EditStyle == esInplace && c && !FHookedWnd) {
    HWND w = c->Handle();
    TZidAdorezErav* g = FGrid;
    // The grid keeps Tab and the arrows for itself unless its control says
    // it wants them; under goTabs the control takes them too.
    auto kept = std::make_shared<WNDPROC>();
    *kept = SetWindowProc(w, [g, kept](HWND wnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      LRESULT r = CallWindowProc(*kept, wnd, msg, wp, lp);
      if (msg == WM_GETDLGCODE && (g->Options() & goTabs)) r |= WantArrowsTabChars;
      return r;
    });
    FKeptWndProc = *kept;
    FHookedWnd = w;
  }
  if (value && c) {
    if (c->CanFocus()) c->SetFocus();
  } else if (FGrid->CanFocus()) {
    FGrid->SetFocus();
  }
}

void TEditLink::EditKeyDown(TObject*, WORD& key, TShiftState shift) {
  switch (key) {
    case VK_TAB: break;
    case VK_RETURN: if (WantKeyReturn) return; break;
    case VK_ESCAPE: if (WantKeyEscape) return; break;
    case VK_PRIOR: case VK_NEXT: if (WantKeyPriorNext) return; break;
    case VK_END: if (WantKeyHomeEnd) return; break;
    case VK_LEFT: case VK_RIGHT: if (WantKeyLeftRight) return; break;
    case VK_UP: case VK_DOWN: if (WantKeyUpDown) return; break;
    default: return;
  }
  TZidAdorezErav* g = FGrid;
  if (key == VK_ESCAPE) SetEditorValue(g->FCellTextCache);
  {
    TScopedValue<bool> moving(FMovingFocus, true);
    if (g->CanFocus()) g->SetFocus();
  }
  g->HideEditControl(g->Col(), g->Row());
  g->FEditorShown = false;
  TGridEditorAccess::SelectCell(g, g->Col(), g->Row());
  if (!g->FLastEditValid) {
    g->FLastEditValid = true;
    g->ShowEditControl(g->Col(), g->Row());
    return;
  }
  if (key == VK_RETURN) {
    g->AdvanceEdit(g->Col(), g->Row(), false, true, !(shift & ssShift), false, true);
    key = 0;
    return;
  }
  if (key == VK_ESCAPE) {
    key = 0;
    return;
  }
  if (key == VK_TAB || key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN)
    TGridEditorAccess::GridKeyDown(g, key, shift);
  if (TWinControl* c = GetEditControl()) c->SetEnabled(false);
  TScopedValue<bool> moving(FMovingFocus, true);
  if (g->CanFocus()) g->SetFocus();
}

void ShowCustomEditor(TZidAdorezErav& grid, TEditLink& link, int aCol, int aRow, TRect r, TColor color, TFont* font) {
  grid.FEditorShown = true;
  link.FGrid = &grid;
  link.FEditCell = TPoint{grid.RemapCol(aCol), aRow};
  if (link.EditStyle == esPopup) {
    if (link.AutoPopupWidth) link.PopupWidth = r.Right - r.Left;
    if (!link.FPopupForm) {
      TComponent* app = Application;
      if (app) {
        if (TComponent* stale = app->FindComponent("gridform")) Free(stale);
      }
      link.FPopupForm = New<TForm>(app);
      link.FPopupForm->Name = "gridform";
      link.FPopupForm->FreeNotification(&link);
    }
    TPoint at{link.PopupLeft, link.PopupTop};
    if (link.PopupLeft == -1 || link.PopupTop == -1) at = grid.ClientToScreen(TPoint{r.Left, r.Top});
    TForm* f = link.FPopupForm;
    f->SetLeft(at.X);
    f->SetTop(at.Y);
    f->OnDeactivate = [l = &link](TObject* s) { l->FormExit(s); };
    f->SetWidth(0);
    f->SetHeight(0);
    f->SetFormStyle(fsStayOnTop);
    f->SetBorderStyle(bsNone);
    f->Show();
    f->SetWidth(link.PopupWidth);
    f->SetHeight(link.PopupHeight);
    link.CreateEditor(f);
    link.SetRect(TRect{0, 0, link.PopupWidth, link.PopupHeight});
  } else {
    link.CreateEditor(&grid);
    link.SetRect(r);
  }
  link.SetVisible(true);
  link.SetCellProps(color, font);
  link.SetProperties();
  grid.DoGetEditorProp(grid.RemapCol(aCol), aRow, &link);
  link.SetEditorValue(TGridEditorAccess::GetEditText(&grid, aCol, aRow));
  char pending = grid.FPendingChar;
  link.SetFocus(true);
  grid.FEditDonePending = true;
  TWinControl* c = link.GetEditControl();
  if (pending && c) PostMessage(c->Handle(), WM_CHAR, static_cast<unsigned char>(pending), 0);
  grid.FEditControl = c;
}

void HideCustomEditor(TZidAdorezErav& grid, TEditLink& link, int aCol, int aRow) {
  // The cell the link was opened on: the grid's current cell may have moved
  // before the editor is hidden.
  TPoint at = link.EditCell();
  if (at.X < 0) at = TPoint{aCol, aRow};
  grid.UpdateEditingCell(at.X, at.Y, link.GetEditorValue());
  if (link.EditStyle != esPopup) link.SetVisible(false);
  link.RestoreWinProc();
  grid.FEditorShown = false;
}

}  // namespace grid
