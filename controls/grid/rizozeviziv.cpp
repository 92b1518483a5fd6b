/*
 * Holds the grid's hint and balloon helpers: copying the office hint record and the balloon
 * settings, trimming balloon text and titles, and the markup hint window. The window's
 * CalcHintRect and ActivateHint both go through Measure. For a wide text, Measure stores the
 * decoded letters in FWideText, and Paint later draws from that field. ActivateHint stores the
 * measured size in FTextWidth and FTextHeight, which Paint uses to centre the text. So Measure and
 * ActivateHint must run for a caption before it is painted.
 */
#include "controls/grid/rizozeviziv.h"

#include "controls/common/htmlengine.h"
#include "controls/common/textutils.h"
#include "controls/common/texttype.h"
#include "host/forms/Forms.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

// ---- the office hint record ---------------------------------------------------------------------

TRizOzevIziv::TRizOzevIziv() : FPicture(new common::TGDIPPicture), FNotes(new TStringList) {}

// The picture and the note list are made by the constructor and owned here, so each record frees
// its own.
TRizOzevIziv::~TRizOzevIziv() {
  delete FPicture;
  delete FNotes;
}

// Copies only from another TRizOzevIziv; any other source leaves this record unchanged. The
// picture and notes are copied into this record's own objects, so nothing is shared with the
// source.
void TRizOzevIziv::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TRizOzevIziv*>(source);
  if (!s) return;
  Title = s->Title;
  FNotes->Assign(s->FNotes);
  ShowHelp = s->ShowHelp;
  FPicture->Assign(s->FPicture);
  WideTitle = s->WideTitle;
  WideNotes = s->WideNotes;
}

// Both setters copy into the owned objects; the caller keeps its own picture or list.
void TRizOzevIziv::SetPicture(common::TGDIPPicture* p) { FPicture->Assign(p); }
void TRizOzevIziv::SetNotes(TStrings* s) { FNotes->Assign(s); }

// ---- balloon settings ---------------------------------------------------------------------------

void TBalloonSettings::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TBalloonSettings*>(source);
  if (!s) return;
  TextColor = s->TextColor;
  BackgroundColor = s->BackgroundColor;
  InitialDelay = s->InitialDelay;
  AutoHideDelay = s->AutoHideDelay;
  ReshowDelay = s->ReshowDelay;
  FEnable = s->FEnable;
}

void TBalloonSettings::SetEnable(bool v) {
  FEnable = v;
  if (OnEnableChange) OnEnableChange(this);
}

// Example: 2000 characters with no leading line breaks give the first 1021 plus "...", exactly
// MaxBalloonText. The length test counts the whole text, skipped breaks included.
AnsiString BalloonShownText(AnsiString text) {
  for (char& c : text)
    if (c == '\t') c = ' ';
  size_t start = 0;
  while (start < text.size() && (text[start] == '\r' || text[start] == '\n')) ++start;
  if (text.size() > MaxBalloonText) return text.substr(start, MaxBalloonText - 3) + "...";
  return text.substr(start);
}

// Example: a title of 150 characters becomes 97 plus "...", which is 100. An empty title becomes
// one blank.
AnsiString BalloonShownTitle(AnsiString title) {
  if (title.empty()) return " ";
  if (title.size() > 100) return title.substr(0, 97) + "...";
  return title;
}

// ---- the markup hint window ---------------------------------------------------------------------

namespace {
// A text of this type is drawn with DrawTextExW rather than the markup renderer.
bool IsWideText(const AnsiString& s) { return common::TextType(s, true) == common::ttUnicode; }
}  // namespace

void THTMLHintWindow::CreateParams(TCreateParams& params) {
  THintWindow::CreateParams(params);
  // The border is removed because Paint draws its own raised edge.
  params.Style &= ~WS_BORDER;
}

TSize THTMLHintWindow::Measure(const AnsiString& hint, int maxWidth) {
  TCanvas* c = Canvas();
  c->Font->Assign(Font());
  TRect r{0, 0, maxWidth, 0};
  // The text is measured as one line on a memory DC: the width comes from the rectangle
  // DT_CALCRECT fills, the height from the return value.
  if (IsWideText(hint)) {
    if (!HintFontName.empty()) c->Font->SetName(HintFontName);
    FWideText = common::DecodeWideStr(hint);
    TMemoryDC dc(nullptr);
    dc.Select(c->Font->GetHandle());
    const int h = DrawTextExW(dc.DC(), FWideText.c_str(), static_cast<int>(FWideText.size()), &r,
                              DT_NOPREFIX | DT_SINGLELINE | DT_CALCRECT, nullptr);
    return TSize{r.Right, h};
  }
  // Cleared so that a markup hint does not keep the previous wide text.
  FWideText.clear();
  AnsiString anchor, stripped, focused, title, ctlId, ctlText, ctlKind;
  int w = 0, h = 0, count = 0, under = 0;
  TRect ar, cr;
  // Only one flag differs from the call in Paint; w and h return the markup's size.
  common::HTMLDrawEx(c, hint, r, nullptr, -1, -1, -1, -1, 2, false, true, false, false, true, false, true, false,
                     1.0, clBlue, clNone, clNone, clGray, anchor, stripped, focused, title, w, h, count, under, ar,
                     cr, ctlId, ctlText, ctlKind, nullptr, nullptr, nullptr);
  return TSize{w, h};
}

TRect THTMLHintWindow::CalcHintRect(int maxWidth, const AnsiString& hint) {
  const TSize s = Measure(hint, maxWidth);
  return TRect{0, 0, s.cx, s.cy};
}

void THTMLHintWindow::ActivateHint(TRect rect, const AnsiString& hint) {
  int across = 16;
  // The text may take up to 1008 pixels. Example: a 200x14 text at left 1000 on a 1024-wide
  // desktop is 216 wide, so it moves left to 806.
  const TSize s = Measure(hint, 1024 - 16);
  if (IsWideText(hint)) across = 8;
  FTextWidth = s.cx;
  FTextHeight = s.cy;
  TRect r = rect;
  r.Right = r.Left + FTextWidth + across;
  r.Bottom = r.Top + FTextHeight + 4;
  // Kept on the desktop, two pixels from its far edges.
  const int dw = Screen->Width(), dh = Screen->Height();
  if (r.Right > dw) {
    const int w = r.Width();
    r.Left = dw - w - 2;
    r.Right = r.Left + w;
  }
  if (r.Bottom > dh) {
    r.Bottom = dh - 2;
    r.Top = r.Bottom - FTextHeight - 4;
  }
  THintWindow::ActivateHint(r, hint);
}

void THTMLHintWindow::Paint() {
  TCanvas* c = Canvas();
  TCanvasSaver guard(c);
  const TRect cl = ClientRect();
  c->Brush->SetColor(Color());
  c->FillRect(cl);
  // The light top-left lines and the dark bottom-right lines give the raised edge.
  c->Pen->SetColor(cl3DLight);
  c->MoveTo(cl.Left, cl.Bottom - 2);
  c->LineTo(cl.Left, cl.Top);
  c->LineTo(cl.Right - 1, cl.Top);
  c->Pen->SetColor(cl3DDkShadow);
  c->MoveTo(cl.Left, cl.Bottom - 1);
  c->LineTo(cl.Right - 1, cl.Bottom - 1);
  c->LineTo(cl.Right - 1, cl.Top - 1);
  TRect t{cl.Left + 4, 0, cl.Right - 4, 0};
  // The text is centred with the height ActivateHint stored.
  t.Top = cl.Top + (cl.Height() - FTextHeight) / 2;
  t.Bottom = t.Top + FTextHeight + 8;
  c->Font->Assign(Font());
  c->Brush->SetStyle(bsClear);
  const AnsiString caption = GetText();
  // The wide text is drawn from FWideText, left there by the last Measure.
  if (IsWideText(caption)) {
    if (!HintFontName.empty()) c->Font->SetName(HintFontName);
    DrawTextExW(c->GetHandle(), FWideText.c_str(), static_cast<int>(FWideText.size()), &t,
                DT_NOPREFIX | DT_SINGLELINE, nullptr);
    return;
  }
  AnsiString anchor, stripped, focused, title, ctlId, ctlText, ctlKind;
  int w = 0, h = 0, count = 0, under = 0;
  TRect ar, cr;
  common::HTMLDrawEx(c, caption, t, nullptr, -1, -1, -1, -1, 2, false, false, false, false, true, false, true,
                     false, 1.0, clBlue, clNone, clNone, clGray, anchor, stripped, focused, title, w, h, count, under,
                     ar, cr, ctlId, ctlText, ctlKind, nullptr, nullptr, nullptr);
}

}  // namespace grid
