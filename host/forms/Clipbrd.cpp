#include "host/forms/Clipbrd.h"

namespace host {

TClipboard* Clipboard() {
  static TClipboard* clip = new TClipboard;
  return clip;
}

void TClipboard::Open() {
  if (FOpenRefCount++ == 0) {
    if (!OpenClipboard(nullptr)) {
      FOpenRefCount = 0;
      throw Exception("Cannot open clipboard");
    }
    FEmptied = false;
  }
}

void TClipboard::Close() {
  if (FOpenRefCount == 0) return;
  if (--FOpenRefCount == 0) CloseClipboard();
}

void TClipboard::Clear() {
  Open();
  EmptyClipboard();
  FEmptied = true;
  Close();
}

// The first data set in an Open/Close bracket replaces what was there; the
// ones after it join it, so several formats describe one copy.
void TClipboard::SetAsData(UINT format, const std::string& data) {
  Open();
  try {
    if (!FEmptied) {
      EmptyClipboard();
      FEmptied = true;
    }
    SetClipboardData(format, data);
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

std::string TClipboard::GetAsData(UINT format) { return GetClipboardData(format); }

AnsiString TClipboard::AsText() {
  std::string d = GetClipboardData(CF_TEXT);
  auto z = d.find('\0');
  if (z != std::string::npos) d.resize(z);
  return d;
}

void TClipboard::SetAsText(const AnsiString& s) {
  std::string d = s;
  auto z = d.find('\0');
  if (z != std::string::npos) d.resize(z);
  d.push_back('\0');
  SetAsData(CF_TEXT, d);
}

WideString TClipboard::AsWideText() {
  std::string d = GetClipboardData(CF_UNICODETEXT);
  WideString w;
  for (size_t i = 0; i + 1 < d.size(); i += 2) {
    char16_t c = static_cast<char16_t>(static_cast<unsigned char>(d[i]) | (static_cast<unsigned char>(d[i + 1]) << 8));
    if (c == 0) break;
    w += c;
  }
  return w;
}

void TClipboard::SetAsWideText(const WideString& s) {
  WideString w = s.substr(0, s.find(u'\0'));
  std::string d;
  for (char16_t c : w) {
    d.push_back(static_cast<char>(c & 0xFF));
    d.push_back(static_cast<char>(c >> 8));
  }
  d.append(2, '\0');
  AnsiString a = WideToAnsi(w);
  a.push_back('\0');
  Open();
  try {
    Clear();
    SetClipboardData(CF_UNICODETEXT, d);
    SetClipboardData(CF_TEXT, a);
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

bool TClipboard::HasFormat(UINT format) { return IsClipboardFormatAvailable(format) != 0; }

int TClipboard::FormatCount() { return CountClipboardFormats(); }

UINT TClipboard::Formats(int i) {
  UINT f = EnumClipboardFormats(0);
  for (int k = 0; k < i && f; ++k) f = EnumClipboardFormats(f);
  return f;
}

}  // namespace host
