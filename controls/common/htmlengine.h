// The HTML-like markup of the library: its tag language (htmlparse.cpp), the
// line engine and HTMLDrawEx (htmllayout.cpp), drawing on a TCanvas
// (htmldraw.cpp), the text routines (htmltext.cpp) and the form controls
// kept inside markup (htmlcontrols.cpp).
//
// The engine draws through THTMLSurface, not the canvas itself, so that the
// same layout can run on a real canvas or on a recording double with fixed
// metrics; HTMLDrawEx on a TCanvas wraps it in THTMLCanvasSurface.
#pragma once
#include <string_view>
#include <vector>

#include "host/forms/Graphics.h"
#include "host/rtl/strings.h"

namespace common {

using host::AnsiString;
using host::TCanvas;
using host::TColor;
using host::TFontStyles;
using host::TRect;
using host::TSize;

// ---- the drawing state of text -------------------------------------------------------------------------

// Everything of the canvas font the markup changes. Escapement is the
// rotation of <R> in tenths of a degree.
struct THTMLFont {
  AnsiString Name;
  int Size = 8;
  TColor Color = 0;
  TFontStyles Style = 0;
  int Escapement = 0;
  bool operator==(const THTMLFont&) const = default;
};

// Where the engine draws. TextSize is what DrawTextEx with DT_CALCRECT and
// DT_SINGLELINE gives for the current font.
class THTMLSurface {
public:
  virtual ~THTMLSurface() = default;
  virtual void SetFont(const THTMLFont& font) = 0;
  virtual TSize TextSize(std::string_view text) = 0;
  // Draws one run inside r with the DT_ flags given; back is the text
  // background, clNone for none.
  virtual void DrawText(const TRect& r, std::string_view text, unsigned flags, TColor back) = 0;
  virtual void FillRect(const TRect& r, TColor color) = 0;
  // A frame in pen, filled with brush unless it is clNone.
  virtual void Rectangle(const TRect& r, TColor pen, TColor brush) = 0;
  virtual void Polyline(const host::TPoint* pts, int count, TColor color) = 0;
  virtual void FocusRect(const TRect& r) = 0;
  virtual void FrameControl(const TRect& r, unsigned type, unsigned state) = 0;
  virtual void DrawGraphic(host::TGraphic* graphic, const TRect& r) = 0;
  // Draws (tiles) are only worth making inside this box.
  virtual TRect ClipBox() = 0;
  virtual void SetClip(const TRect* r) = 0;  // null: back to the caller's clip
  virtual int PixelsPerInch() { return 96; }
};

// ---- pictures ------------------------------------------------------------------------------------------

enum class THTMLPictureKind { Index, SmallIcon, LargeIcon, Named, Address };

// A picture the markup names: its size (largest frame) and a way to draw it.
class IHTMLPicture {
public:
  virtual ~IHTMLPicture() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const { return Width() <= 0 || Height() <= 0; }
  // Animated pictures: how many frames, and where the current frame lies
  // inside the largest frame's box.
  virtual int FrameCount() const { return 1; }
  virtual host::TPoint FrameOffset() const { return host::TPoint{0, 0}; }
  // Draws the current frame into r (stretched when r differs from its size).
  virtual void Draw(THTMLSurface& surface, const TRect& r) = 0;
};

// Gives the picture a source names, or null when there is none. Values come
// as written in the markup (only the IDX:/SSYS:/LSYS: prefixes are cut); a
// container compares names without case, a cache addresses exactly.
class IHTMLPictureProvider {
public:
  virtual ~IHTMLPictureProvider() = default;
  virtual IHTMLPicture* FindPicture(THTMLPictureKind kind, std::string_view value) = 0;
};

class THTMLPicture;
class THTMLPictureCache;
class TPictureContainer;

// The markup's adapters over the library's own pictures (htmlpictures.cpp).
// Each hands out views of THTMLPicture that live as long as the adapter.

// Named pictures (a value without ":") from a TPictureContainer, names
// compared without case.
class THTMLContainerPictures : public IHTMLPictureProvider {
public:
  explicit THTMLContainerPictures(TPictureContainer* container = nullptr);
  ~THTMLContainerPictures() override;
  IHTMLPicture* FindPicture(THTMLPictureKind kind, std::string_view value) override;
  TPictureContainer* Container;  // not owned; null names no picture

private:
  struct TImpl;
  TImpl* FImpl;
};

// Pictures by address from a THTMLPictureCache (addresses compared exactly).
// An address the cache lacks is added once, loaded with asynchronous
// loading off: "FILE://" through THTMLPicture's bounded read of a regular
// file, "RES://" and anything else recorded and left empty.
class THTMLCachePictures : public IHTMLPictureProvider {
public:
  explicit THTMLCachePictures(THTMLPictureCache* cache = nullptr);
  ~THTMLCachePictures() override;
  IHTMLPicture* FindPicture(THTMLPictureKind kind, std::string_view value) override;
  THTMLPictureCache* Cache;  // not owned; null names no picture
  // FILE:// addresses: with FileRoot set, only files inside that folder
  // (THTMLPicture::FileRoot); with AllowFiles off, none at all: markup that
  // came from a document must not show what lies on the reader's disk.
  AnsiString FileRoot;
  bool AllowFiles = true;

private:
  struct TImpl;
  TImpl* FImpl;
};

// Shell icons (SSYS: small, LSYS: large) from the desktop's icon theme:
// a folder's icon, or a file's by its extension. Theme folders each hold
// <size>x<size>/<context>/<name>.png; by default the Adwaita and hicolor
// themes under the XDG data folders. A number names no icon (there is no
// system image list), and where the theme has none nothing is drawn.
class THTMLShellIcons : public IHTMLPictureProvider {
public:
  explicit THTMLShellIcons(std::vector<AnsiString> themeDirs = {});
  ~THTMLShellIcons() override;
  IHTMLPicture* FindPicture(THTMLPictureKind kind, std::string_view value) override;

private:
  IHTMLPicture* Icon(std::string_view name, int size);
  struct TImpl;
  TImpl* FImpl;
};

// ---- the markup language -------------------------------------------------------------------------------

// A colour value of COLOR/BGCOLOR: "#RRGGBB" or one of the 40 names;
// false for an empty value (nothing changes).
bool HTMLColorValue(std::string_view value, TColor& color);
// The colour-name table alone ("clred" ... "clwindowframe"); false when absent.
bool HTMLColorName(std::string_view lowerName, TColor& color);
// The value of an attribute: text between the first double quote after the
// first occurrence of name and the next double quote. False when the name is
// absent.
bool TagAttribute(std::string_view tag, std::string_view name, std::string_view& value);

// The attributes of a <CONTROL> tag, read by name (not by substring), so a
// typed value holding "TYPE=" or "ID=" stays a value.
struct THTMLControlAttrs {
  AnsiString Type, Width, ID, Value, Prop, MaxLen;
};
THTMLControlAttrs ParseControlTag(std::string_view tag);

// Bounds that keep untrusted markup (a cell, a book's description) from
// asking for unbounded memory or time.
inline constexpr int MaxHTMLFontSize = 256;      // points
inline constexpr int MaxHTMLPictureSize = 4096;  // IMG WIDTH/HEIGHT, CONTROL WIDTH, IND, INDENT
inline constexpr int MaxHTMLListLevel = 32;
inline constexpr int MaxHTMLRotations = 16;      // nested <R>
inline constexpr int MaxHTMLTiles = 4096;        // <BODY BACKGROUND> tiles per draw

// ---- drawing, measuring and hit testing ----------------------------------------------------------------

bool HTMLDrawEx(TCanvas* Canvas, AnsiString Text, const TRect& Rect, IHTMLPictureProvider* Images, int MouseX,
                int MouseY, int FocusedLinkIndex, int HoveredLinkNumber, int ShadowDistance, bool HitTestOnly,
                bool MeasureOnly, bool ForPrinter, bool DrawSelected, bool BlinkVisible, bool HoverOnlyStyling,
                bool WrapWords, bool ButtonDown, double PrinterScale, TColor LinkFontColor, TColor HoverBackColor,
                TColor HoverTextColor, TColor ShadowTextColor, AnsiString& AnchorUnderMouse,
                AnsiString& StrippedText, AnsiString& FocusedAnchor, AnsiString& AnchorTitle, int& TextExtentX,
                int& TextExtentY, int& AnchorCount, int& AnchorNumberUnderMouse, TRect& AnchorRect,
                TRect& ControlBounds, AnsiString& ControlIdent, AnsiString& ControlText, AnsiString& ControlKind,
                IHTMLPictureProvider* UrlPictures, IHTMLPictureProvider* NamedPictures, void* ThemeWindow,
                IHTMLPictureProvider* ShellIcons = nullptr);

// The same on any surface. Font is the canvas font on entry (the base font);
// system icons (SSYS:, LSYS:) come from ShellIcons, and draw nothing
// without one.
bool HTMLDrawEx(THTMLSurface& Surface, const THTMLFont& Font, AnsiString Text, const TRect& Rect,
                IHTMLPictureProvider* Images, int MouseX, int MouseY, int FocusedLinkIndex, int HoveredLinkNumber,
                int ShadowDistance, bool HitTestOnly, bool MeasureOnly, bool ForPrinter, bool DrawSelected,
                bool BlinkVisible, bool HoverOnlyStyling, bool WrapWords, bool ButtonDown, double PrinterScale,
                TColor LinkFontColor, TColor HoverBackColor, TColor HoverTextColor, TColor ShadowTextColor,
                AnsiString& AnchorUnderMouse, AnsiString& StrippedText, AnsiString& FocusedAnchor,
                AnsiString& AnchorTitle, int& TextExtentX, int& TextExtentY, int& AnchorCount,
                int& AnchorNumberUnderMouse, TRect& AnchorRect, TRect& ControlBounds, AnsiString& ControlIdent,
                AnsiString& ControlText, AnsiString& ControlKind, IHTMLPictureProvider* UrlPictures,
                IHTMLPictureProvider* NamedPictures, IHTMLPictureProvider* ShellIcons, TColor Background);

// HTMLDrawEx's surface over a TCanvas: real text, fonts, fills and pictures.
class THTMLCanvasSurface : public THTMLSurface {
public:
  explicit THTMLCanvasSurface(TCanvas* canvas);
  ~THTMLCanvasSurface() override;
  void SetFont(const THTMLFont& font) override;
  TSize TextSize(std::string_view text) override;
  void DrawText(const TRect& r, std::string_view text, unsigned flags, TColor back) override;
  void FillRect(const TRect& r, TColor color) override;
  void Rectangle(const TRect& r, TColor pen, TColor brush) override;
  void Polyline(const host::TPoint* pts, int count, TColor color) override;
  void FocusRect(const TRect& r) override;
  void FrameControl(const TRect& r, unsigned type, unsigned state) override;
  void DrawGraphic(host::TGraphic* graphic, const TRect& r) override;
  TRect ClipBox() override;
  void SetClip(const TRect* r) override;

private:
  struct TImpl;
  TImpl* FImpl;
};

// The canvas font as the engine sees it.
THTMLFont HTMLFontOf(host::TFont* font);

// Copies a bitmap onto the canvas into r (stretched).
void PrintBitmap(TCanvas* Canvas, const TRect& Rect, host::TBitmap* Bitmap);

// ---- text routines -------------------------------------------------------------------------------------

AnsiString HTMLStrip(std::string_view s);
AnsiString HiLight(std::string_view s, std::string_view h, std::string_view tag, bool CaseSensitive);
AnsiString UnHiLight(std::string_view s, std::string_view tag);
AnsiString FixMarkup(std::string_view s);
AnsiString FixNonBreaking(std::string_view s);
// The reverse of FixMarkup, for control values.
AnsiString DecodeMarkupValue(std::string_view s);
// The 51 characters of Windows-1252 and their entities, in FixMarkup's order.
struct THTMLEntity {
  char Ch;
  const char* Name;
};
extern const THTMLEntity HTMLEntityTable[51];

// ---- form controls in markup ---------------------------------------------------------------------------

bool HasHTMLControl(std::string_view text);
AnsiString GetNextControlID(std::string_view text, std::string_view id);
AnsiString ClearRadioControls(std::string_view text);
bool GetControlValue(std::string_view text, std::string_view id, AnsiString& value);
AnsiString GetControlProp(std::string_view text, std::string_view id);
int GetControlMaxLen(std::string_view text, std::string_view id);
bool SetControlValue(AnsiString& text, std::string_view id, std::string_view value);

}  // namespace common
