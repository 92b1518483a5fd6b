// Small objects the grid and its exchange and interaction code share: integer
// lists bound to a cell, sort keys, the list of controls placed in cells and a
// string list used as a line reader and writer.
#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "host/forms/ExtCtrls.h"
#include "host/forms/Graphics.h"
#include "host/rtl/classes.h"

namespace grid {

using host::AnsiString;

using TIntListChangeEvent = std::function<void(host::TObject* sender, int col, int row)>;

class TIntList : public host::TList {
public:
  TIntList(int col, int row) : FCol(col), FRow(row) {}
  int GetInteger(int index) const;
  void SetInteger(int index, int value);
  int Add(int value);
  void Insert(int index, int value);
  void Delete(int index);
  void DeleteValue(int value);
  bool HasValue(int value) const;
  void Assign(const TIntList* list);
  AnsiString GetStrValue() const;
  void SetStrValue(std::string_view text);   // EConvertError on a part that is no integer
  int operator[](int i) const { return GetInteger(i); }
  int Col() const { return FCol; }
  int Row() const { return FRow; }
  TIntListChangeEvent OnChange;
  // The list's own versions of the plain list's changers, so that the value
  // index below stays true however the list is changed through it.
  void Put(int index, void* p);
  int Remove(void* p);
  void Clear();
  void SetCount(int n);
  std::vector<void*>& Items();
protected:
  void Changed() { if (OnChange) OnChange(this, FCol, FRow); }
private:
  int FCol, FRow;
  // How often each value is listed, made at the first HasValue on a long
  // list and kept up by every change after: a painter asks HasValue for
  // every cell it paints, and a walk of a long selection list each time
  // would make a repaint cost cells times the list.
  mutable std::unordered_map<int, int> FValueCount;
  mutable bool FIndexed = false;
  void Counted(int value, int delta);
};

// One sort key per entry: the column in bits 0-30, bit 31 set for descending.
class TSortIndexList : public TIntList {
public:
  TSortIndexList(int col, int row) : TIntList(col, row) {}
  void AddIndex(int col, bool ascending);
  int FindIndex(int col) const;
  int GetSortColumns(int index) const;
  void SetSortColumns(int index, int col);
  bool GetSortDirections(int index) const;      // true: ascending
  void SetSortDirections(int index, bool ascending);
  void ToggleIndex(int col);
  AnsiString SaveToString() const;
  void LoadFromString(std::string_view text);   // never raises
};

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

// A picture known by its file name; loaded only while measured or drawn.
class TFilePicture : public host::TPersistent {
public:
  const AnsiString& Filename() const { return FFilename; }
  void SetFileName(const AnsiString& name);   // the host's picture errors for a bad file
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void DrawPicture(host::TCanvas* canvas, const host::TRect& r);
  void Assign(host::TPersistent* source) override;
private:
  AnsiString FFilename;
  int FWidth = 0, FHeight = 0;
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
