// Small stand-ins for the library's folder edit and circular progress
// indicator, which the main window will use once they exist. They carry the
// same names and the members the window calls, so that the later swap is a
// change of type.
#pragma once
#include "host/forms/ExtCtrls.h"
#include "host/forms/StdCtrls.h"
#include "host/forms/Timer.h"

namespace app {

enum TLabelPosition { lpTopLeft, lpTopCenter, lpTopRight, lpLeftTop, lpLeftCenter, lpLeftBottom };

// A one-line edit with a browse button; its caption label sits above it on
// the same parent.
class TLorDirectoryEdit : public host::TCustomControl {
public:
  explicit TLorDirectoryEdit(host::TComponent* owner);
  void Create() override;

  host::AnsiString GetText() const override;
  void SetText(const host::AnsiString& s) override;
  host::TNotifyEvent OnChange;
  // The height the edit takes on its form (the label stands apart).
  int GetHeightEx() const { return Height(); }
  host::TEdit* Edit() const { return FEdit; }
  host::TButton* Button() const { return FButton; }
  host::TLabel* EditLabel() const { return FLabel; }
  void SetLabelCaption(const host::AnsiString& s);
  TLabelPosition LabelPosition = lpTopLeft;
  host::AnsiString BrowseDialogText;
  int ButtonWidth = 18;
  // Opens the folder dialog as the button does.
  void Browse();

  void SetBounds(int left, int top, int width, int height) override;
  void SetParent(host::TWinControl* parent) override;
  void Loaded() override;

protected:
  void Resize() override;
  void CMEnabledChanged(host::TMessage& m) override;
  void CMVisibleChanged(host::TMessage& m) override;
  void PlaceLabel();

  host::TEdit* FEdit = nullptr;
  host::TButton* FButton = nullptr;
  host::TLabel* FLabel = nullptr;
};

struct TProgressAppearance {
  host::TColor BackgroundColor = host::clNone;
  host::TColor BorderColor = host::clNone;
  host::TColor ActiveSegmentColor = 16752543;
  host::TColor InactiveSegmentColor = host::clSilver;
  host::TColor TransitionSegmentColor = 10485760;
  host::TColor ProgressSegmentColor = 4194432;
};

// Twelve segments round a circle; while enabled, the lit segment moves on
// every Interval milliseconds.
class TLorCircularProgress : public host::TGraphicControl {
public:
  explicit TLorCircularProgress(host::TComponent* owner);
  void Create() override;
  void BeforeDestruction() override;
  void SetEnabled(bool v) override;
  int Position() const { return FPosition; }
  void SetPosition(int p);
  int Interval() const;
  void SetInterval(int ms);
  TProgressAppearance Appearance;

protected:
  void Paint() override;
  void Tick(host::TObject*);
  host::TTimer* FTimer = nullptr;
  int FPosition = 0;
};

}  // namespace app
