// RevArodaZodAzezEziv: the track-bar drop-down. Its value is an integer
// Position between Min and Max, shown as a number in the edit; the popup
// holds a track bar, Up and Down step the value by Frequency, and dragging
// the mouse up or down over the edit moves it one step per PageSize pixels.
#pragma once
#include "controls/dropdown/dorireruvuvovazer.h"
#include "host/forms/ComCtrls.h"

namespace dropdown {

class TRevArodaZodAzezEziv : public TDorIreruvUvovAzer {
public:
  explicit TRevArodaZodAzezEziv(host::TComponent* owner) : TDorIreruvUvovAzer(owner) {}
  void Create() override;
  void Loaded() override;

  // Each is stored, and given to the track bar and read back from it when
  // the track bar exists (so a Max below Min is what the track bar keeps).
  int Min() const { return FMin; }
  void SetMin(int v);
  int Max() const { return FMax; }
  void SetMax(int v);
  int Position() const { return FPosition; }
  void SetPosition(int v);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int v);
  int Frequency() const { return FFrequency; }
  void SetFrequency(int v);
  host::TTrackBar* TrackBar() const { return FTrackBar; }
  host::TNotifyEvent OnTrackChange;

  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void DoHideDropDown(bool Cancelled) override;
  void OnDropDownControlKeyDown(host::TObject* Sender, WORD& Key, TShiftState Shift) override;
  // The grid's editor sets Position or the text and calls this.
  void Change() override;

protected:
  void WMKeyDown(TMessage& m) override;
  void MouseDown(host::TMouseButton b, TShiftState s, int x, int y) override;
  void MouseMove(TShiftState s, int x, int y) override;
  void MouseUp(host::TMouseButton b, TShiftState s, int x, int y) override;

private:
  void TrackChange(host::TObject* sender);

  host::TTrackBar* FTrackBar = nullptr;
  int FMin = 0, FFrequency = 1, FPageSize = 2, FMax = 10, FPosition = 0;
  bool FDragging = false;
  int FLastY = 0;
  int FOpenPosition = 0;   // the value when the popup opened
  bool FRestoring = false;
};

}  // namespace dropdown
