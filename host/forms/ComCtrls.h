// TStatusBar: a row of panels at the bottom of a form, or one simple text.
// With AutoHint the hint of the control under the mouse shows in the first
// panel.
#pragma once
#include "host/forms/StdCtrls.h"

namespace host {

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusBar;

class TStatusPanel : public TCollectionItem {
public:
  explicit TStatusPanel(TCollection* c) : TCollectionItem(c) {}
  const AnsiString& Text() const { return FText; }
  void SetText(const AnsiString& s);
  int Width() const { return FWidth; }
  void SetWidth(int w);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment a);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel b);
  void Assign(TPersistent* source) override;
private:
  AnsiString FText;
  int FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
};

class TStatusPanels : public TCollection {
public:
  explicit TStatusPanels(TStatusBar* bar);
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(int i) const { return static_cast<TStatusPanel*>(TCollection::Items(i)); }
  TStatusPanel* operator[](int i) const { return Items(i); }
protected:
  void Update(TCollectionItem* item) override;
private:
  TStatusBar* FBar;
};

class TStatusBar : public TCustomControl {
public:
  explicit TStatusBar(TComponent* owner);
  void Create() override;
  ~TStatusBar() override;
  void BeforeDestruction() override;

  TStatusPanels* Panels() const { return FPanels; }
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool v);
  const AnsiString& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const AnsiString& s);
  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool v);
  bool SizeGrip = true;
  // The rectangle panel i takes (the last one reaches the right edge).
  TRect PanelRect(int i) const;

protected:
  void Paint() override;
  void DoHint(const AnsiString& hint);

  TStatusPanels* FPanels = nullptr;
  bool FSimplePanel = false;
  AnsiString FSimpleText;
  bool FAutoHint = false;
};

}  // namespace host
