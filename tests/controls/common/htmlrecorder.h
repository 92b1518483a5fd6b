// A markup surface with fixed metrics that logs what the engine draws: every
// character is 6 pixels wide (7 in bold), a line of an n-point font is
// n * 3 / 2 pixels high. Shared by the markup tests and the fuzz target.
#pragma once
#include <string>
#include <vector>

#include "controls/common/htmlengine.h"

namespace htmltest {

using common::AnsiString;
using common::THTMLFont;
using host::TColor;
using host::TRect;

class TRecorder : public common::THTMLSurface {
public:
  bool Log = true;
  std::vector<std::string> Entries;
  THTMLFont Font;
  int FontChanges = 0;

  void SetFont(const THTMLFont& f) override {
    if (!(f == Font)) ++FontChanges;
    Font = f;
  }
  host::TSize TextSize(std::string_view t) override {
    int w = (Font.Style & host::fsBold) ? 7 : 6;
    return host::TSize{int(t.size()) * w, Font.Size * 3 / 2};
  }
  void DrawText(const TRect& r, std::string_view t, unsigned flags, TColor back) override {
    if (!Log) return;
    std::string e = "text " + Rect(r) + " '" + std::string(t) + "' " + FontState();
    if (back != host::clNone) e += " bg=" + Hex(back);
    if (flags & host::DT_END_ELLIPSIS) e += " ellipsis";
    Entries.push_back(e);
  }
  void FillRect(const TRect& r, TColor c) override {
    if (Log) Entries.push_back("fill " + Rect(r) + " " + Hex(c));
  }
  void Rectangle(const TRect& r, TColor pen, TColor brush) override {
    if (Log) Entries.push_back("rect " + Rect(r) + " " + Hex(pen) + " " + Hex(brush));
  }
  void Polyline(const host::TPoint* p, int n, TColor c) override {
    if (!Log) return;
    std::string e = "line " + Hex(c);
    for (int i = 0; i < n; ++i) e += " " + std::to_string(p[i].X) + "," + std::to_string(p[i].Y);
    Entries.push_back(e);
  }
  void FocusRect(const TRect& r) override {
    if (Log) Entries.push_back("focus " + Rect(r));
  }
  void FrameControl(const TRect& r, unsigned type, unsigned state) override {
    if (Log) Entries.push_back("frame " + Rect(r) + " " + std::to_string(type) + " " + std::to_string(state));
  }
  void DrawGraphic(host::TGraphic*, const TRect& r) override {
    if (Log) Entries.push_back("graphic " + Rect(r));
  }
  TRect ClipBox() override { return TRect{-10000, -10000, 10000, 10000}; }
  void SetClip(const TRect* r) override {
    if (Log) Entries.push_back(r ? "clip " + Rect(*r) : "noclip");
  }

  std::string FontState() const {
    std::string s = Font.Name + " " + std::to_string(Font.Size) + " " + Hex(Font.Color);
    if (Font.Style & host::fsBold) s += " B";
    if (Font.Style & host::fsItalic) s += " I";
    if (Font.Style & host::fsUnderline) s += " U";
    if (Font.Style & host::fsStrikeOut) s += " S";
    if (Font.Escapement) s += " R" + std::to_string(Font.Escapement);
    return s;
  }
  static std::string Rect(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
  }
  static std::string Hex(TColor c) {
    char b[16];
    snprintf(b, sizeof b, "%X", unsigned(c));
    return b;
  }
};

// A picture of a fixed size that logs where it is drawn.
class TFakePicture : public common::IHTMLPicture {
public:
  TFakePicture(std::string name, int w, int h) : Name(std::move(name)), W(w), H(h) {}
  int Width() const override { return W; }
  int Height() const override { return H; }
  int FrameCount() const override { return Frames; }
  host::TPoint FrameOffset() const override { return Offset; }
  void Draw(common::THTMLSurface& s, const TRect& r) override {
    if (auto* rec = dynamic_cast<TRecorder*>(&s); rec && rec->Log)
      rec->Entries.push_back("pic " + Name + " " + TRecorder::Rect(r));
  }
  std::string Name;
  int W, H;
  int Frames = 1;
  host::TPoint Offset{0, 0};
};

// Pictures by name (any case) or index; asked values are logged.
class TFakePictures : public common::IHTMLPictureProvider {
public:
  std::vector<std::pair<std::string, TFakePicture*>> Items;
  std::vector<std::string> Asked;
  common::IHTMLPicture* FindPicture(common::THTMLPictureKind, std::string_view value) override {
    Asked.emplace_back(value);
    for (auto& [n, p] : Items)
      if (host::UpperCase(n) == host::UpperCase(value)) return p;
    return nullptr;
  }
};

// HTMLDrawEx with its inputs as named fields and its outputs gathered.
struct TCall {
  std::string Text;
  TRect Rect{0, 0, 200, 100};
  int MouseX = -1, MouseY = -1, FocusedLink = -1, HoveredLink = -1, Shadow = 2;
  bool Printer = false;
  double PrinterScale = 1.0;
  bool HitTest = false, Measure = false, Selected = false, Blink = true, HoverOnly = false, Wrap = true,
       Down = false;
  TColor LinkColor = 0xFF0000, HoverBack = host::clNone, HoverText = host::clNone, ShadowColor = 0x808080;
  THTMLFont Font{"Arial", 8, 0, 0, 0};
  common::IHTMLPictureProvider *Images = nullptr, *Urls = nullptr, *Named = nullptr, *Icons = nullptr;

  // Outputs.
  bool Result = false;
  AnsiString Anchor, Stripped, Focused, Title, Ident, Value, Kind;
  int ExtentX = 0, ExtentY = 0, Anchors = 0, AnchorNumber = 0;
  TRect AnchorRect{}, ControlRect{};

  TCall& Run(common::THTMLSurface& s) {
    Result = common::HTMLDrawEx(s, Font, Text, Rect, Images, MouseX, MouseY, FocusedLink, HoveredLink, Shadow,
                                HitTest, Measure, Printer, Selected, Blink, HoverOnly, Wrap, Down, PrinterScale, LinkColor,
                                HoverBack, HoverText, ShadowColor, Anchor, Stripped, Focused, Title, ExtentX, ExtentY,
                                Anchors, AnchorNumber, AnchorRect, ControlRect, Ident, Value, Kind, Urls, Named,
                                Icons, 0xFFFFFF);
    return *this;
  }
};

}  // namespace htmltest
