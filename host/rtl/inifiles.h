// INI files in the platform's format: [Section] lines and Key=Value lines,
// sections and keys matched ignoring case. A missing file reads as empty and
// is made by the first write; the file is rewritten whole through a temporary
// file and a rename, so a crash never leaves half a file.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/rtl/classes.h"

namespace host {

class TCustomIniFile : public TObject {
public:
  explicit TCustomIniFile(std::string_view fileName) : FFileName(fileName) {}
  const AnsiString& FileName() const { return FFileName; }

  virtual AnsiString ReadString(std::string_view section, std::string_view ident,
                                std::string_view def) = 0;
  virtual void WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) = 0;
  // Decimal or 0x-hexadecimal; anything else gives def.
  int ReadInteger(std::string_view section, std::string_view ident, int def);
  void WriteInteger(std::string_view section, std::string_view ident, int value);
  bool ReadBool(std::string_view section, std::string_view ident, bool def);  // "0" false, other numbers true
  void WriteBool(std::string_view section, std::string_view ident, bool value);  // "1"/"0"
  double ReadFloat(std::string_view section, std::string_view ident, double def);
  void WriteFloat(std::string_view section, std::string_view ident, double value);
  bool SectionExists(std::string_view section);
  bool ValueExists(std::string_view section, std::string_view ident);
  virtual void ReadSection(std::string_view section, TStrings& idents) = 0;
  virtual void ReadSections(TStrings& sections) = 0;
  virtual void ReadSectionValues(std::string_view section, TStrings& values) = 0;
  virtual void EraseSection(std::string_view section) = 0;
  virtual void DeleteKey(std::string_view section, std::string_view ident) = 0;
  virtual void UpdateFile() = 0;

protected:
  AnsiString FFileName;
};

// Keeps the whole file in memory; UpdateFile writes it.
class TMemIniFile : public TCustomIniFile {
public:
  explicit TMemIniFile(std::string_view fileName);
  ~TMemIniFile() override;
  AnsiString ReadString(std::string_view section, std::string_view ident,
                        std::string_view def) override;
  void WriteString(std::string_view section, std::string_view ident,
                   std::string_view value) override;
  void ReadSection(std::string_view section, TStrings& idents) override;
  void ReadSections(TStrings& sections) override;
  void ReadSectionValues(std::string_view section, TStrings& values) override;
  void EraseSection(std::string_view section) override;
  void DeleteKey(std::string_view section, std::string_view ident) override;
  void UpdateFile() override;   // EIniFileException when it cannot be written
  void Rename(std::string_view fileName, bool reload);
  void Clear();

protected:
  struct Data;
  std::unique_ptr<Data> FData;
  bool FModified = false;
  void Reload();
};

// Reads the file anew for every read and writes it at every write, as the
// platform's profile functions do; a value read back is cut to 2047
// characters like theirs.
class TIniFile : public TMemIniFile {
public:
  explicit TIniFile(std::string_view fileName) : TMemIniFile(fileName) {}
  AnsiString ReadString(std::string_view section, std::string_view ident,
                        std::string_view def) override;
  void WriteString(std::string_view section, std::string_view ident,
                   std::string_view value) override;
  void ReadSection(std::string_view section, TStrings& idents) override;
  void ReadSections(TStrings& sections) override;
  void ReadSectionValues(std::string_view section, TStrings& values) override;
  void EraseSection(std::string_view section) override;
  void DeleteKey(std::string_view section, std::string_view ident) override;
  void UpdateFile() override {}
};

}  // namespace host
