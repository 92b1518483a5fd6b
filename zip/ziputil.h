// File and number helpers of the reader, and its buffered file stream.
#pragma once
#include <cstdint>
#include <memory>

#include "host/rtl/classes.h"
#include "zip/zipbufstrm.h"

namespace zip {

using host::AnsiString;

// A buffered file stream; owns the file it opens.
class TLFNFileStream : public TS_BufferStream {
public:
  TLFNFileStream(std::string_view fileName, unsigned mode);
  ~TLFNFileStream() override;
  int Handle() const { return FFile->Handle(); }

private:
  std::unique_ptr<host::TFileStream> FFile;
};

inline int min(int a, int b) { return a < b ? a : b; }
inline int max(int a, int b) { return a > b ? a : b; }

// Percentage compressed of uncompressed, rounded, at most 100; 0 for nothing.
int CRate(std::int64_t uncompressed, std::int64_t compressed);
int CBigRate(double done, double total);

void UnixToDOSFilename(AnsiString& name);
void DOSToUnixFilename(AnsiString& name);
AnsiString RightStr(const AnsiString& text, int n);
AnsiString LeftStr(const AnsiString& text, int n);
bool ForceDirs(const AnsiString& folder);
bool File_Exists(const AnsiString& name);
bool DirExists(const AnsiString& name);

// Zero-terminated views and copies of strings. StringAsPChar lends the
// string's own text (valid while the string is unchanged); PCharToStr reads
// none as empty; StrToPChar makes a new[] copy (delete[] it), none for an
// empty string.
char* StringAsPChar(AnsiString& text);
AnsiString PCharToStr(const char* p);
char* StrToPChar(const AnsiString& text);

}  // namespace zip
