#include "host/forms/ShlObj.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/forms/StdCtrls.h"
#include "host/gdi/gdi.h"
#include "host/rtl/files.h"
#include "host/win/display.h"

namespace host {

// An item list is the folder's path with its closing zero, in memory the
// caller frees with CoTaskMemFree.
struct ITEMIDLIST {
  char Path[1];
};

LPITEMIDLIST ILCreateFromPathA(const char* path) {
  if (!path) return nullptr;
  size_t n = std::strlen(path);
  auto* p = static_cast<char*>(std::malloc(n + 1));
  if (!p) return nullptr;
  std::memcpy(p, path, n + 1);
  return reinterpret_cast<LPITEMIDLIST>(p);
}

void ILFree(LPITEMIDLIST pidl) { std::free(pidl); }
void CoTaskMemFree(void* p) { std::free(p); }

BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, char* path) {
  if (!path) return FALSE_;
  path[0] = 0;
  if (!pidl) return FALSE_;
  size_t n = std::strlen(pidl->Path);
  // A path the caller's MAX_PATH buffer cannot hold is refused rather than
  // cut, since a cut path names another folder.
  if (n == 0 || n >= static_cast<size_t>(MAX_PATH)) return FALSE_;
  std::memcpy(path, pidl->Path, n + 1);
  return TRUE_;
}

namespace {

HWND gBrowseWindow = nullptr;

inline constexpr int kPathEditId = 0x3744;
inline constexpr int kFolderListId = 0x3741;

// A folder as the dialog shows it: without a trailing delimiter, except the
// root.
AnsiString BareFolder(const AnsiString& path) {
  AnsiString p = ExcludeTrailingPathDelimiter(path);
  return p.empty() ? AnsiString("/") : p;
}

AnsiString ParentFolder(const AnsiString& folder) {
  if (folder == "/") return folder;
  return BareFolder(ExtractFilePath(BareFolder(folder)));
}

AnsiString Join(const AnsiString& folder, const AnsiString& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The subfolders of one folder, one a row; ".." leads up. The host list box
// gives it the scroll bar, the wheel and type-ahead by first letter.
class TFolderList : public TCustomListBox {
public:
  explicit TFolderList(TComponent* owner) : TCustomListBox(owner) {}
  std::function<void()> OnSelect;
  std::function<void()> OnOpen;

  void SetItems(const std::vector<AnsiString>& names) {
    TStrings* items = Items();
    items->BeginUpdate();
    items->Clear();
    for (const AnsiString& n : names) items->Add(n);
    items->EndUpdate();
    SetItemIndex(-1);
    SetTopIndex(0);
  }
  AnsiString Item(int i) const { return Items()->Get(i); }

protected:
  void Click() override {
    TCustomListBox::Click();
    if (OnSelect) OnSelect();
  }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    // The press of a double click comes after the double click has opened
    // a folder; it must not select whatever row of the new list now lies
    // under the pointer, or OK would answer that row instead.
    if (b == mbLeft && (s & ssDouble)) return;
    TCustomListBox::MouseDown(b, s, x, y);
  }
  void DblClick() override {
    if (ItemIndex() >= 0 && OnOpen) OnOpen();
    TCustomListBox::DblClick();
  }
  void KeyDown(WORD& key, TShiftState shift) override {
    if (key == VK_RETURN && ItemIndex() >= 0 && OnOpen) {
      OnOpen();
      key = 0;
      return;
    }
    TCustomListBox::KeyDown(key, shift);
  }
};

class TBrowseForm : public TForm {
public:
  explicit TBrowseForm(TComponent* owner) : TForm(owner) {}
  BROWSEINFOA* Info = nullptr;
  AnsiString Root = "/";
  AnsiString Folder;   // the folder whose subfolders show
  TLabel* lTitle = nullptr;
  TFolderList* List = nullptr;
  TEdit* ePath = nullptr;
  TButton* bOK = nullptr;
  TButton* bCancel = nullptr;

  void Build() {
    SetCaption("Bladeren naar map");
    SetBorderStyle(bsDialog);
    Font()->SetName("Arial");
    Font()->SetHeight(-15);
    SetPosition(poMainFormCenter);
    SetClientSize(420, 420);
    lTitle = New<TLabel>(this);
    lTitle->SetParent(this);
    lTitle->SetWordWrap(true);
    lTitle->SetAutoSize(false);
    lTitle->SetBounds(12, 10, 396, 36);
    lTitle->SetCaption(Info->lpszTitle ? Info->lpszTitle : "");
    List = New<TFolderList>(this);
    List->SetParent(this);
    List->SetBounds(12, 50, 396, 270);
    List->OnSelect = [this] { Selected(); };
    List->OnOpen = [this] { Open(); };
    ePath = New<TEdit>(this);
    ePath->SetParent(this);
    ePath->SetBounds(12, 330, 396, 25);
    ePath->OnChange = [this](TObject*) { PathTyped(); };
    bOK = New<TButton>(this);
    bOK->SetParent(this);
    bOK->SetCaption("OK");
    bOK->SetBounds(226, 380, 88, 28);
    bOK->Default = true;
    bOK->OnClick = [this](TObject*) { Accept(); };
    bCancel = New<TButton>(this);
    bCancel->SetParent(this);
    bCancel->SetCaption("Annuleren");
    bCancel->SetBounds(320, 380, 88, 28);
    bCancel->Cancel = true;
    bCancel->ModalResult = mrCancel;
    HandleNeeded();
    // The ids let a script find the parts as the platform's dialog has them.
    SetWindowLong(bOK->Handle(), GWL_ID, IDOK);
    SetWindowLong(bCancel->Handle(), GWL_ID, IDCANCEL);
    SetWindowLong(ePath->Handle(), GWL_ID, kPathEditId);
    SetWindowLong(List->Handle(), GWL_ID, kFolderListId);
    FActiveControl = List;
  }

  // Shows folder's subfolders with folder itself as the selection.
  void ShowFolder(const AnsiString& path) {
    AnsiString folder = BareFolder(path);
    if (!DirectoryExists(folder)) return;
    Folder = folder;
    std::vector<AnsiString> names;
    TSearchRec rec;
    if (FindFirst(IncludeTrailingPathDelimiter(folder) + "*", faDirectory, rec) == 0) {
      do {
        if ((rec.Attr & faDirectory) && !(rec.Attr & faSymLink) && rec.Name != "." && rec.Name != "..")
          names.push_back(rec.Name);
      } while (FindNext(rec) == 0);
      FindClose(rec);
    }
    std::sort(names.begin(), names.end(),
              [](const AnsiString& a, const AnsiString& b) { return AnsiCompareText(a, b) < 0; });
    if (Folder != Root && Folder != "/") names.insert(names.begin(), "..");
    List->SetItems(names);
    SetPath(Folder);
  }

  // Placed before the caller's callback hears BFFM_INITIALIZED, so that a
  // callback that moves the dialog is not undone when it shows.
  void PlaceNow() {
    PlaceOnScreen();
    SetPosition(poDesigned);
  }

  LRESULT Callback(UINT msg, LPARAM lParam) {
    if (!Info->lpfn) return 0;
    return Info->lpfn(Handle(), msg, lParam, Info->lParam);
  }

protected:
  void Dispatch(TMessage& m) override {
    switch (m.Msg) {
      case BFFM_SETSELECTIONA: BFFMSetSelection(m); return;
      case BFFM_ENABLEOK: bOK->SetEnabled(m.LParam != 0); return;
      case BFFM_SETSTATUSTEXTA: return;
    }
    TForm::Dispatch(m);
  }

  void BFFMSetSelection(TMessage& m) {
    AnsiString path;
    if (m.WParam) path = reinterpret_cast<const char*>(m.LParam) ? reinterpret_cast<const char*>(m.LParam) : "";
    else if (m.LParam) path = reinterpret_cast<const ITEMIDLIST*>(m.LParam)->Path;
    ShowFolder(path);
    m.Result = 1;
  }

private:
  void SetPath(const AnsiString& path) {
    FSettingPath = true;
    ePath->SetText(path);
    FSettingPath = false;
    if (LPITEMIDLIST pidl = ILCreateFromPathA(path.c_str())) {
      Callback(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(pidl));
      ILFree(pidl);
    }
  }
  AnsiString ItemPath(int i) const {
    const AnsiString name = List->Item(i);
    return name == ".." ? ParentFolder(Folder) : Join(Folder, name);
  }
  void Selected() {
    if (List->ItemIndex() >= 0) SetPath(ItemPath(List->ItemIndex()));
  }
  void Open() { ShowFolder(ItemPath(List->ItemIndex())); }
  void PathTyped() {
    if (FSettingPath) return;
    bOK->SetEnabled(!ePath->GetText().empty());
  }
  // Only an existing folder can be the answer. A typed name without a
  // leading delimiter means a folder below the one shown, not one below the
  // process's current folder.
  void Accept() {
    AnsiString typed = ePath->GetText();
    if (!typed.empty() && typed[0] != '/' && typed[0] != '\\') typed = Join(Folder, typed);
    AnsiString path = BareFolder(typed);
    if (ePath->GetText().empty() || !DirectoryExists(path)) {
      MessageBeep(0);
      return;
    }
    Chosen = path;
    SetModalResult(mrOk);
  }
  bool FSettingPath = false;

public:
  AnsiString Chosen;
};

}  // namespace

HWND BrowseForFolderWindow() { return gBrowseWindow; }

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* bi) {
  if (!bi) return nullptr;
  TBrowseForm* form = New<TBrowseForm>(Application);
  LPITEMIDLIST result = nullptr;
  HWND previous = gBrowseWindow;
  try {
    form->Info = bi;
    if (bi->pidlRoot) form->Root = BareFolder(bi->pidlRoot->Path);
    form->Build();
    form->ShowFolder(form->Root);
    gBrowseWindow = form->Handle();
    form->PlaceNow();
    form->Callback(BFFM_INITIALIZED, 0);
    if (HasDisplay())
      Display().DialogShown(form->Handle(), "BrowseForFolder", form->Caption(),
                            bi->lpszTitle ? bi->lpszTitle : "", bi->ulFlags);
    if (form->ShowModal() == mrOk && !form->Chosen.empty()) {
      result = ILCreateFromPathA(form->Chosen.c_str());
      if (bi->pszDisplayName) {
        AnsiString name = form->Chosen == "/" ? AnsiString("/") : ExtractFileName(form->Chosen);
        size_t n = std::min(name.size(), static_cast<size_t>(MAX_PATH - 1));
        std::memcpy(bi->pszDisplayName, name.data(), n);
        bi->pszDisplayName[n] = 0;
      }
    }
  } catch (...) {
    gBrowseWindow = previous;
    Free(form);
    throw;
  }
  gBrowseWindow = previous;
  Free(form);
  return result;
}

}  // namespace host
