#include "host/rtl/inifiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/rtl/files.h"
#include "host/rtl/safefile.h"

namespace host {

// The file as read: every line kept, so comments and lines we do not
// understand survive a rewrite, and an untouched pair keeps its spelling.
struct TMemIniFile::Data {
  struct Line {
    AnsiString Key;    // empty for a comment or a line without '='
    AnsiString Value;
    AnsiString Raw;    // the line as read; empty once the pair changed
    bool IsPair = false;
  };
  struct Section {
    AnsiString Name;
    AnsiString RawHeader;
    std::vector<Line> Lines;
  };
  std::vector<AnsiString> Preamble;  // lines before the first section
  std::vector<Section> Sections;
  // Set when the file exists but could not be read: writing then would
  // replace what we never saw.
  int LoadError = 0;

  static bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (AnsiUpperChar(static_cast<unsigned char>(a[i])) != AnsiUpperChar(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  }

  Section* Find(std::string_view name) {
    const AnsiString trimmed = Trim(name);
    for (Section& s : Sections)
      if (Same(s.Name, trimmed)) return &s;
    return nullptr;
  }

  Line* FindKey(std::string_view section, std::string_view key) {
    Section* s = Find(section);
    if (!s) return nullptr;
    for (Line& l : s->Lines)
      if (l.IsPair && Same(l.Key, key)) return &l;
    return nullptr;
  }

  void Parse(std::string_view text) {
    Preamble.clear();
    Sections.clear();
    size_t i = 0;
    while (i < text.size()) {
      size_t e = text.find_first_of("\r\n", i);
      if (e == std::string_view::npos) e = text.size();
      AddLine(text.substr(i, e - i));
      i = e + 1;
      if (e < text.size() && text[e] == '\r' && i < text.size() && text[i] == '\n') ++i;
    }
  }

  void AddLine(std::string_view raw) {
    AnsiString t = Trim(raw);
    if (!t.empty() && t[0] == '[') {
      size_t close = t.find(']');
      if (close != AnsiString::npos) {
        Sections.push_back(Section{Trim(std::string_view(t).substr(1, close - 1)), AnsiString(raw), {}});
        return;
      }
    }
    if (Sections.empty()) {
      Preamble.emplace_back(raw);
      return;
    }
    Line l;
    l.Raw = AnsiString(raw);
    size_t eq = t.find('=');
    if (!t.empty() && t[0] != ';' && eq != AnsiString::npos) {
      l.IsPair = true;
      l.Key = TrimRight(std::string_view(t).substr(0, eq));
      l.Value = TrimLeft(std::string_view(t).substr(eq + 1));
    }
    Sections.back().Lines.push_back(std::move(l));
  }

  AnsiString Text() const {
    AnsiString out;
    for (const AnsiString& p : Preamble) out += p + "\r\n";
    for (const Section& s : Sections) {
      if (s.RawHeader.empty()) {
        // A new section stands apart from what precedes it.
        if (!out.empty() && out.compare(out.size() >= 4 ? out.size() - 4 : 0, 4, "\r\n\r\n") != 0) out += "\r\n";
        out += "[" + s.Name + "]\r\n";
      } else {
        out += s.RawHeader + "\r\n";
      }
      for (const Line& l : s.Lines) out += (l.Raw.empty() && l.IsPair ? l.Key + "=" + l.Value : l.Raw) + "\r\n";
    }
    return out;
  }
};

namespace {

constexpr std::int64_t kMaxIniSize = 64 << 20;  // a settings file, not a data dump

[[noreturn]] void WriteFailure(const AnsiString& file, int err) {
  throw EIniFileException("Unable to write to " + file + ": " + Utf8ToAnsi(std::strerror(err)));
}

// Names and values that would change the file's structure when written.
void CheckWritable(std::string_view section, std::string_view ident, std::string_view value) {
  auto hasBreak = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  if (hasBreak(section) || section.find(']') != std::string_view::npos)
    throw EIniFileException("Invalid section name: " + AnsiString(section));
  AnsiString key = Trim(ident);
  if (key.empty() || hasBreak(ident) || ident.find('=') != std::string_view::npos || key[0] == '[' || key[0] == ';')
    throw EIniFileException("Invalid key name: " + AnsiString(ident));
  if (hasBreak(value)) throw EIniFileException("A value cannot hold a line break: " + AnsiString(ident));
}

// The file to write: the target of a symbolic link rather than the link, so
// a linked settings file stays linked.
std::string WriteTarget(const std::string& native) {
  struct stat st{};
  if (::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char buf[PATH_MAX];
    if (::realpath(native.c_str(), buf)) return buf;
  }
  return native;
}

int WriteAtomically(const std::string& target, const AnsiString& text) {
  struct stat st{};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  // A read-only settings file stays as it is, as the platform keeps it: the
  // rename would otherwise replace it regardless of its permissions.
  if (exists && !(st.st_mode & S_IWUSR)) return EACCES;
  return WriteFileAtomically(target, text, exists ? (st.st_mode & 0777) : 0644, true);
}

}  // namespace

// ---- TCustomIniFile -----------------------------------------------------------------

int TCustomIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) {
  AnsiString s = ReadString(section, ident, "");
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = "$" + s.substr(2);
  return StrToIntDef(s, def);
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(std::string_view section, std::string_view ident, double def) {
  AnsiString s = ReadString(section, ident, "");
  double v;
  return !s.empty() && TryStrToFloat(s, v) ? v : def;
}

void TCustomIniFile::WriteFloat(std::string_view section, std::string_view ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

bool TCustomIniFile::SectionExists(std::string_view section) {
  TStringList sections;
  ReadSections(sections);
  for (int i = 0; i < sections.Count(); ++i)
    if (AnsiUpperCase(sections[i]) == AnsiUpperCase(section)) return true;
  return false;
}

bool TCustomIniFile::ValueExists(std::string_view section, std::string_view ident) {
  TStringList keys;
  ReadSection(section, keys);
  for (int i = 0; i < keys.Count(); ++i)
    if (AnsiUpperCase(keys[i]) == AnsiUpperCase(Trim(ident))) return true;
  return false;
}

// ---- TMemIniFile ------------------------------------------------------------------------

TMemIniFile::TMemIniFile(std::string_view fileName) : TCustomIniFile(fileName), FData(std::make_unique<Data>()) {
  Reload();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Reload() {
  FData->Preamble.clear();
  FData->Sections.clear();
  FData->LoadError = 0;
  FModified = false;
  if (FFileName.empty()) return;
  std::string text;
  int err = ReadRegularFile(NativePath(FFileName), kMaxIniSize, text);
  if (err != ENOENT && err != ENOTDIR) FData->LoadError = err;
  if (FData->LoadError) return;
  // An editor may have saved the file as UTF-8 with a mark; the system
  // reads 1252.
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text = Utf8ToAnsi(std::string_view(text).substr(3));
  FData->Parse(text);
}

AnsiString TMemIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) {
  Data::Line* l = FData->FindKey(section, Trim(ident));
  return l ? l->Value : AnsiString(def);
}

void TMemIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  CheckWritable(section, ident, value);
  AnsiString key = Trim(ident);
  AnsiString val = Trim(value);
  Data::Line* l = FData->FindKey(section, key);
  if (l) {
    if (l->Value == val) return;
    l->Value = val;
    l->Raw.clear();
    l->Key = key.size() == l->Key.size() ? l->Key : key;
  } else {
    Data::Section* s = FData->Find(section);
    if (!s) {
      FData->Sections.push_back(Data::Section{Trim(section), {}, {}});
      s = &FData->Sections.back();
    }
    // After the last pair, so comments and blank lines that close the
    // section (often the next section's heading) stay where they were.
    size_t at = s->Lines.size();
    size_t lastPair = s->Lines.size();
    for (size_t k = 0; k < s->Lines.size(); ++k)
      if (s->Lines[k].IsPair) lastPair = k;
    if (lastPair < s->Lines.size()) at = lastPair + 1;
    else
      while (at > 0 && Trim(s->Lines[at - 1].Raw).empty()) --at;
    Data::Line nl;
    nl.IsPair = true;
    nl.Key = key;
    nl.Value = val;
    s->Lines.insert(s->Lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(nl));
  }
  FModified = true;
}

void TMemIniFile::ReadSection(std::string_view section, TStrings& idents) {
  idents.BeginUpdate();
  idents.Clear();
  if (Data::Section* s = FData->Find(section))
    for (const Data::Line& l : s->Lines)
      if (l.IsPair) idents.Add(l.Key);
  idents.EndUpdate();
}

void TMemIniFile::ReadSections(TStrings& sections) {
  sections.BeginUpdate();
  sections.Clear();
  for (const Data::Section& s : FData->Sections) sections.Add(s.Name);
  sections.EndUpdate();
}

void TMemIniFile::ReadSectionValues(std::string_view section, TStrings& values) {
  values.BeginUpdate();
  values.Clear();
  if (Data::Section* s = FData->Find(section))
    for (const Data::Line& l : s->Lines)
      if (l.IsPair) values.Add(l.Key + "=" + l.Value);
  values.EndUpdate();
}

void TMemIniFile::EraseSection(std::string_view section) {
  auto& secs = FData->Sections;
  for (size_t i = 0; i < secs.size();) {
    if (Data::Same(secs[i].Name, Trim(section))) {
      secs.erase(secs.begin() + static_cast<std::ptrdiff_t>(i));
      FModified = true;
    } else {
      ++i;
    }
  }
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  Data::Section* s = FData->Find(section);
  if (!s) return;
  AnsiString key = Trim(ident);
  for (size_t i = 0; i < s->Lines.size(); ++i) {
    if (s->Lines[i].IsPair && Data::Same(s->Lines[i].Key, key)) {
      s->Lines.erase(s->Lines.begin() + static_cast<std::ptrdiff_t>(i));
      FModified = true;
      return;
    }
  }
}

void TMemIniFile::UpdateFile() {
  if (FData->LoadError) WriteFailure(FFileName, FData->LoadError);
  std::string target = WriteTarget(NativeTargetPath(FFileName));
  int err = WriteAtomically(target, FData->Text());
  if (err) WriteFailure(FFileName, err);
  FModified = false;
}

void TMemIniFile::Rename(std::string_view fileName, bool reload) {
  FFileName = AnsiString(fileName);
  if (reload) Reload();
  else FData->LoadError = 0;  // the new file was never read, so nothing of it can be lost
}

void TMemIniFile::Clear() {
  FData->Preamble.clear();
  FData->Sections.clear();
  FData->LoadError = 0;  // emptied on purpose: writing it out is what was asked
  FModified = true;
}

// ---- TIniFile -----------------------------------------------------------------------------

namespace {

// The profile functions drop one pair of matching quotes around a value.
AnsiString Unquote(AnsiString v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

constexpr size_t kProfileValueMax = 2047;

}  // namespace

AnsiString TIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) {
  Reload();
  Data::Line* l = FData->FindKey(section, Trim(ident));
  AnsiString v = l ? Unquote(l->Value) : AnsiString(def);
  if (v.size() > kProfileValueMax) v.resize(kProfileValueMax);
  return v;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  Reload();
  TMemIniFile::WriteString(section, ident, value);
  if (FModified) TMemIniFile::UpdateFile();
}

void TIniFile::ReadSection(std::string_view section, TStrings& idents) {
  Reload();
  TMemIniFile::ReadSection(section, idents);
}

void TIniFile::ReadSections(TStrings& sections) {
  Reload();
  TMemIniFile::ReadSections(sections);
}

void TIniFile::ReadSectionValues(std::string_view section, TStrings& values) {
  Reload();
  values.BeginUpdate();
  values.Clear();
  TStringList keys;
  TMemIniFile::ReadSection(section, keys);
  for (int i = 0; i < keys.Count(); ++i) {
    Data::Line* l = FData->FindKey(section, keys[i]);
    AnsiString v = l ? Unquote(l->Value) : AnsiString();
    if (v.size() > kProfileValueMax) v.resize(kProfileValueMax);
    values.Add(keys[i] + "=" + v);
  }
  values.EndUpdate();
}

void TIniFile::EraseSection(std::string_view section) {
  Reload();
  TMemIniFile::EraseSection(section);
  if (FModified) TMemIniFile::UpdateFile();
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  Reload();
  TMemIniFile::DeleteKey(section, ident);
  if (FModified) TMemIniFile::UpdateFile();
}

}  // namespace host
