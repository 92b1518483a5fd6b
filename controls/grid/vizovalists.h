// The window-free objects of the vizova unit (see vizova.h), apart from its
// windows, so that the cell kinds and their painter can use them: an integer
// list bound to a cell, the sort keys, and a picture known by its file name.
#pragma once
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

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

}  // namespace grid
