// The shell's folder browser, as a modal dialog of our own: a title text, the
// folder being looked at with its subfolders, a path field, and OK and
// Cancel. Folders only. The caller's callback hears BFFM_INITIALIZED (and may
// answer with BFFM_SETSELECTION to start in a folder) and BFFM_SELCHANGED.
#pragma once
#include <functional>

#include "host/rtl/strings.h"
#include "host/win/winuser.h"

namespace host {

// An item list names one folder; here it holds the folder's path. Free it
// with CoTaskMemFree (or ILFree).
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

using BFFCALLBACK = std::function<int(HWND wnd, UINT msg, LPARAM lParam, LPARAM data)>;

inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
inline constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
inline constexpr UINT BIF_STATUSTEXT = 0x0004;
inline constexpr UINT BIF_EDITBOX = 0x0010;
inline constexpr UINT BIF_VALIDATE = 0x0020;
inline constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
inline constexpr UINT BIF_USENEWUI = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
inline constexpr UINT BIF_NONEWFOLDERBUTTON = 0x0200;

// Callback messages.
inline constexpr UINT BFFM_INITIALIZED = 1;
inline constexpr UINT BFFM_SELCHANGED = 2;
inline constexpr UINT BFFM_VALIDATEFAILEDA = 3;
// Messages the callback sends to the dialog.
inline constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100;
inline constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
inline constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;
inline constexpr UINT BFFM_SETSELECTION = BFFM_SETSELECTIONA;

struct BROWSEINFOA {
  HWND hwndOwner = nullptr;
  LPCITEMIDLIST pidlRoot = nullptr;   // the top the user may reach; nullptr: the file system's root
  char* pszDisplayName = nullptr;     // MAX_PATH bytes: the chosen folder's name
  const char* lpszTitle = nullptr;
  UINT ulFlags = 0;
  BFFCALLBACK lpfn;
  LPARAM lParam = 0;
  int iImage = 0;
};

inline constexpr int MAX_PATH = 260;

// nullptr when the user cancels. BFFM_SETSELECTIONA takes wParam TRUE and a
// path (const char*) in lParam, or FALSE and an item list.
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* bi);
// The folder's path; false (and an empty buffer) when it has none or it does
// not fit MAX_PATH bytes.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, char* path);
LPITEMIDLIST ILCreateFromPathA(const char* path);
void ILFree(LPITEMIDLIST pidl);
void CoTaskMemFree(void* p);

// The dialog's window, while it shows (for scripts and tests).
HWND BrowseForFolderWindow();

}  // namespace host
