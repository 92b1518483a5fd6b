#include "host/forms/ShlObj.h"

namespace host {
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA*) { return nullptr; }
BOOL SHGetPathFromIDListA(LPCITEMIDLIST, char* path) { if (path) *path = 0; return FALSE_; }
LPITEMIDLIST ILCreateFromPathA(const char*) { return nullptr; }
void ILFree(LPITEMIDLIST) {}
void CoTaskMemFree(void*) {}
HWND BrowseForFolderWindow() { return nullptr; }
}  // namespace host
