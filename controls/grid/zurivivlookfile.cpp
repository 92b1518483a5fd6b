// The grid's look file methods as adapters over lookfile.h: the grid's look
// gathered into TLookProps to save, and applied from it after a load.
#include "controls/grid/floatingfooter.h"
#include "controls/grid/gridfiles.h"
#include "controls/grid/lookfile.h"
#include "controls/grid/searchfooter.h"
#include "controls/grid/sortsettings.h"
#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

namespace {

TLookFont FontLook(const TFont& f) { return {f.GetColor(), f.GetStyle(), f.GetSize(), f.GetName()}; }

void SetFontLook(TFont& f, const TLookFont& v) {
  f.SetColor(v.Color);
  f.SetStyle(v.Style);
  f.SetSize(v.Size);
  f.SetName(v.Name);
}

TLookProps GridLook(TZidAdorezErav& g) {
  TLookProps p;
  p.Color = g.Color();
  p.HintColor = g.HintColor;
  p.SelectionColor = g.SelectionColor;
  p.SelectionColorTo = g.SelectionColorTo;
  p.SelectionMirrorColor = g.SelectionMirrorColor;
  p.SelectionMirrorColorTo = g.SelectionMirrorColorTo;
  p.SelectionTextColor = g.SelectionTextColor;
  p.URLColor = g.URLColor;
  p.URLShow = g.URLShow();
  p.URLShowInText = g.URLShowInText();
  p.ScrollColor = g.ScrollColor();
  p.ActiveRowColor = g.ActiveRowColor();
  p.ActiveRowShow = g.ActiveRowShow();
  p.ActiveCellShow = g.ActiveCellShow;
  p.Font = FontLook(*g.Font());
  p.ActiveCellColor = g.ActiveCellColor;
  p.ActiveCellColorTo = g.ActiveCellColorTo;
  p.ActiveCellFont = FontLook(*g.ActiveCellFont());
  p.FixedFont = FontLook(*g.FixedFont());
  const TBalloonSettings& bl = *g.Balloon();
  p.Balloon = {bl.BackgroundColor, bl.TextColor, bl.Transparency};
  p.Bands = {g.Bands()->GetPrimaryColor(), g.Bands()->GetSecondaryColor(), g.Bands()->GetActive()};
  p.SortIndexColor = g.SortSettings()->IndexColor;
  p.FloatingFooterColor = g.FloatingFooter()->Color();
  const TControlLook& cl = *g.ControlLook();
  p.ControlLook = {cl.GetCheckSize(),      cl.GetColor(),         cl.GetCommentColor(),
                   cl.GetControlStyle(),   cl.FixedGradientFrom(), cl.FixedGradientTo(),
                   cl.GetRadioSize(),      cl.GetFlatButton(),     cl.GetProgressBorderColor(),
                   cl.GetProgressXP()};
  p.Look = g.Look();
  p.SearchFooterColor = g.SearchFooter()->GetColor();
  p.SearchFooterColorTo = g.SearchFooter()->GetColorTo();
  const TGrouping& gr = *g.Grouping();
  p.Grouping = {gr.HeaderColor,  gr.HeaderColorTo,  gr.HeaderTextColor,  gr.HeaderUnderline,
                gr.HeaderLineColor, gr.HeaderLineWidth, gr.SummaryColor, gr.SummaryColorTo,
                gr.SummaryTextColor, gr.SummaryLine, gr.SummaryLineColor, gr.SummaryLineWidth};
  p.GridLineColor = g.GridLineColor();
  p.GridFixedLineColor = g.GridFixedLineColor();
  const TBackGround& b = *g.BackGround();
  p.BackGround = {b.GetTop(), b.GetLeft(), b.GetDisplay(), b.GetCells(), b.GetColor(), b.GetColorTo()};
  return p;
}

// Through the setters, so that the grid repaints. The look goes first: it
// sets colours of its own (selection, active cell, gradients, grid lines),
// and taken in the file's order it would overwrite the file's values for
// them whenever the grid's look differed from the file's.
void SetGridLook(TZidAdorezErav& g, const TLookProps& p) {
  g.SetLook(static_cast<TGridLook>(p.Look));
  g.SetColor(p.Color);
  g.HintColor = p.HintColor;
  g.SetSelectionColor(p.SelectionColor);
  g.SetSelectionColorTo(p.SelectionColorTo);
  g.SetSelectionMirrorColor(p.SelectionMirrorColor);
  g.SetSelectionMirrorColorTo(p.SelectionMirrorColorTo);
  g.SetSelectionTextColor(p.SelectionTextColor);
  g.SetURLColor(p.URLColor);
  g.SetURLShow(p.URLShow);
  g.SetURLShowInText(p.URLShowInText);
  g.SetScrollColor(p.ScrollColor);
  g.SetActiveRowColor(p.ActiveRowColor);
  g.SetActiveRowShow(p.ActiveRowShow);
  g.SetActiveCellShow(p.ActiveCellShow);
  SetFontLook(*g.Font(), p.Font);
  g.SetActiveCellColor(p.ActiveCellColor);
  g.SetActiveCellColorTo(p.ActiveCellColorTo);
  SetFontLook(*g.ActiveCellFont(), p.ActiveCellFont);
  SetFontLook(*g.FixedFont(), p.FixedFont);
  // Stored as they are: the colours reach the balloon as it next shows, the
  // transparency when its tooltip is next made.
  TBalloonSettings& bl = *g.Balloon();
  bl.BackgroundColor = p.Balloon.BackgroundColor;
  bl.TextColor = p.Balloon.TextColor;
  bl.Transparency = static_cast<unsigned char>(p.Balloon.Transparency);
  g.Bands()->SetPrimaryColor(p.Bands.PrimaryColor);
  g.Bands()->SetSecondaryColor(p.Bands.SecondaryColor);
  g.Bands()->SetActive(p.Bands.Active);
  g.SortSettings()->IndexColor = p.SortIndexColor;
  g.FloatingFooter()->SetColor(p.FloatingFooterColor);
  TControlLook& cl = *g.ControlLook();
  cl.SetCheckSize(p.ControlLook.CheckSize);
  cl.SetColor(p.ControlLook.Color);
  cl.SetCommentColor(p.ControlLook.CommentColor);
  cl.SetControlStyle(static_cast<TControlStyle>(p.ControlLook.ControlStyle));
  cl.SetFixedGradientFrom(p.ControlLook.FixedGradientFrom);
  cl.SetFixedGradientTo(p.ControlLook.FixedGradientTo);
  cl.SetRadioSize(p.ControlLook.RadioSize);
  cl.SetFlatButton(p.ControlLook.FlatButton);
  cl.SetProgressBorderColor(p.ControlLook.ProgressBorderColor);
  cl.SetProgressXP(p.ControlLook.ProgressXP);
  g.SearchFooter()->SetColor(p.SearchFooterColor);
  g.SearchFooter()->SetColorTo(p.SearchFooterColorTo);
  TGrouping& gr = *g.Grouping();
  gr.HeaderColor = p.Grouping.HeaderColor;
  gr.HeaderColorTo = p.Grouping.HeaderColorTo;
  gr.HeaderTextColor = p.Grouping.HeaderTextColor;
  gr.HeaderUnderline = p.Grouping.HeaderUnderline;
  gr.HeaderLineColor = p.Grouping.HeaderLineColor;
  gr.HeaderLineWidth = p.Grouping.HeaderLineWidth;
  gr.SummaryColor = p.Grouping.SummaryColor;
  gr.SummaryColorTo = p.Grouping.SummaryColorTo;
  gr.SummaryTextColor = p.Grouping.SummaryTextColor;
  gr.SummaryLine = p.Grouping.SummaryLine;
  gr.SummaryLineColor = p.Grouping.SummaryLineColor;
  gr.SummaryLineWidth = p.Grouping.SummaryLineWidth;
  g.SetGridLineColor(p.GridLineColor);
  g.SetGridFixedLineColor(p.GridFixedLineColor);
  TBackGround& b = *g.BackGround();
  b.SetTop(p.BackGround.Top);
  b.SetLeft(p.BackGround.Left);
  b.SetDisplay(static_cast<TBackGroundDisplay>(p.BackGround.Display));
  b.SetCells(static_cast<TBackGroundCells>(p.BackGround.Cells));
  b.SetColor(p.BackGround.Color);
  b.SetColorTo(p.BackGround.ColorTo);
}

}  // namespace

static_assert(glCustom == LookCustom);

void TZidAdorezErav::SaveVisualProps(const AnsiString& fileName) {
  const std::string text = WriteLookFile(GridLook(*this));
  try {
    WriteGridFile(fileName, text);
  } catch (const EFCreateError&) {
    throw Exception("Cannot Create " + fileName);
  }
}

void TZidAdorezErav::LoadVisualProps(const AnsiString& fileName) {
  AnsiString text;
  try {
    text = ReadGridFile(fileName, MaxLookFileBytes);
  } catch (const EFOpenError&) {
    throw Exception("Cannot open file " + fileName);
  }
  SetGridLook(*this, ReadLookFile(text, GridLook(*this)));
}

}  // namespace grid
