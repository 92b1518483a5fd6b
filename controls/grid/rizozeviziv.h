// The grid's pop-up help objects: the office hint record its hint events
// fill for outside use, the balloon tooltip's settings, and the hint window
// that draws markup (and wide texts) through the markup renderer.
#pragma once
#include <memory>

#include "controls/common/gdipicture.h"
#include "controls/grid/cellgraphic.h"
#include "host/forms/Controls.h"

namespace grid {

using host::AnsiString;
using host::WideString;

class TRizOzevIziv : public host::TPersistent {
public:
  TRizOzevIziv();
  ~TRizOzevIziv() override;
  void Assign(host::TPersistent* source) override;
  common::TGDIPPicture* Picture() const { return FPicture; }
  void SetPicture(common::TGDIPPicture* p);
  host::TStrings* Notes() const { return FNotes; }
  void SetNotes(host::TStrings* s);
  bool ShowHelp = false;
  AnsiString Title;
  WideString WideTitle, WideNotes;

private:
  common::TGDIPPicture* FPicture;
  host::TStringList* FNotes;
};

class TBalloonSettings : public host::TPersistent {
public:
  void Assign(host::TPersistent* source) override;
  bool Enable() const { return FEnable; }
  // Tells OnEnableChange even when the value stays: the grid starts or ends
  // its tooltip from there.
  void SetEnable(bool v);
  bool FInitialized = false;
  host::TColor BackgroundColor = host::clNone;
  host::TColor TextColor = host::clNone;
  int ReshowDelay = -1, InitialDelay = -1, AutoHideDelay = -1;
  unsigned char Transparency = 0;
  host::TNotifyEvent OnEnableChange;

private:
  bool FEnable = false;
};

// The balloon's text as the tooltip gets it: tabs shown as blanks, leading
// line breaks skipped, and no more than MaxBalloonText characters however
// long the cell (or the balloon event) made it.
inline constexpr size_t MaxBalloonText = 1024;
AnsiString BalloonShownText(AnsiString text);
// The balloon title: at most 100 characters, never empty.
AnsiString BalloonShownTitle(AnsiString title);

// A hint that draws its caption as markup, or an encoded wide text as
// itself; the scroll and sizing hints of the grid use one too.
class THTMLHintWindow : public host::THintWindow {
public:
  using THintWindow::THintWindow;
  host::TRect CalcHintRect(int maxWidth, const AnsiString& hint) override;
  void ActivateHint(host::TRect r, const AnsiString& hint) override;
  // The font a wide text is measured and drawn with: the grid's.
  AnsiString HintFontName;
  int FTextWidth = 0, FTextHeight = 0;
  WideString FWideText;

protected:
  void CreateParams(host::TCreateParams& params) override;
  void Paint() override;

private:
  host::TSize Measure(const AnsiString& hint, int maxWidth);
};

}  // namespace grid
