// Small objects the grid and its exchange and interaction code share: integer
// lists bound to a cell, sort keys, the list of controls placed in cells and a
// string list used as a line reader and writer. The integer lists and sort
// keys and the file picture live in vizovalists.h.
#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "controls/grid/vizovalists.h"
#include "host/forms/ExtCtrls.h"
#include "host/forms/Graphics.h"
#include "host/rtl/classes.h"

namespace grid {

using host::AnsiString;

class TControlItem : public host::TObject {
public:
  TControlItem(int x, int y, host::TControl* obj) : X(x), Y(y), Object(obj) {}
  int X, Y;
  host::TControl* Object;   // not owned
};

class TControlList : public host::TList {
public:
  ~TControlList() override;
  void AddControl(int x, int y, host::TControl* control);
  int ControlIndex(int x, int y) const;
  TControlItem* GetControl(int index) const { return static_cast<TControlItem*>(Get(index)); }
  void RemoveControl(int index);
  // Whether some item's control is a windowed control with this window.
  bool HasHandle(host::HWND handle) const;
};

class TFileStringList : public host::TStringList {
public:
  void Reset() { FLinePos = 0; FPending.clear(); }
  bool GetEOF() const { return FLinePos >= Count(); }
  void ReadLn(AnsiString& s);        // EListError past the last line
  void Write(std::string_view s) { FPending += s; }
  void WriteLn(std::string_view s);
private:
  int FLinePos = 0;
  AnsiString FPending;
};

enum TArrowDirection { arrUp, arrDown, arrLeft, arrRight };

// The marker shown beside the drop place while a column or row is dragged.
class TArrowWindow : public host::TPanel {
public:
  TArrowWindow(host::TComponent* owner, TArrowDirection dir) : TPanel(owner), FDirection(dir) {}
  void Create() override;
  TArrowDirection Direction() const { return FDirection; }
  // The seven corners of the arrow, in the window's coordinates.
  const host::TPoint* Points() const;
protected:
  void CreateParams(host::TCreateParams& params) override;
  void CreateWnd() override;
  void Paint() override;
private:
  TArrowDirection FDirection;
};

// The floating picture of a fixed cell being dragged.
class TPopupButton : public host::TCustomControl {
public:
  explicit TPopupButton(host::TComponent* owner) : TCustomControl(owner) {}
  void Create() override;
  AnsiString Caption;
  bool Flat = false;
  host::TColor GradFrom = host::clNone, GradTo = host::clNone;
  host::TColor GradMirrorFrom = host::clNone, GradMirrorTo = host::clNone;
  host::TObject* Images = nullptr;   // image list for a markup caption, not owned
protected:
  void CreateParams(host::TCreateParams& params) override;
  void CreateWnd() override;
  void Paint() override;
};

}  // namespace grid
