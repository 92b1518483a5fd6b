// The balloon tooltip: a top-most window without activation that shows a
// title with its icon (none, information, warning, error) above a text, in
// a rounded frame. Its owner decides when it shows and what it says.
#pragma once
#include "host/forms/Controls.h"
#include "host/forms/Graphics.h"

namespace host {

class TToolTipWindow : public THintWindow {
public:
  using THintWindow::THintWindow;
  // Shows the balloon with its top-left corner at a screen point, kept on
  // the desktop.
  void ShowBalloon(TPoint at, const AnsiString& title, const AnsiString& text, int icon);
  void HideBalloon();
  bool BalloonShown() const { return FShown; }
  AnsiString Title() const { return FTitle; }
  AnsiString TipText() const { return FTipText; }
  int Icon() const { return FIcon; }
  TColor TextColor = clInfoText;
  TColor BackgroundColor = clInfoBk;

protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

private:
  TSize Measure();
  AnsiString FTitle, FTipText;
  int FIcon = 0;
  bool FShown = false;
};

}  // namespace host
