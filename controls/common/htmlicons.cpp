// Shell icons for SSYS:/LSYS: sources from the desktop's icon theme. The
// platform's system image list has no counterpart here: a number names no
// icon, a folder shows the theme's folder icon and a file the icon of its
// kind, found by its extension. The named file itself is only looked at
// (does it exist, is it a folder), never read.
#include <sys/stat.h>

#include <cairo.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "controls/common/htmlengine.h"
#include "host/gdi/imagecodecs.h"
#include "host/rtl/files.h"
#include "host/rtl/safefile.h"
#include "host/rtl/sysutils.h"

namespace common {

namespace {

// Limit passed to ReadRegularFile for each icon file; any non-zero result from it skips that path
// like a missing file.
constexpr long long MaxIconFile = 1 << 20;

// Wraps one decoded bitmap as an IHTMLPicture; with no bitmap it reports 0 by 0 and draws nothing.
class TIconPicture : public IHTMLPicture {
public:
  explicit TIconPicture(std::unique_ptr<host::TBitmap> b) : FBitmap(std::move(b)) {}
  int Width() const override { return FBitmap ? FBitmap->GetWidth() : 0; }
  int Height() const override { return FBitmap ? FBitmap->GetHeight() : 0; }
  void Draw(THTMLSurface& s, const TRect& r) override {
    if (FBitmap) s.DrawGraphic(FBitmap.get(), r);
  }

private:
  std::unique_ptr<host::TBitmap> FBitmap;
};

// Icon names by extension, most specific first; the last resort of a file
// is the generic document.
std::vector<const char*> IconNames(std::string_view ext) {
  // Built once on first use. Keys are lower case, so the extension is lowered before the lookup,
  // and "PDF" finds "pdf".
  static const std::map<std::string, std::vector<const char*>, std::less<>> ByExt = {
      {"epub", {"application-epub+zip", "x-office-document"}},
      {"pdf", {"application-pdf", "x-office-document"}},
      {"doc", {"x-office-document"}}, {"docx", {"x-office-document"}}, {"odt", {"x-office-document"}},
      {"xls", {"x-office-spreadsheet"}}, {"xlsx", {"x-office-spreadsheet"}}, {"csv", {"x-office-spreadsheet"}},
      {"zip", {"package-x-generic"}}, {"7z", {"package-x-generic"}}, {"gz", {"package-x-generic"}},
      {"png", {"image-x-generic"}}, {"jpg", {"image-x-generic"}}, {"jpeg", {"image-x-generic"}},
      {"gif", {"image-x-generic"}}, {"bmp", {"image-x-generic"}}, {"ico", {"image-x-generic"}},
      {"htm", {"text-html"}}, {"html", {"text-html"}}, {"xml", {"text-html"}},
      {"mp3", {"audio-x-generic"}}, {"wav", {"audio-x-generic"}}, {"mp4", {"video-x-generic"}},
      {"exe", {"application-x-executable"}}, {"sh", {"text-x-script"}},
  };
  std::vector<const char*> names;
  if (auto it = ByExt.find(host::LowerCase(ext)); it != ByExt.end()) names = it->second;
  // Every list ends with the generic text name, so an unknown or empty extension still has one
  // name to try; "pdf" gives three names.
  names.push_back("text-x-generic");
  return names;
}

// Theme folders to search, in order: the user's data folder, then each XDG_DATA_DIRS entry, with
// all Adwaita folders before any hicolor folder.
std::vector<AnsiString> DefaultThemes() {
  std::vector<AnsiString> roots;
  const char* home = std::getenv("XDG_DATA_HOME");
  const char* user = std::getenv("HOME");
  // XDG_DATA_HOME wins over HOME; with neither set, no user folder is searched.
  if (home && *home) roots.push_back(AnsiString(home) + "/icons");
  else if (user && *user) roots.push_back(AnsiString(user) + "/.local/share/icons");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // An unset or empty XDG_DATA_DIRS falls back to the two usual shared folders.
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  // Splits on ':'. With "/a:/b", colon=2 takes "/a" and at=3; then colon is npos and becomes 5,
  // which takes "/b"; at=6 ends the loop. The `<=` lets the last entry be taken, and `colon > at`
  // drops empty entries such as those in "a::b".
  for (size_t at = 0; at <= list.size();) {
    size_t colon = list.find(':', at);
    if (colon == std::string::npos) colon = list.size();
    if (colon > at) roots.push_back(list.substr(at, colon - at) + "/icons");
    at = colon + 1;
  }
  std::vector<AnsiString> themes;
  for (const char* theme : {"Adwaita", "hicolor"})
    for (const auto& r : roots) themes.push_back(r + "/" + theme);
  return themes;
}

}  // namespace

// Theme folders are fixed at construction. The cache holds one entry per "size/name" key; a null
// entry marks a name already searched and not found, so a miss is never searched again.
struct THTMLShellIcons::TImpl {
  std::vector<AnsiString> Themes;
  std::map<AnsiString, std::unique_ptr<IHTMLPicture>, std::less<>> Cache;  // "size/name"
};

THTMLShellIcons::THTMLShellIcons(std::vector<AnsiString> themeDirs) : FImpl(new TImpl) {
  // An empty list means the folders found from the environment.
  FImpl->Themes = themeDirs.empty() ? DefaultThemes() : std::move(themeDirs);
}
THTMLShellIcons::~THTMLShellIcons() { delete FImpl; }

// Returns the cached result, or searches each theme in order, and within it the places, mimetypes
// and legacy folders, for "<size>x<size>/<context>/<name>.png". The first file that reads and
// decodes wins; for example, 16 and "folder" tries ".../Adwaita/16x16/places/folder.png" first.
// Hits and misses are both cached, and the cache owns the returned picture.
IHTMLPicture* THTMLShellIcons::Icon(std::string_view name, int size) {
  AnsiString key = std::to_string(size) + "/" + AnsiString(name);
  if (auto it = FImpl->Cache.find(key); it != FImpl->Cache.end()) return it->second.get();
  std::unique_ptr<host::TBitmap> bitmap;
  const AnsiString dim = std::to_string(size) + "x" + std::to_string(size);
  for (const auto& theme : FImpl->Themes) {
    for (const char* context : {"places", "mimetypes", "legacy"}) {
      std::string data;
      const AnsiString path = theme + "/" + dim + "/" + context + "/" + AnsiString(name) + ".png";
      if (host::ReadRegularFile(host::NativePath(path), MaxIconFile, data) != 0) continue;
      std::string err;
      cairo_surface_t* s =
          host::DecodePng(reinterpret_cast<const unsigned char*>(data.data()), data.size(), err);
      if (!s) continue;
      bitmap = std::make_unique<host::TBitmap>();
      bitmap->AssignSurface(s);
      cairo_surface_destroy(s);
      break;
    }
    // The inner break leaves only the context loop; this one ends the theme search.
    if (bitmap) break;
  }
  IHTMLPicture* out = nullptr;
  if (bitmap) {
    auto pic = std::make_unique<TIconPicture>(std::move(bitmap));
    out = pic.get();
    FImpl->Cache.emplace(key, std::move(pic));
  } else {
    FImpl->Cache.emplace(key, nullptr);
  }
  return out;
}

// Only the small (16 pixel) and large (32 pixel) icon kinds are served; any other kind gets null.
IHTMLPicture* THTMLShellIcons::FindPicture(THTMLPictureKind kind, std::string_view value) {
  if (kind != THTMLPictureKind::SmallIcon && kind != THTMLPictureKind::LargeIcon) return nullptr;
  const int size = kind == THTMLPictureKind::SmallIcon ? 16 : 32;
  // An empty value, or one made only of digits, names no icon here.
  if (value.empty() || value.find_first_not_of("0123456789") == std::string_view::npos) return nullptr;
  if (host::DirectoryExists(value)) return Icon("folder", size);
  // A name that does not exist gets the icon its name suggests, as the
  // platform does with SHGFI_USEFILEATTRIBUTES.
  std::string_view file = value.substr(value.find_last_of("/\\") == std::string_view::npos
                                           ? 0
                                           : value.find_last_of("/\\") + 1);
  // The extension is what follows the last dot of the last path part. "C:\docs\a.tar.gz" gives
  // "gz"; "dir.v/readme" gives none, so only the generic name is tried.
  size_t dot = file.rfind('.');
  // Names are tried most specific first; the first one the themes have is returned.
  for (const char* name : IconNames(dot == std::string_view::npos ? std::string_view() : file.substr(dot + 1)))
    if (IHTMLPicture* p = Icon(name, size)) return p;
  return nullptr;
}

}  // namespace common
