// The windows the grid lays over form controls in markup cells
// (TControlEdit for "EDIT", "PASSWORD" and "MASK", TControlCombo for
// "COMBO") and over a fixed cell whose text the user edits
// (TGridTransEdit). The grid's side is in zurivivformcontrols.cpp.
#pragma once
#include "controls/grid/lgrcombo.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Mask.h"

namespace grid {

class TControlEdit : public host::TMaskEdit {
public:
  explicit TControlEdit(host::TComponent* owner) : host::TMaskEdit(owner) {}
protected:
  void WMKeyDown(host::TMessage& m) override;
  void CMWantSpecialKey(host::TMessage& m) override;
  void KeyPress(char& key) override;
};

class TControlCombo : public ZAVEZodavEvi {
public:
  explicit TControlCombo(host::TComponent* owner) : ZAVEZodavEvi(owner) {}
protected:
  void CMWantSpecialKey(host::TMessage& m) override;
  void KeyPress(char& key) override;
};

class TGridTransEdit : public host::TCustomEdit {
public:
  explicit TGridTransEdit(host::TComponent* owner) : host::TCustomEdit(owner) {}
  void Create() override;
  int Row = 0;
  int Col = 0;   // real column
  // False when validation refused the text; the editor then stays open.
  bool StopEdit();
protected:
  void DoExit() override;
  void KeyPress(char& key) override;
};

}  // namespace grid
