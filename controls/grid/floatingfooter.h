// The settings of the floating footer, the strip along the grid's bottom
// edge. It tells its owner of a change through its events; the owner lays
// out the strip and recalculates.
#pragma once
#include <functional>
#include <string_view>

#include "host/forms/Graphics.h"
#include "host/rtl/classes.h"

namespace grid {

enum TFooterStyle { fsFixedLastRow, fsColumnPreview, fsCustomPreview };

class TFloatingFooter : public host::TPersistent {
public:
  void Assign(host::TPersistent* source) override;
  // Repaints the strip.
  void Invalidate() { Changed(); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v);
  TFooterStyle FooterStyle() const { return FFooterStyle; }
  void SetFooterStyle(TFooterStyle v);
  int Column() const { return FColumn; }
  void SetColumn(int v) { FColumn = v; Changed(); }
  int Height() const { return FHeight; }
  void SetHeight(int v) { FHeight = v; Changed(); }
  host::TColor Color() const { return FColor; }
  void SetColor(host::TColor c) { FColor = c; Changed(); }
  const host::AnsiString& CustomTemplate() const { return FCustomTemplate; }
  void SetCustomTemplate(const host::AnsiString& v) { FCustomTemplate = v; Changed(); }
  host::TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(host::TColor c) { if (c != FBorderColor) { FBorderColor = c; Changed(); } }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool v) { FShowHint = v; Changed(); }
  bool CalculateHiddenRows = true;
  bool EnableCalculation = true;
  void SetEnableCalculation(bool v) { EnableCalculation = v; }
  std::function<void(host::TObject* sender, int aCol, int aRow, host::AnsiString& value)> OnCalcFooter;
  // The strip needs repainting.
  host::TNotifyEvent OnChange;
  // Visible or FooterStyle changed: the owner lays the strip out again.
  host::TNotifyEvent OnLayoutChange;

private:
  void Changed() { if (OnChange) OnChange(this); }
  bool FVisible = false;
  TFooterStyle FFooterStyle = fsFixedLastRow;
  int FColumn = 0;
  int FHeight = 22;
  host::TColor FColor = host::clBtnFace;
  host::AnsiString FCustomTemplate;
  host::TColor FBorderColor = host::clNone;
  bool FShowHint = false;
};

// The custom preview's template with each "<#" N ">" replaced by the text of
// column N (asked of cell); a placeholder whose N is no integer or no column
// of the colCount the row has is dropped, and a "<#" without its ">" is kept
// with the rest of the template as it is.
host::AnsiString HTMLColReplace(std::string_view tmpl, int colCount,
                                const std::function<host::AnsiString(int col)>& cell);

}  // namespace grid
