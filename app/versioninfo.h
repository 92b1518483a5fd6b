// The program's version block. The platform reads it from a resource of the
// program file; here it is compiled into the program, and asking for the
// block of any other file finds none.
#pragma once
#include "host/rtl/strings.h"
#include "host/rtl/wintypes.h"

namespace app {

host::DWORD GetFileVersionInfoSizeA(const char* fileName, host::DWORD* handle);
host::BOOL GetFileVersionInfoA(const char* fileName, host::DWORD handle, host::DWORD len, void* data);
// Finds a value of a block read by GetFileVersionInfoA: "\VarFileInfo\Translation"
// or "\StringFileInfo\<lang><codepage>\<key>".
host::BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, host::UINT* len);

// The text of one string of the program's own version block ("FileVersion"
// gives "1.0.0.4"); empty when the block or the string is missing.
host::AnsiString GetFileVersionText(const host::AnsiString& key);

}  // namespace app
