// The grid's drop-down cell editors: one picker of the drop-down family
// each, tied to the grid that owns it. All eight share one key procedure
// (TGridDropDownEditor); a class says only what sets it apart (the text it
// commits, the keys it keeps, the calculator's pending result).
#pragma once
#include "controls/dropdown/dadirarevudazov.h"
#include "controls/dropdown/daduriraruduvuvuzavoz.h"
#include "controls/dropdown/dezarevededodazirovidu.h"
#include "controls/dropdown/razudorivuderudovadeva.h"
#include "controls/dropdown/razuzizivovadudiv.h"
#include "controls/dropdown/revarodazodazezeziv.h"
#include "controls/dropdown/ruzudodedivivivizovada.h"
#include "controls/dropdown/vuruzuduvovadovoreviz.h"
#include "controls/grid/grideditors.h"

namespace grid {

template <class Picker>
class TGridDropDownEditor : public Picker {
public:
  explicit TGridDropDownEditor(host::TComponent* owner) : Picker(owner) {}
  void Create() override {
    FGrid = EditorGrid(this->Owner());
    Picker::Create();
  }
  TZidAdorezErav* FGrid = nullptr;
  bool FLookupAllowed = true;

  void KeyDown(WORD& key, host::TShiftState shift) override;
  void KeyPress(char& key) override;
  void CMWantSpecialKey(host::TMessage& m) override;
  void WMSetFocus(host::TMessage& m) override;

protected:
  // The text a commit stores (the memo and the multi-column list commit
  // their whole text).
  virtual AnsiString EditorText() { return this->GetText(); }
  virtual bool TakesKey(WORD key) const;
  // The track-bar and colour editors keep Enter and Escape from the form.
  virtual bool WantsEnterEscape() const { return false; }
  virtual bool CaretAtMouseOnFocus() const { return false; }
  virtual void BeforeEnterCommit() {}
  void Change() override;
  void DoExit() override;
};

class TGridTrackbarDropDown : public TGridDropDownEditor<dropdown::TRevArodaZodAzezEziv> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;
protected:
  bool WantsEnterEscape() const override { return true; }
  bool CaretAtMouseOnFocus() const override { return true; }
};

class TGridMemoDropDown : public TGridDropDownEditor<dropdown::TDadIrarEvudAzov> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;
protected:
  AnsiString EditorText() override { return GetTextEx(); }
  bool CaretAtMouseOnFocus() const override { return true; }
};

class TGridCalculatorDropDown : public TGridDropDownEditor<dropdown::TDadUriraruduvUvuzavoz> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;
protected:
  bool CaretAtMouseOnFocus() const override { return true; }
  void BeforeEnterCommit() override { CalcResult(); }
};

class TGridTimepickerDropDown : public TGridDropDownEditor<dropdown::TVurUzudUvovadOvorEviz> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;
};

class TGridDetailPickerDropDown : public TGridDropDownEditor<dropdown::TRazUzizivOvadUdiv> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;
};

class TGridGridDropDown : public TGridDropDownEditor<dropdown::TRuzUdodeDiviviVizoVada> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;
protected:
  AnsiString EditorText() override { return GetTextEx(); }
};

class TGridColorDropDown : public TGridDropDownEditor<dropdown::TDezAreveDedodaZiroVidu> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;
protected:
  bool TakesKey(WORD key) const override;
  bool WantsEnterEscape() const override { return true; }
};

class TGridImageDropDown : public TGridDropDownEditor<dropdown::TRazUdoriVuderuDovaDeva> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;
};

extern template class TGridDropDownEditor<dropdown::TRevArodaZodAzezEziv>;
extern template class TGridDropDownEditor<dropdown::TDadIrarEvudAzov>;
extern template class TGridDropDownEditor<dropdown::TDadUriraruduvUvuzavoz>;
extern template class TGridDropDownEditor<dropdown::TVurUzudUvovadOvorEviz>;
extern template class TGridDropDownEditor<dropdown::TRazUzizivOvadUdiv>;
extern template class TGridDropDownEditor<dropdown::TRuzUdodeDiviviVizoVada>;
extern template class TGridDropDownEditor<dropdown::TDezAreveDedodaZiroVidu>;
extern template class TGridDropDownEditor<dropdown::TRazUdoriVuderuDovaDeva>;

}  // namespace grid
