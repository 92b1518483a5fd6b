// The colour picker: a drop-down whose value is a colour. The edit area
// shows the colour as a small box with its name or value text; the popup
// offers the colour as a list of named colours, the grid of theme colour
// boxes, the honeycomb cube or the spectrum.
#pragma once
#include "controls/dropdown/colorselector.h"
#include "controls/dropdown/dezarevededodaziroviduitems.h"
#include "controls/dropdown/dorireruvuvovazer.h"
#include "controls/dropdown/itemselector.h"

namespace dropdown {

using TOnDrawSelectedItem = std::function<void(host::TObject* Sender, TCanvas* Canvas, TRect R)>;

class TDezAreveDedodaZiroVidu : public TDorIreruvUvovAzer {
public:
  explicit TDezAreveDedodaZiroVidu(host::TComponent* owner);
  void Create() override;
  ~TDezAreveDedodaZiroVidu() override;

  // SetColors copies the entries into the owned list with Assign, so the caller keeps its own
  // object.
  TColorItems* Colors() const { return FColors; }
  void SetColors(TColorItems* v) { FColors->Assign(v); }
  TItemAppearance* ItemAppearance() const { return FItemAppearance; }
  void SetItemAppearance(TItemAppearance* v) { FItemAppearance->Assign(v); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor c);
  TColorSelectionStyle ColorSelectionStyle() const { return FStyle; }
  void SetColorSelectionStyle(TColorSelectionStyle v);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool v);
  void AddDefaultColors() { dropdown::AddDefaultColors(FColors); }
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  virtual AnsiString GetSelectedColorText();

  TLorCustomItemSelector* ListPanel() const { return FListPanel; }
  TCustomColorSelector* ColorBoxPanel() const { return FBoxPanel; }
  TLorColorCubePanel* CubePanel() const { return FCubePanel; }
  TLorColorSpectrumPanel* SpectrumPanel() const { return FSpectrumPanel; }

  // Column count of the list panel and the row step of Up and Down.
  int Columns = 1;
  TItemLayout Layout = ilCaptionRight;
  // Size of the colour box in the edit area and in list entries.
  int ColorBoxWidth = 14, ColorBoxHeight = 14;
  // Text form for a colour that is not a chosen list entry.
  TColorValueText ColorValueText = cvtNone;
  // Fires on every accepted SetItemIndex and on Enter.
  host::TNotifyEvent OnSelect;
  // When set, draws the edit area's value in place of the box and text.
  TOnDrawSelectedItem OnDrawSelectedColor;
  // Draws the list entries in the popup; it is wired when the list is prepared.
  TDrawItemEvent OnDrawColor;

  void SetSelectionColorStyle(TSelectionColorStyle value) override;
  void SetComponentStyle(common::TQORStyle style) override;

protected:
  void CreateWnd() override;
  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void SetCenterControl() override;
  void UpdateDropDownSize() override;
  void AfterDropDown() override;
  void OnDropDownControlKeyDown(host::TObject* Sender, WORD& Key, TShiftState Shift) override;
  void OnDropDownControlKeyPress(host::TObject* Sender, char& Key) override;
  void DoHideDropDown(bool cancelled) override;
  void OnDestroyDropDownForm() override;
  void HandleMouseWheelDown() override;
  void HandleMouseWheelUp() override;
  void DrawBackGround() override;
  void WMPaint(host::TMessage& m) override;
  void WMKeyDown(host::TMessage& m) override;
  void WMChar(host::TMessage& m) override;

private:
  void CreatePanel(TColorSelectionStyle style);
  void PreparePanel(TColorSelectionStyle style);
  void SetSelectorProperties();
  void SizePanelPopup();
  void DrawSelectedColor();
  void Stepping(const std::function<void()>& step);
  host::TWinControl* StylePanel() const;
  // One popup panel per style, each made on first need and cleared when the popup is destroyed.
  TLorCustomItemSelector* FListPanel = nullptr;
  TLorColorCubePanel* FCubePanel = nullptr;
  TLorColorSpectrumPanel* FSpectrumPanel = nullptr;
  TCustomColorSelector* FBoxPanel = nullptr;
  TColorItems* FColors = nullptr;
  TItemAppearance* FItemAppearance = nullptr;
  // -1 when no entry of Colors is chosen.
  int FItemIndex = -1;
  TColorSelectionStyle FStyle = csList;
  TColor FSelectedColor = host::clNone;
  bool FShowText = true;
  // True only inside Stepping; keeps a pick made by a step from closing the popup.
  bool FStepping = false;
  // Value when the panel was last prepared; a cancelled close restores it.
  int FSavedIndex = -1;
  TColor FSavedColor = host::clNone;
  // Set for a picker newly dropped in the designer; CreateWnd then adds the standard colours once.
  bool FDefaultColors = false;
};

}  // namespace dropdown
