// TClipboard over the window system's clipboard: several formats at once,
// text as CF_TEXT (1252). On the desktop the x11 display serves and reads
// the CLIPBOARD selection.
#pragma once
#include <string>

#include "host/rtl/classes.h"
#include "host/win/winuser.h"

namespace host {

class TClipboard : public TPersistent {
public:
  // Open/Close bracket several SetAsHandle/SetTextBuf calls so that they land
  // together; a single call opens and closes by itself.
  void Open();
  void Close();
  void Clear();
  AnsiString AsText();
  void SetAsText(const AnsiString& s);
  void SetTextBuf(const char* s) { SetAsText(s ? s : ""); }
  // The text whole, as CF_UNICODETEXT; setting it puts the 1252 text
  // (a "?" for each character 1252 lacks) beside it as CF_TEXT.
  WideString AsWideText();
  void SetAsWideText(const WideString& s);
  bool HasFormat(UINT format);
  // Raw data of a format (registered formats included).
  std::string GetAsData(UINT format);
  void SetAsData(UINT format, const std::string& data);
  int FormatCount();
  UINT Formats(int i);
private:
  int FOpenRefCount = 0;
  bool FEmptied = false;
};

TClipboard* Clipboard();

}  // namespace host
