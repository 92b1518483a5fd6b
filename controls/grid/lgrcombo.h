// TLgrCustomCombo, published as ZAVEZodavEvi: a combo box that draws itself
// flat, with a raised or etched frame around its drop button and a border
// that turns 3D while the mouse is over it or it has the focus. The visual
// style is absent on this platform, so the plain drop button is drawn
// where a themed one would be.
#pragma once
#include "host/forms/StdCtrls.h"

namespace grid {

class TLgrCustomCombo : public host::TCustomComboBox {
public:
  explicit TLgrCustomCombo(host::TComponent* owner) : host::TCustomComboBox(owner) {}
  void Create() override;

  bool AutoFocus = false;
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int w);   // 14 to 32; other widths are ignored
  bool Flat() const { return FFlat; }
  void SetFlat(bool v);
  bool Etched() const { return FEtched; }
  void SetEtched(bool v);
  bool FocusBorder = false;
  int DropWidth() const { return FDropWidth; }
  void SetDropWidth(int w);
  host::AnsiString Version() const;
  void SetVersion(const host::AnsiString&) {}
  virtual int GetVersionNr() const;
  bool Hot() const { return FHot; }

  bool FThemed = false;
  bool FNativeLook = false;

  void DrawBorders();
  bool Is3DBorderControl() const;
  bool Is3DBorderButton() const;

protected:
  int DropButtonWidth() const override { return FButtonWidth - 2; }
  void Paint() override;
  void WMNCPaint(host::TMessage& m) override;
  void CMEnter(host::TMessage& m) override;
  void CMExit(host::TMessage& m) override;
  void CMMouseEnter(host::TMessage& m) override;
  void CMMouseLeave(host::TMessage& m) override;
  void CMEnabledChanged(host::TMessage& m) override;
  void CNCommand(host::TMessage& m) override;
  void DrawControlBorder(host::HDC dc);
  void DrawButtonBorder(host::HDC dc);
  bool IsActive() const;

  int FButtonWidth = 0;
  bool FFlat = true;
  bool FEtched = false;
  bool FHot = false;
  int FDropWidth = 0;
  host::TColor FOldColor = host::clWindow;
  bool FOldParentColor = false;
};

class ZAVEZodavEvi : public TLgrCustomCombo {
public:
  explicit ZAVEZodavEvi(host::TComponent* owner) : TLgrCustomCombo(owner) {}
};

}  // namespace grid
