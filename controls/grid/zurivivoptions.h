// The grid's settings objects, one per concern. Plain fields only store; a
// setter exists where a change does something (repaint, notify, copy).
#pragma once
#include <functional>

#include "controls/dropdown/dropdownlooks.h"
#include "controls/grid/gridtypes.h"
#include "controls/grid/vizovalists.h"

namespace grid {

// The grid that owns these settings objects; its paint and timer code read TBackGround,
// TShowModified and TNavigation::AutoGotoIncremental directly through its own pointers to them.
class TZidAdorezErav;

using host::TBitmap;
using host::TFont;
using host::TNotifyEvent;
using host::TPersistent;

// Picks the store that Key and Section below refer to; a new TColumnSize starts with clRegistry.
enum TColumnSizeLocation { clRegistry, clIniFile };
// The set of rows that TColumnSize::Rows covers; the default is arAll.
enum TAutoSizeRows { arAll, arNormal, arFixed };

// Only Stretch goes through a setter, because setting it raises OnChange; every other member is a
// plain field that the owner reads as it stands.
class TColumnSize : public TPersistent {
public:
  TColumnSize() = default;
  void Assign(TPersistent* source) override;
  bool GetStretch() const { return FStretch; }
  void SetStretch(bool v);
  bool Save = false;
  AnsiString Key, Section;
  TColumnSizeLocation Location = clRegistry;
  // Starts at -1, below any column index, until the owner is given a column to stretch.
  int StretchColumn = -1;
  bool SynchWithGrid = false;
  bool SynchNormalCellsOnly = false;
  TAutoSizeRows Rows = arAll;
  TNotifyEvent OnChange;   // Stretch was set: the owner stretches StretchColumn
private:
  // Private so that every change goes through SetStretch and reaches OnChange.
  bool FStretch = false;
};

// The values of TNavigation::TabAdvanceDirection and of its own advance direction; both default to
// adLeftRight.
enum TAdvanceDirection { adLeftRight, adTopBottom };
enum TInsertPosition { pInsertBefore, pInsertAfter };
// The value of TNavigationData::ClipboardPasteAction; the default is paReplace.
enum TClipboardPasteAction { paReplace, paInsert };
enum THomeEndAction { heFirstLastColumn, heFirstLastRow };

// The plain navigation flags, kept in a base struct: one assignment of this struct copies every
// field at once and leaves the TPersistent part and TNavigation's private fields alone.
struct TNavigationData {
  // Every flag on this line starts false. AutoGotoIncremental also drives type-ahead expiry in
  // WMTimer: only while it is set does each grid timer tick count, and on the fourth counted tick
  // FTypeAheadText is cleared and the count goes back to 0.
  bool AllowInsertRow = false, AllowDeleteRow = false, AlwaysEdit = false, AdvanceOnEnter = false,
       AutoGotoWhenSorted = false, AutoGotoIncremental = false, AutoComboDropSize = false,
       AllowClipboardShortCuts = false, AllowSmartClipboard = false, AllowRTFClipboard = false,
       AllowFmtClipboard = false, AllowClipboardAlways = false, AdvanceAuto = false,
       AppendOnArrowDown = false, CursorWalkEditor = false, MoveRowOnSort = false,
       KeepScrollOnSort = false, MoveScrollOnly = false, ImproveMaskSel = false,
       KeepHorizScroll = false, LineFeedOnEnter = false, TabToNextAtEnd = false;
  // The flags on this line start true, unlike those above; moving a flag between the two lines
  // changes its default.
  bool AdvanceAutoEdit = true, AllowCtrlEnter = true, AllowClipboardRowGrow = true,
       AllowClipboardColGrow = true, EditSelectAll = true, CursorWalkAlwaysEdit = true,
       LeftRightRowSelect = true, CopyHTMLTagsToClipboard = true, SkipFixedCells = true;
  TAdvanceDirection TabAdvanceDirection = adLeftRight;
  TInsertPosition InsertPosition = pInsertBefore;
  TClipboardPasteAction ClipboardPasteAction = paReplace;
  THomeEndAction HomeEndKey = heFirstLastColumn;
};

// Only the advance direction and advance insert go through setters here; the fields inherited from
// TNavigationData have none.
class TNavigation : public TPersistent, public TNavigationData {
public:
  void Assign(TPersistent* source) override;
  TAdvanceDirection GetAdvanceDirection() const { return FAdvanceDirection; }
  void SetAdvanceDirection(TAdvanceDirection v);
  bool GetAdvanceInsert() const { return FAdvanceInsert; }
  void SetAdvanceInsert(bool v);
  TNotifyEvent OnChange;
private:
  // Kept apart from TNavigationData::TabAdvanceDirection, so the two can hold different values.
  TAdvanceDirection FAdvanceDirection = adLeftRight;
  bool FAdvanceInsert = false;
};

// The value of FixedRowsEdit and FixedColsEdit; both start at fceNone.
enum TGridFixedCellEdit { fceNone, fceDblClick, fceLeftClick, fceRightClick };
enum TWheelAction { waMoveSelection, waScroll };

// The plain mouse flags, set up like TNavigationData: a struct base that one assignment copies as
// a block.
struct TMouseActionsData {
  bool AllColumnSize = false, AllRowSize = false, AllSelect = false, CaretPositioning = false,
       CheckAllCheck = false, ColSelect = false, DirectComboClose = false, DirectComboDrop = false,
       DirectDateClose = false, DirectDateDrop = false, DirectEdit = false,
       DisjunctRowSelectNoCtrl = false, MoveRowOnNodeClick = false, NoAutoRangeScroll = false,
       NodeAllExpandContract = false, NoScrollOnPartialRow = false, PreciseCheckBoxCheck = false,
       RangeSelectAndEdit = false, RowSelect = false, RowSelectPersistent = false,
       SelectOnRightClick = false, SizeFixedCol = false, SizeFixedRow = false;
  // The only two mouse flags that start true.
  bool AutoSizeColOnDblClick = true, PreciseNodeClick = true;
  TGridFixedCellEdit FixedRowsEdit = fceNone, FixedColsEdit = fceNone;
  // Starts at 0; nothing in this struct bounds it.
  int WheelIncrement = 0;
};

// The five selection and editing flags and the wheel action are private and have setters, so a
// change can raise OnChange or OnEditOnDblClickOnly; the data fields are plain.
class TMouseActions : public TPersistent, public TMouseActionsData {
public:
  // The owner is required, and is kept in FOwner.
  explicit TMouseActions(host::TComponent* owner);
  void Assign(TPersistent* source) override;
  bool GetHotmailRowSelect() const { return FHotmailRowSelect; }
  void SetHotmailRowSelect(bool v);
  bool GetEditOnDblClickOnly() const { return FEditOnDblClickOnly; }
  void SetEditOnDblClickOnly(bool v);
  bool GetDisjunctRowSelect() const { return FDisjunctRowSelect; }
  void SetDisjunctRowSelect(bool v);
  bool GetDisjunctColSelect() const { return FDisjunctColSelect; }
  void SetDisjunctColSelect(bool v);
  bool GetDisjunctCellSelect() const { return FDisjunctCellSelect; }
  void SetDisjunctCellSelect(bool v);
  TWheelAction GetWheelAction() const { return FWheelAction; }
  void SetWheelAction(TWheelAction v);
  // A setting the grid shows (hot-tracked rows, the wheel action) changed.
  TNotifyEvent OnChange;
  // Editing on a double click only was switched on: editing on a single
  // click must go from the owner's options.
  TNotifyEvent OnEditOnDblClickOnly;
private:
  host::TComponent* FOwner;   // only its design state is read
  // All five start false.
  bool FHotmailRowSelect = false, FEditOnDblClickOnly = false, FDisjunctRowSelect = false,
       FDisjunctColSelect = false, FDisjunctCellSelect = false;
  // Starts at waMoveSelection; the other value is waScroll.
  TWheelAction FWheelAction = waMoveSelection;
};

// Does not override Assign, so copying one into another goes by the host's TPersistent::Assign.
class TSizeWhileTyping : public TPersistent {
public:
  bool Height = false, Width = false;
};

// The values of TCellNode's node type, which starts at cnXP.
enum TNodeType { cnFlat, cn3D, cnGlyph, cnLeaf, cnXP };

// The look of tree nodes. The node type, indent, tree visibility, tree colour and both glyphs go
// through setters; Color, NodeColor and ExpandOne are plain fields with no notification.
class TCellNode : public TPersistent {
public:
  TCellNode();
  ~TCellNode() override;
  void Assign(TPersistent* source) override;
  TNodeType GetNodeType() const { return FNodeType; }
  void SetNodeType(TNodeType v);
  int GetNodeIndent() const { return FNodeIndent; }
  void SetNodeIndent(int v);
  bool GetShowTree() const { return FShowTree; }
  void SetShowTree(bool v);
  bool GetShowTreeFull() const { return FShowTreeFull; }
  void SetShowTreeFull(bool v);
  TColor GetTreeColor() const { return FTreeColor; }
  void SetTreeColor(TColor v);
  TBitmap* ExpandGlyph() const { return FExpandGlyph; }
  void SetExpandGlyph(TBitmap* b);
  TBitmap* ContractGlyph() const { return FContractGlyph; }
  void SetContractGlyph(TBitmap* b);
  TColor Color = host::clSilver;
  TColor NodeColor = host::clBlack;
  bool ExpandOne = false;
  TNotifyEvent OnChange;   // the tree's look changed
private:
  // Private, so only the class's own members can call it.
  void Repaint();
  TNodeType FNodeType = cnXP;
  // Starts at 12.
  int FNodeIndent = 12;
  bool FShowTree = true, FShowTreeFull = true;
  TColor FTreeColor = host::clGray;
  // Held as raw pointers and changed only through SetExpandGlyph and SetContractGlyph; the class
  // declares a destructor.
  TBitmap* FExpandGlyph;
  TBitmap* FContractGlyph;
};

// Plain HTML export options in a struct base; Width starts at 100 and BorderSize at 1, the other
// numbers at 0.
struct THTMLSettingsData {
  bool AutoPreview = false, ConvertSpecialChars = false, NonBreakingText = false, XHTML = false;
  bool SaveColor = true, SaveFonts = true, ExportImages = true;
  int BorderSize = 1, CellSpacing = 0, CellPadding = 0, Width = 100;
  AnsiString FooterFile, HeaderFile, PrefixTag, SuffixTag, Summary, TableStyle;
};

class THTMLSettings : public TPersistent, public THTMLSettingsData {
public:
  // The column-width list is created here and deleted in the destructor, so each THTMLSettings
  // owns exactly one list.
  THTMLSettings() : FColWidths(new TIntList(0, 0)) {}
  ~THTMLSettings() override { delete FColWidths; }
  void Assign(TPersistent* source) override;
  // Hands out the owned list itself: callers fill it in place and must not delete it.
  TIntList* ColWidths() const { return FColWidths; }
private:
  TIntList* FColWidths;
};

// Where each of Time, Date, PageNr and Title goes on the page; every one starts at ppNone.
enum TPrintPosition { ppNone, ppTopLeft, ppTopRight, ppTopCenter, ppBottomLeft, ppBottomRight, ppBottomCenter };
enum TPrintBorders { pbNoborder, pbSingle, pbDouble, pbVertical, pbHorizontal, pbAround, pbAroundVertical,
                     pbAroundHorizontal, pbCustom };
enum TPrinterOrientation { poPortrait, poLandscape };
enum TFitToPage { fpNever, fpGrow, fpShrink, fpAlways, fpCustom };

// Plain print options in a struct base. DateFormat is a format string; PageNumSep starts as "/".
struct TPrintSettingsData {
  TPrintPosition Time = ppNone, Date = ppNone, PageNr = ppNone, Title = ppNone;
  AnsiString DateFormat = "dd/mm/yyyy", PageNumSep = "/";
  AnsiString TitleText, PagePrefix, PageSuffix, JobName;
  TPrintBorders Borders = pbSingle;
  host::TPenStyle BorderStyle = host::psSolid;
  TColor BorderColor = host::clBlack;
  // Both start true; the flags on the next line start false.
  bool Centered = true, UseDisplayFont = true;
  bool RepeatFixedRows = false, RepeatFixedCols = false, UseFixedHeight = false, UseFixedWidth = false,
       NoAutoSize = false, NoAutoSizeRow = false, PrintGraphics = false, UseDefaultOrientation = false;
  int FooterSize = 0, HeaderSize = 0, LeftSize = 0, RightSize = 0, ColumnSpacing = 0, RowSpacing = 0,
      TitleSpacing = 0, PageNumberOffset = 0, MaxPagesOffset = 0, FixedWidth = 0, FixedHeight = 0;
  TPrinterOrientation Orientation = poPortrait;
  TFitToPage FitToPage = fpNever;
};

// Owns four fonts and the title lines, reached through the getters below; the plain options come
// from TPrintSettingsData.
class TPrintSettings : public TPersistent, public TPrintSettingsData {
public:
  TPrintSettings();
  ~TPrintSettings() override;
  // A source of another class raises the host's invalid-cast error.
  void Assign(TPersistent* source) override;
  TFont* Font() const { return FFont; }
  TFont* FixedFont() const { return FFixedFont; }
  TFont* HeaderFont() const { return FHeaderFont; }
  TFont* FooterFont() const { return FFooterFont; }
  host::TStringList* TitleLines() const { return FTitleLines; }
private:
  // Declared together; each is handed out by its own getter and is never replaced through this
  // class.
  TFont *FFont, *FFixedFont, *FHeaderFont, *FFooterFont;
  host::TStringList* FTitleLines;
};

// bdTile repeats the picture. In PaintBackground and DrawGridCell the two gradient values paint a
// gradient only while ColorTo is not clNone; with a picture, PaintBackground shows it fixed rather
// than tiled for these, and a cell with a picture gets the gradient painted over it.
enum TBackGroundDisplay { bdTile, bdFixed, bdGradientHorz, bdGradientVert };
// Which cells DrawGridCell paints the background into: bcNormal only non-fixed cells, bcFixed only
// fixed ones, bcAll both. Outside the cells, a tiled picture is drawn unless the value is bcFixed,
// with bcNormal aligning the tiles to the first visible cell plus XYOffset and bcAll to the client
// origin.
enum TBackGroundCells { bcNormal, bcFixed, bcAll };

// Keeps the host's Assign: one background cannot be assigned to another.
class TBackGround : public TPersistent {
public:
  TBackGround();
  ~TBackGround() override;
  int GetTop() const { return FTop; }
  void SetTop(int v);
  int GetLeft() const { return FLeft; }
  void SetLeft(int v);
  TBackGroundDisplay GetDisplay() const { return FDisplay; }
  void SetDisplay(TBackGroundDisplay v);
  TBackGroundCells GetCells() const { return FCells; }
  void SetCells(TBackGroundCells v);
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* b);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor c);
  TColor GetColorTo() const { return FColorTo; }
  void SetColorTo(TColor c);
  // Paint calls PaintBackground when this is true or when ColorTo is not clNone.
  bool HasPicture() const;
  TNotifyEvent OnChange;
private:
  // Private, so only the class's own members can call it.
  void Changed();
  int FTop = 0, FLeft = 0;
  TBackGroundDisplay FDisplay = bdTile;
  TBackGroundCells FCells = bcNormal;
  TBitmap* FBitmap;
  // ColorTo does not start at clNone, so Paint calls PaintBackground every time; with the default
  // bdTile and no picture, PaintBackground returns at its second check and draws nothing.
  TColor FColor = host::clWindow, FColorTo = host::clBtnFace;
};

// Row bands; only Print is a plain field, the others go through setters.
class TBands : public TPersistent {
public:
  TBands() = default;
  void Assign(TPersistent* source) override;
  bool GetActive() const { return FActive; }
  void SetActive(bool v);
  TColor GetPrimaryColor() const { return FPrimaryColor; }
  void SetPrimaryColor(TColor c);
  int GetPrimaryLength() const { return FPrimaryLength; }
  void SetPrimaryLength(int v);
  TColor GetSecondaryColor() const { return FSecondaryColor; }
  void SetSecondaryColor(TColor c);
  int GetSecondaryLength() const { return FSecondaryLength; }
  void SetSecondaryLength(int v);
  // Has no setter; it starts at 2, the two default lengths of 1 added.
  int TotalLength() const { return FTotalLength; }
  bool Print = false;
  TNotifyEvent OnChange;   // the bands show differently
private:
  void Changed();
  bool FActive = false;
  TColor FPrimaryColor = host::clInfoBk, FSecondaryColor = host::clWindow;
  int FPrimaryLength = 1, FSecondaryLength = 1, FTotalLength = 2;
};

// The values of TControlLook's control style, which starts at csTheme.
enum TControlStyle { csClassic, csFlat, csWinXP, csCalvorn, csQOR, csGlyph, csTheme };

// Roles of the fourteen fixed-cell gradient colours, in their order.
enum TFixedGradientRole {
  // These values index FFixed directly, so their order is the order of the stored colours.
  fgFrom, fgTo, fgMirrorFrom, fgMirrorTo, fgHoverFrom, fgHoverTo, fgHoverMirrorFrom, fgHoverMirrorTo,
  // fgCount must stay last: it sizes FFixed, and any role after it would index past the array.
  fgHoverBorder, fgDownFrom, fgDownTo, fgDownMirrorFrom, fgDownMirrorTo, fgDownBorder, fgCount
};

// The look of the in-cell controls. Each inline setter stores its value and calls Changed even
// when the value is the same. Every named fixed-gradient accessor goes through GetFixedGradient or
// SetFixedGradient, so the rule that raises OnFixedGradientChange stays in one place.
class TControlLook : public TPersistent {
public:
  // owner: what the drop-down header and footer looks belong to.
  explicit TControlLook(TPersistent* owner);
  ~TControlLook() override;
  void Assign(TPersistent* source) override;
  int GetCheckSize() const { return FCheckSize; }
  // Like the other inline setters below, this has no check for an unchanged value.
  void SetCheckSize(int v) { FCheckSize = v; Changed(); }
  int GetRadioSize() const { return FRadioSize; }
  void SetRadioSize(int v) { FRadioSize = v; Changed(); }
  TControlStyle GetControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle v) { FControlStyle = v; Changed(); }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor v) { FColor = v; Changed(); }
  TColor GetCommentColor() const { return FCommentColor; }
  void SetCommentColor(TColor v) { FCommentColor = v; Changed(); }
  bool GetFlatButton() const { return FFlatButton; }
  void SetFlatButton(bool v) { FFlatButton = v; Changed(); }
  bool GetNoDisabledCheckRadioLook() const { return FNoDisabledCheckRadioLook; }
  void SetNoDisabledCheckRadioLook(bool v) { FNoDisabledCheckRadioLook = v; Changed(); }
  bool GetNoDisabledButtonLook() const { return FNoDisabledButtonLook; }
  void SetNoDisabledButtonLook(bool v) { FNoDisabledButtonLook = v; Changed(); }
  TColor GetProgressBorderColor() const { return FProgressBorderColor; }
  void SetProgressBorderColor(TColor v) { FProgressBorderColor = v; Changed(); }
  int GetProgressMarginX() const { return FProgressMarginX; }
  void SetProgressMarginX(int v) { FProgressMarginX = v; Changed(); }
  int GetProgressMarginY() const { return FProgressMarginY; }
  void SetProgressMarginY(int v) { FProgressMarginY = v; Changed(); }
  bool GetProgressXP() const { return FProgressXP; }
  void SetProgressXP(bool v) { FProgressXP = v; Changed(); }
  bool GetDropDownAlwaysVisible() const { return FDropDownAlwaysVisible; }
  void SetDropDownAlwaysVisible(bool v) { FDropDownAlwaysVisible = v; Changed(); }
  bool GetSpinButtonsAlwaysVisible() const { return FSpinButtonsAlwaysVisible; }
  void SetSpinButtonsAlwaysVisible(bool v) { FSpinButtonsAlwaysVisible = v; Changed(); }
  // i must be 0 to 3, since FGlyphs has four slots and the index is not checked; the named glyph
  // accessors below use 0 to 3 in the listed order.
  TBitmap* Glyph(int i) const { return FGlyphs[i]; }   // checked, unchecked, radio on, radio off
  void SetGlyph(int i, TBitmap* b);
  // role must be below fgCount.
  TColor GetFixedGradient(TFixedGradientRole role) const { return FFixed[role]; }
  void SetFixedGradient(TFixedGradientRole role, TColor c);
  // The fixed-cell gradient colours and the control glyphs by name.
  TColor FixedGradientFrom() const { return FFixed[fgFrom]; }
  void SetFixedGradientFrom(TColor c) { SetFixedGradient(fgFrom, c); }
  TColor FixedGradientTo() const { return FFixed[fgTo]; }
  void SetFixedGradientTo(TColor c) { SetFixedGradient(fgTo, c); }
  TColor FixedGradientMirrorFrom() const { return FFixed[fgMirrorFrom]; }
  void SetFixedGradientMirrorFrom(TColor c) { SetFixedGradient(fgMirrorFrom, c); }
  TColor FixedGradientMirrorTo() const { return FFixed[fgMirrorTo]; }
  void SetFixedGradientMirrorTo(TColor c) { SetFixedGradient(fgMirrorTo, c); }
  TColor FixedGradientHoverFrom() const { return FFixed[fgHoverFrom]; }
  void SetFixedGradientHoverFrom(TColor c) { SetFixedGradient(fgHoverFrom, c); }
  TColor FixedGradientHoverTo() const { return FFixed[fgHoverTo]; }
  void SetFixedGradientHoverTo(TColor c) { SetFixedGradient(fgHoverTo, c); }
  TColor FixedGradientHoverMirrorFrom() const { return FFixed[fgHoverMirrorFrom]; }
  void SetFixedGradientHoverMirrorFrom(TColor c) { SetFixedGradient(fgHoverMirrorFrom, c); }
  TColor FixedGradientHoverMirrorTo() const { return FFixed[fgHoverMirrorTo]; }
  void SetFixedGradientHoverMirrorTo(TColor c) { SetFixedGradient(fgHoverMirrorTo, c); }
  TColor FixedGradientHoverBorder() const { return FFixed[fgHoverBorder]; }
  void SetFixedGradientHoverBorder(TColor c) { SetFixedGradient(fgHoverBorder, c); }
  TColor FixedGradientDownFrom() const { return FFixed[fgDownFrom]; }
  void SetFixedGradientDownFrom(TColor c) { SetFixedGradient(fgDownFrom, c); }
  TColor FixedGradientDownTo() const { return FFixed[fgDownTo]; }
  void SetFixedGradientDownTo(TColor c) { SetFixedGradient(fgDownTo, c); }
  TColor FixedGradientDownMirrorFrom() const { return FFixed[fgDownMirrorFrom]; }
  void SetFixedGradientDownMirrorFrom(TColor c) { SetFixedGradient(fgDownMirrorFrom, c); }
  TColor FixedGradientDownMirrorTo() const { return FFixed[fgDownMirrorTo]; }
  void SetFixedGradientDownMirrorTo(TColor c) { SetFixedGradient(fgDownMirrorTo, c); }
  TColor FixedGradientDownBorder() const { return FFixed[fgDownBorder]; }
  void SetFixedGradientDownBorder(TColor c) { SetFixedGradient(fgDownBorder, c); }
  // Slot 0, matching the order given for Glyph.
  TBitmap* CheckedGlyph() const { return FGlyphs[0]; }
  void SetCheckedGlyph(TBitmap* b) { SetGlyph(0, b); }
  TBitmap* UnCheckedGlyph() const { return FGlyphs[1]; }
  void SetUnCheckedGlyph(TBitmap* b) { SetGlyph(1, b); }
  TBitmap* RadioOnGlyph() const { return FGlyphs[2]; }
  void SetRadioOnGlyph(TBitmap* b) { SetGlyph(2, b); }
  TBitmap* RadioOffGlyph() const { return FGlyphs[3]; }
  void SetRadioOffGlyph(TBitmap* b) { SetGlyph(3, b); }
  dropdown::THeaderAppearance* DropDownHeader() const { return FHeader; }
  // Copies v into the owned FHeader through Assign instead of swapping the pointer, so a pointer
  // taken earlier from DropDownHeader stays the live object; SetDropDownFooter does the same for
  // FFooter.
  void SetDropDownHeader(dropdown::THeaderAppearance* v) { FHeader->Assign(v); }
  dropdown::TFooterAppearance* DropDownFooter() const { return FFooter; }
  void SetDropDownFooter(dropdown::TFooterAppearance* v) { FFooter->Assign(v); }
  // Plain fields: setting them calls neither Changed nor OnChange.
  bool CheckAlwaysActive = false, RadioAlwaysActive = false, FixedDropDownButton = false;
  TNotifyEvent OnChange;
  // A fixed-cell gradient colour was set (never for clNone): the owner
  // takes it over.
  std::function<void(host::TObject* sender, TFixedGradientRole role, TColor c)> OnFixedGradientChange;
private:
  void Changed();
  // Check boxes start at 15 and radio buttons at 10.
  int FCheckSize = 15, FRadioSize = 10;
  TControlStyle FControlStyle = csTheme;
  TColor FColor = host::clBlack, FCommentColor = host::clRed;
  bool FFlatButton = false, FNoDisabledCheckRadioLook = false, FNoDisabledButtonLook = false;
  TColor FProgressBorderColor = host::clGray;
  int FProgressMarginX = 2, FProgressMarginY = 2;
  bool FProgressXP = false, FDropDownAlwaysVisible = false, FSpinButtonsAlwaysVisible = false;
  TBitmap* FGlyphs[4];
  // One colour per TFixedGradientRole; no initializer is given here.
  TColor FFixed[fgCount];
  dropdown::THeaderAppearance* FHeader;
  dropdown::TFooterAppearance* FFooter;
};

// Every colour on this line starts as clNone; the line colours start blue and the line widths at
// 2.
struct TGroupingData {
  TColor HeaderColor = host::clNone, HeaderColorTo = host::clNone, HeaderTextColor = host::clNone,
         SummaryColor = host::clNone, SummaryColorTo = host::clNone, SummaryTextColor = host::clNone;
  TColor HeaderLineColor = host::clBlue, SummaryLineColor = host::clBlue;
  int HeaderLineWidth = 2, SummaryLineWidth = 2;
  bool HeaderUnderline = false, SummaryLine = false, MergeHeader = false, MergeSummary = false,
       Summary = false, ShowGroupCount = false, AutoSelectGroup = false;
  AnsiString GroupCountFormat;
};

// Only adds Assign to the plain fields of TGroupingData.
class TGrouping : public TPersistent, public TGroupingData {
public:
  void Assign(TPersistent* source) override;
};

// DrawGridCell reads this: when Enabled is true, column 0 of each row marked in the grid's
// modified-rows list gets a strip 4 pixels wide against the cell's right edge, in this colour.
// With r.Right at 80, the strip covers x 76 to 80.
class TShowModified : public TPersistent {
public:
  void Assign(TPersistent* source) override;
  TColor GetColor() const { return FColor; }
  void SetColor(TColor c);
  // A plain field; only the colour has a setter.
  bool Enabled = false;
  TNotifyEvent OnChange;
private:
  TColor FColor = host::clYellow;
};

// Starts at 1000 for the first delay and 250 for the repeat.
class TDragScrollDelays : public TPersistent {
public:
  void Assign(TPersistent* source) override;
  int InitialDelay = 1000, RepeatDelay = 250;
};

// Each margin starts at 50.
class TDragScrollMargins : public TPersistent {
public:
  void Assign(TPersistent* source) override;
  int TopMargin = 50, BottomMargin = 50, LeftMargin = 50, RightMargin = 50;
};

// Owns its delays and margins objects, created in the constructor; Delays and Margins hand out
// those pointers without passing ownership.
class TDragScrollOptions : public TPersistent {
public:
  TDragScrollOptions() : FDelays(new TDragScrollDelays), FMargins(new TDragScrollMargins) {}
  ~TDragScrollOptions() override;
  void Assign(TPersistent* source) override;
  TDragScrollDelays* Delays() const { return FDelays; }
  TDragScrollMargins* Margins() const { return FMargins; }
  bool Active = false;
private:
  TDragScrollDelays* FDelays;
  TDragScrollMargins* FMargins;
};

// The value of the progress style, which starts at psXP.
enum TProgressStyle { psXP, psClassic };

class TGridProgressAppearance : public TPersistent {
public:
  // Every property as one value per role, so the setters share one rule:
  // nothing on no change, else store and notify.
  enum TColorRole {
    pcCompleteColor, pcCompleteFontColor, pcUnCompleteColor, pcUnCompleteFontColor, pcLevel0Color,
    pcLevel0ColorTo, pcLevel1Color, pcLevel1ColorTo, pcLevel2Color, pcLevel2ColorTo, pcLevel3Color,
    pcLevel3ColorTo, pcBorderColor, pcColorCount
  };
  // piIntCount sizes FInts, so it must stay last.
  enum TIntRole { piLevel1Perc, piLevel2Perc, piSteps, piIntCount };
  // pbBoolCount sizes FBools, so it must stay last.
  enum TBoolRole { pbShowBorder, pbStacked, pbShowPercentage, pbCompletionSmooth, pbShowGradient, pbBoolCount };
  // FColors, FInts and FBools have no initializers here, so their starting values come only from
  // this constructor.
  TGridProgressAppearance();
  void Assign(TPersistent* source) override;
  // r must be below pcColorCount; the same holds for GetInt with piIntCount and GetBool with
  // pbBoolCount.
  TColor GetColor(TColorRole r) const { return FColors[r]; }
  void SetColor(TColorRole r, TColor c);
  int GetInt(TIntRole r) const { return FInts[r]; }
  void SetInt(TIntRole r, int v);
  bool GetBool(TBoolRole r) const { return FBools[r]; }
  void SetBool(TBoolRole r, bool v);
  TProgressStyle GetStyle() const { return FStyle; }
  void SetStyle(TProgressStyle s);
  // The published properties by name, over the role accessors.
  TColor GetCompleteColor() const { return GetColor(pcCompleteColor); }
  void SetCompleteColor(TColor c) { SetColor(pcCompleteColor, c); }
  TColor GetCompleteFontColor() const { return GetColor(pcCompleteFontColor); }
  void SetCompleteFontColor(TColor c) { SetColor(pcCompleteFontColor, c); }
  TColor GetUnCompleteColor() const { return GetColor(pcUnCompleteColor); }
  void SetUnCompleteColor(TColor c) { SetColor(pcUnCompleteColor, c); }
  TColor GetUnCompleteFontColor() const { return GetColor(pcUnCompleteFontColor); }
  void SetUnCompleteFontColor(TColor c) { SetColor(pcUnCompleteFontColor, c); }
  TColor GetLevel0Color() const { return GetColor(pcLevel0Color); }
  void SetLevel0Color(TColor c) { SetColor(pcLevel0Color, c); }
  TColor GetLevel0ColorTo() const { return GetColor(pcLevel0ColorTo); }
  void SetLevel0ColorTo(TColor c) { SetColor(pcLevel0ColorTo, c); }
  TColor GetLevel1Color() const { return GetColor(pcLevel1Color); }
  void SetLevel1Color(TColor c) { SetColor(pcLevel1Color, c); }
  TColor GetLevel1ColorTo() const { return GetColor(pcLevel1ColorTo); }
  void SetLevel1ColorTo(TColor c) { SetColor(pcLevel1ColorTo, c); }
  TColor GetLevel2Color() const { return GetColor(pcLevel2Color); }
  void SetLevel2Color(TColor c) { SetColor(pcLevel2Color, c); }
  TColor GetLevel2ColorTo() const { return GetColor(pcLevel2ColorTo); }
  void SetLevel2ColorTo(TColor c) { SetColor(pcLevel2ColorTo, c); }
  TColor GetLevel3Color() const { return GetColor(pcLevel3Color); }
  void SetLevel3Color(TColor c) { SetColor(pcLevel3Color, c); }
  TColor GetLevel3ColorTo() const { return GetColor(pcLevel3ColorTo); }
  void SetLevel3ColorTo(TColor c) { SetColor(pcLevel3ColorTo, c); }
  TColor GetBorderColor() const { return GetColor(pcBorderColor); }
  void SetBorderColor(TColor c) { SetColor(pcBorderColor, c); }
  int GetLevel1Perc() const { return GetInt(piLevel1Perc); }
  void SetLevel1Perc(int v) { SetInt(piLevel1Perc, v); }
  int GetLevel2Perc() const { return GetInt(piLevel2Perc); }
  void SetLevel2Perc(int v) { SetInt(piLevel2Perc, v); }
  int GetSteps() const { return GetInt(piSteps); }
  void SetSteps(int v) { SetInt(piSteps, v); }
  bool GetShowBorder() const { return GetBool(pbShowBorder); }
  void SetShowBorder(bool v) { SetBool(pbShowBorder, v); }
  bool GetStacked() const { return GetBool(pbStacked); }
  void SetStacked(bool v) { SetBool(pbStacked, v); }
  bool GetShowPercentage() const { return GetBool(pbShowPercentage); }
  void SetShowPercentage(bool v) { SetBool(pbShowPercentage, v); }
  bool GetCompletionSmooth() const { return GetBool(pbCompletionSmooth); }
  void SetCompletionSmooth(bool v) { SetBool(pbCompletionSmooth, v); }
  bool GetShowGradient() const { return GetBool(pbShowGradient); }
  void SetShowGradient(bool v) { SetBool(pbShowGradient, v); }
  TNotifyEvent OnChange;
private:
  // Raises OnChange only when a handler is assigned, passing this object as the sender.
  void Changed() { if (OnChange) OnChange(this); }
  // Sized by the last enumerator of each role, so adding a role before that enumerator grows the
  // array with it.
  TColor FColors[pcColorCount];
  int FInts[piIntCount];
  bool FBools[pbBoolCount];
  TProgressStyle FStyle = psXP;
};

enum TScrollBarAlways { saNone, saVert, saHorz, saBoth };

}  // namespace grid
