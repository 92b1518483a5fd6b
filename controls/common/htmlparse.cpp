// The markup's values: colours, attributes, control tags and the pictures
// named by file address.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <map>
#include <memory>

#include "controls/common/htmlengine.h"
#include <cairo.h>

#include "host/gdi/imagecodecs.h"
#include "host/rtl/files.h"
#include "host/rtl/sysutils.h"

namespace common {

namespace {

struct TColorName {
  const char* Name;
  TColor Value;
};

constexpr TColorName ColorNames[40] = {
    {"clred", 0x0000FF},
    {"clblack", 0x000000},
    {"clblue", 0xFF0000},
    {"clgreen", 0x008000},
    {"claqua", 0xFFFF00},
    {"clyellow", 0x00FFFF},
    {"clfuchsia", 0xFF00FF},
    {"clwhite", 0xFFFFFF},
    {"cllime", 0x00FF00},
    {"clsilver", 0xC0C0C0},
    {"clgray", 0x808080},
    {"clolive", 0x008080},
    {"clnavy", 0x800000},
    {"clpurple", 0x800080},
    {"clteal", 0x808000},
    {"clmaroon", 0x000080},
    {"clbackground", TColor(0x80000001)},
    {"clactivecaption", TColor(0x80000002)},
    {"clinactivecaption", TColor(0x80000003)},
    {"clwindow", TColor(0x80000005)},
    {"clmenutext", TColor(0x80000007)},
    {"clwindowtext", TColor(0x80000008)},
    {"clcaptiontext", TColor(0x80000009)},
    {"clactiveborder", TColor(0x8000000A)},
    {"clinactiveborder", TColor(0x8000000B)},
    {"clappworkspace", TColor(0x8000000C)},
    {"clhighlight", TColor(0x8000000D)},
    {"clhighlighttext", TColor(0x8000000E)},
    {"clbtnface", TColor(0x8000000F)},
    {"clbtnshadow", TColor(0x80000010)},
    {"clgraytext", TColor(0x80000011)},
    {"clbtntext", TColor(0x80000012)},
    {"clinactivecaptiontext", TColor(0x80000013)},
    {"clbtnhighlight", TColor(0x80000014)},
    {"cl3ddkshadow", TColor(0x80000015)},
    {"cl3dlight", TColor(0x80000016)},
    {"clinfotext", TColor(0x80000017)},
    {"clinfobk", TColor(0x80000018)},
    {"clmenu", TColor(0x80000004)},
    {"clwindowframe", TColor(0x80000006)},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

int HexPair(std::string_view v, size_t at) {
  int hi = at < v.size() ? HexDigit(v[at]) : 0;
  int lo = at + 1 < v.size() ? HexDigit(v[at + 1]) : 0;
  return at < v.size() ? hi * 16 + lo : 0;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// Case-blind (a to z) search of an upper-case name in a tag.
size_t FindNoCase(std::string_view text, std::string_view upperName, size_t from = 0) {
  if (upperName.size() > text.size()) return std::string_view::npos;
  for (size_t i = from; i + upperName.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < upperName.size() && Upper(text[i + k]) == upperName[k]) ++k;
    if (k == upperName.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace

bool HTMLColorName(std::string_view lowerName, TColor& color) {
  for (const auto& c : ColorNames)
    if (lowerName == c.Name) {
      color = c.Value;
      return true;
    }
  return false;
}

bool HTMLColorValue(std::string_view value, TColor& color) {
  if (value.empty()) return false;
  if (value[0] == '#') {
    color = TColor(HexPair(value, 1) | HexPair(value, 3) << 8 | HexPair(value, 5) << 16);
    return true;
  }
  if (!HTMLColorName(host::LowerCase(value), color)) color = 0;
  return true;
}

bool TagAttribute(std::string_view tag, std::string_view name, std::string_view& value) {
  size_t at = tag.find(name);
  if (at == std::string_view::npos) return false;
  size_t q1 = tag.find('"', at + name.size());
  value = tag.substr(at + name.size(), 0);  // empty, but inside the tag: callers map it back
  if (q1 == std::string_view::npos) return true;
  size_t q2 = tag.find('"', q1 + 1);
  if (q2 == std::string_view::npos) return true;
  value = tag.substr(q1 + 1, q2 - q1 - 1);
  return true;
}

// The tag is read as name="value" pairs from left to right, so an attribute
// is found by its whole name and never inside another name or inside a
// quoted value: a typed value such as `x" TYPE="BUTTON` (escaped when
// written) or a name such as PAID= cannot stand in for TYPE= or ID=.
THTMLControlAttrs ParseControlTag(std::string_view tag) {
  THTMLControlAttrs a;
  size_t i = FindNoCase(tag, "CONTROL");
  i = i == std::string_view::npos ? 0 : i + 7;
  while (i < tag.size() && tag[i] != '>') {
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\r' || tag[i] == '\n')) ++i;
    size_t n0 = i;
    while (i < tag.size() && tag[i] != '=' && tag[i] != ' ' && tag[i] != '>' && tag[i] != '"') ++i;
    AnsiString name = host::UpperCase(tag.substr(n0, i - n0));
    if (i >= tag.size() || tag[i] != '=') {
      if (i < tag.size() && tag[i] == '"') {  // a stray quoted word: skip it whole
        size_t q = tag.find('"', i + 1);
        i = q == std::string_view::npos ? tag.size() : q + 1;
      } else if (i == n0 && i < tag.size() && tag[i] != '>') {
        ++i;
      }
      continue;
    }
    ++i;
    AnsiString value;
    if (i < tag.size() && tag[i] == '"') {
      size_t q = tag.find('"', i + 1);
      size_t end = q == std::string_view::npos ? tag.size() : q;
      value = AnsiString(tag.substr(i + 1, end - i - 1));
      i = q == std::string_view::npos ? tag.size() : q + 1;
    } else {
      while (i < tag.size() && tag[i] != ' ' && tag[i] != '>') ++i;  // unquoted: no value
    }
    if (name == "TYPE") a.Type = host::UpperCase(value);
    else if (name == "WIDTH") a.Width = value;
    else if (name == "ID") a.ID = value;
    else if (name == "VALUE") a.Value = DecodeMarkupValue(value);
    else if (name == "PROP") a.Prop = value;
    else if (name == "MAXLEN") a.MaxLen = value;
  }
  return a;
}

// ---- bounded file reads and file pictures --------------------------------------------------------------

// A markup source can name any path, /dev/zero or a FIFO among them: the
// file is opened without blocking, must be a regular file and is read only
// up to its stated size, which is checked before memory is taken.
bool ReadBoundedRegularFile(std::string_view path, long long maxSize, std::string& data) {
  data.clear();
  std::string native = host::NativePath(path);
  if (native.empty()) return false;
  int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 && st.st_size <= maxSize;
  if (ok) {
    data.resize(size_t(st.st_size));
    size_t got = 0;
    while (got < data.size()) {
      ssize_t n = ::read(fd, data.data() + got, data.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += size_t(n);
    }
    data.resize(got);  // a file that shrank meanwhile gives what it had
  }
  ::close(fd);
  if (!ok) data.clear();
  return ok;
}

namespace {

class TGraphicPicture : public IHTMLPicture {
public:
  explicit TGraphicPicture(std::unique_ptr<host::TBitmap> b) : FBitmap(std::move(b)) {}
  int Width() const override { return FBitmap ? FBitmap->GetWidth() : 0; }
  int Height() const override { return FBitmap ? FBitmap->GetHeight() : 0; }
  void Draw(THTMLSurface& s, const TRect& r) override {
    if (FBitmap) s.DrawGraphic(FBitmap.get(), r);
  }

private:
  std::unique_ptr<host::TBitmap> FBitmap;
};

std::unique_ptr<host::TBitmap> DecodePicture(const std::string& d) {
  const auto* p = reinterpret_cast<const unsigned char*>(d.data());
  std::string err;
  cairo_surface_t* s = nullptr;
  if (d.size() >= 8 && std::memcmp(p, "\x89PNG", 4) == 0) s = host::DecodePng(p, d.size(), err);
  else if (d.size() >= 3 && p[0] == 0xFF && p[1] == 0xD8) s = host::DecodeJpeg(p, d.size(), err);
  else if (d.size() >= 2 && p[0] == 'B' && p[1] == 'M') s = host::DecodeBmp(p, d.size(), true, err);
  else if (d.size() >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0) s = host::DecodeIco(p, d.size(), err);
  else if (d.size() >= 6 && std::memcmp(p, "GIF8", 4) == 0) {
    host::TGifFrames frames;
    if (host::DecodeGif(p, d.size(), frames, err) && !frames.Frames.empty()) {
      s = frames.Frames[0].Surface;
      for (size_t i = 1; i < frames.Frames.size(); ++i) cairo_surface_destroy(frames.Frames[i].Surface);
    }
  }
  if (!s) return nullptr;
  auto b = std::make_unique<host::TBitmap>();
  b->AssignSurface(s);  // takes its own reference
  cairo_surface_destroy(s);
  return b;
}

bool StartsNoCase(std::string_view s, std::string_view upperPrefix) {
  return s.size() >= upperPrefix.size() && FindNoCase(s.substr(0, upperPrefix.size()), upperPrefix) == 0;
}

}  // namespace

struct THTMLFilePictures::TImpl {
  AnsiString Root;
  std::map<AnsiString, std::unique_ptr<IHTMLPicture>, std::less<>> Cache;
};

THTMLFilePictures::THTMLFilePictures(AnsiString root) : FImpl(new TImpl) { FImpl->Root = std::move(root); }
THTMLFilePictures::~THTMLFilePictures() { delete FImpl; }

IHTMLPicture* THTMLFilePictures::FindPicture(THTMLPictureKind kind, std::string_view value) {
  if (kind != THTMLPictureKind::Address) return nullptr;
  if (auto it = FImpl->Cache.find(value); it != FImpl->Cache.end()) return it->second.get();
  std::unique_ptr<host::TBitmap> bitmap;
  // Only FILE:// loads; other addresses are recorded and stay empty. The
  // path keeps its case: file names here have one.
  if (StartsNoCase(value, "FILE://")) {
    std::string path(value.substr(7));
    bool inside = true;
    if (!FImpl->Root.empty()) {
      char* real = ::realpath(host::NativePath(path).c_str(), nullptr);
      char* root = ::realpath(host::NativePath(FImpl->Root).c_str(), nullptr);
      std::string r = root ? root : "", p = real ? real : "";
      inside = real && root && p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/';
      std::free(real);
      std::free(root);
    }
    std::string data;
    if (inside && ReadBoundedRegularFile(path, MaxFileSize, data)) bitmap = DecodePicture(data);
  }
  auto pic = std::make_unique<TGraphicPicture>(std::move(bitmap));
  IHTMLPicture* out = pic.get();
  FImpl->Cache.emplace(AnsiString(value), std::move(pic));
  return out;
}

}  // namespace common
