// Look resolution (the colours, font, alignment and wrapping a cell is
// painted with), the grid-wide looks and colour styles, theme adaptation and
// the sort indicator.
#include <algorithm>

#include "controls/common/celldraw.h"
#include "controls/common/texttype.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Mask.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

// ---- look resolution ---------------------------------------------------------------------------------------

void TZidAdorezErav::GetVisualProperties(int aCol, int aRow, TGridDrawState& state, bool print, bool select,
                                         bool remap, TBrush* aBrush, TColor& aColorTo, TColor& aMirrorColor,
                                         TColor& aMirrorColorTo, TFont* aFont, TAlignment& hAlign,
                                         TVAlignment& vAlign, bool& wordWrap,
                                         TCellGradientDirection& gradientDirection) {
  const bool fixedByCount = aCol < FixedCols() || aRow < FixedRows();
  const bool useDisplay = FPrintSettings->UseDisplayFont;
  // 1. The font.
  if (print && !useDisplay) aFont->Assign(fixedByCount ? FPrintSettings->FixedFont() : FPrintSettings->Font());
  else aFont->Assign(fixedByCount ? FFixedFont : Font());
  // 2. The real column of the data.
  const int rc = remap ? RemapCol(aCol) : aCol;
  int selRow = aRow;
  if (FMouseActions->GetDisjunctRowSelect() && FMouseActions->RowSelectPersistent) selRow = RemapRowInv(aRow);
  // 3. Reset.
  aBrush->SetColor(clNone);
  aColorTo = aMirrorColor = aMirrorColorTo = clNone;
  // 4. The cell's own look. A cell graphic makes it a control cell, whose
  //    property colour may be clNone and then takes the grid's default.
  bool ownColor = false, controlCell = false;
  TCellProperties* p = HasCellProps() ? Props(rc, aRow) : nullptr;
  if (p && useDisplay) {
    controlCell = p->FCellGraphic != nullptr;
    if (p->GetBrushColor() != clNone) {
      aBrush->SetColor(p->GetBrushColor());
      ownColor = true;
    }
    if (p->FontColor != clNone) aFont->SetColor(p->FontColor);
    if (p->FontStyle) aFont->SetStyle(p->FontStyle);
    if (p->FontSize > 0) aFont->SetSize(p->FontSize);
    if (!p->FontName.empty()) aFont->SetName(p->FontName);
    wordWrap = p->GetWordWrap();
    aColorTo = p->GetBrushColorTo();
    gradientDirection = p->GradientDirection;
  }
  // 5.
  if (state & gdSelected) gradientDirection = GradientVertical;
  // 6. Defaults: the grid colour, the bands, the fixed colour.
  const bool fixedRight = aCol >= ColCount() - FFixedRightCols, footer = aRow >= RowCount() - FFixedFooters;
  if (aBrush->GetColor() == clNone || (controlCell && !ownColor)) {
    aBrush->SetColor(Color());
    if (FBands->GetActive() && (!print || FBands->Print) && FBands->TotalLength() > 0 && aCol >= FixedCols() &&
        aCol < TotalColCount() - FFixedRightCols && aRow >= FixedRows() && aRow < RowCount() - FFixedFooters) {
      int k = (aRow - FixedRows()) % FBands->TotalLength();
      aBrush->SetColor(k < FBands->GetPrimaryLength() ? FBands->GetPrimaryColor() : FBands->GetSecondaryColor());
    }
    if (fixedByCount || fixedRight || footer) aBrush->SetColor(FixedColor());
  }
  // 7. Fixed cells on the screen, and the gradient looks' fixed colours.
  const bool fixed = IsFixed(aCol, aRow) || fixedByCount;
  if (fixed && !print && !ownColor) {
    aBrush->SetColor(FixedColor());
    aFont->Assign(FFixedFont);
    state |= gdFixed;
  }
  if (fixed && !ownColor && FLook >= glQOR && FLook != glCustom) {
    aBrush->SetColor(FGrad[fgFrom]);
    aColorTo = FGrad[fgTo];
    aMirrorColor = FGrad[fgMirrorFrom];
    aMirrorColorTo = FGrad[fgMirrorTo];
  }
  // 8. The gradient event, then the colour hooks.
  if (OnGetCellGradient) {
    TColor c = aBrush->GetColor();
    OnGetCellGradient(this, aRow, rc, c, aColorTo, aMirrorColor, aMirrorColorTo, gradientDirection);
    aBrush->SetColor(c);
  }
  if (print) GetCellPrintColor(rc, aRow, state, aBrush, aFont);
  else GetCellColor(rc, aRow, state, aBrush, aFont);
  // 9. The unselected colours, for a cell that loses the selection below.
  const TColor plainBrush = aBrush->GetColor(), plainFont = aFont->GetColor();
  // 10. Selection.
  if (!fixed && !print && select && ShowSelection()) {
    auto selected = [&] {
      aBrush->SetColor(SelectionColor);
      aColorTo = SelectionColorTo;
      aMirrorColor = SelectionMirrorColor;
      aMirrorColorTo = SelectionMirrorColorTo;
      if (SelectionTextColor != clNone) aFont->SetColor(SelectionTextColor);
    };
    const bool disjunctRows = FMouseActions->GetDisjunctRowSelect();
    if (disjunctRows && aCol >= FixedCols() && aRow >= FixedRows()) {
      if (FSelectedRows->HasValue(selRow)) {
        selected();
        state = gdSelected;
      } else {
        state &= ~TGridDrawState(gdSelected);
      }
    } else if (IsSelected(aCol, aRow) || (state & gdSelected)) {
      selected();
      state |= gdSelected;
    }
    if (FMouseActions->GetDisjunctCellSelect()) {
      if (FSelectedCells.Has(aCol, aRow)) {
        selected();
        state |= gdSelected;
      } else if (aCol == Col() && aRow == Row()) {
        state &= ~TGridDrawState(gdSelected);
        aBrush->SetColor(plainBrush);
        aFont->SetColor(plainFont);
        aColorTo = aMirrorColor = aMirrorColorTo = clNone;
      }
    }
  }
  // 11. Wrapping and alignment.
  if (!p) wordWrap = BaseWordWrap();
  GetCellAlignment(rc, aRow, hAlign, vAlign);
}

void TZidAdorezErav::GetCellColor(int aCol, int aRow, TGridDrawState state, TBrush* aBrush, TFont* aFont) {
  if (ActiveCellShow && ((FixedCols() > 0 && RemapColInv(aCol) == FixedCols() - 1 && aRow == Row()) ||
                         (FixedRows() > 0 && aRow == FixedRows() - 1 && RemapColInv(aCol) == Col()))) {
    aFont->Assign(FActiveCellFont);
    aBrush->SetColor(ActiveCellColor);
  }
  if (TCellProperties* p = HasCellProps() ? Props(aCol, aRow) : nullptr) {
    if (p->GetBrushColor() != clNone) aBrush->SetColor(p->GetBrushColor());
    if (p->FontColor != clNone) aFont->SetColor(p->FontColor);
    if (p->FontStyle) aFont->SetStyle(p->FontStyle);
    if (p->FontSize > 0) aFont->SetSize(p->FontSize);
    if (!p->FontName.empty()) aFont->SetName(p->FontName);
  }
  if (OnGetCellColor) OnGetCellColor(this, aRow, aCol, state, aBrush, aFont);
}

void TZidAdorezErav::GetCellPrintColor(int aCol, int aRow, TGridDrawState state, TBrush* aBrush, TFont* aFont) {
  if (OnGetCellPrintColor) OnGetCellPrintColor(this, aRow, aCol, state, aBrush, aFont);
}

void TZidAdorezErav::GetCellAlign(int aCol, int aRow, TAlignment& hAlign, TVAlignment& vAlign) {
  if (aCol == 0 && FMouseActions->GetHotmailRowSelect()) hAlign = taCenter;
  if (OnGetAlignment) OnGetAlignment(this, aRow, aCol, hAlign, vAlign);
}

void TZidAdorezErav::GetCellAlignment(int aCol, int aRow, TAlignment& hAlign, TVAlignment& vAlign) {
  vAlign = VAlignment;
  hAlign = taLeftJustify;
  if (AutoNumAlign) {
    // Formulas are not computed here, so their text never reads as a number.
    switch (common::IsType(Trim(GetCellEx(aCol, aRow)))) {
      case common::atNumeric:
      case common::atFloat:
      case common::atScientific: hAlign = taRightJustify; break;
      default: break;
    }
  } else if (TCellProperties* p = HasCellProps() ? Props(aCol, aRow) : nullptr) {
    hAlign = p->GetAlignment();
  }
  GetCellAlign(aCol, aRow, hAlign, vAlign);
}

AnsiString TZidAdorezErav::GetFormattedCell(int aCol, int aRow) {
  AnsiString s = GetCellEx(aCol, aRow);
  if (!OnGetFloatFormat) return s;
  common::TAutoType t = common::IsType(s);
  if (t != common::atNumeric && t != common::atFloat && t != common::atScientific) return s;
  bool isFloat = true;
  AnsiString fmt = FloatFormat;
  OnGetFloatFormat(this, aCol, aRow, isFloat, fmt);
  if (!isFloat) return s;
  // A format the user got wrong shows the cell as it stands instead of
  // breaking off the paint that asked for it.
  try {
    if (fmt.find('d') != AnsiString::npos) {
      TVarRec v(StrToInt(Trim(s)));
      return Format(fmt, &v, 1);
    }
    TVarRec v(StrToFloat(Trim(s)));
    return Format(fmt, &v, 1);
  } catch (const Exception&) {
    return s;
  }
}

// ---- rich-text cells ----------------------------------------------------------------------------------------

void TZidAdorezErav::CellToRich(int aCol, int aRow, TRodEredUrod* richEdit) {
  AnsiString s = GetCellEx(aCol, aRow);
  if (s.empty()) richEdit->Clear();
  else richEdit->LoadFromText(s);
}

AnsiString TZidAdorezErav::RichToString(TRodEredUrod* richEdit) { return richEdit->SaveToText(); }

void TZidAdorezErav::RTFPaint(int aCol, int aRow, TRect r, TCanvas* canvas) {
  if (ComponentState & csDesigning) return;
  CellToRich(aCol, aRow, &FRichEdit);
  PaintRich(canvas, FRichEdit.Lines, r, FRichEdit.WordWrap, true);
}

// ---- the sort indicator ---------------------------------------------------------------------------------

void TZidAdorezErav::DrawSortIndicator(TCanvas* canvas, int aCol, int x, int y) {
  TCanvasSaver saver(canvas);
  canvas->Pen->SetWidth(1);
  TSortSettings* ss = FSortSettings;
  auto glyph = [&](TBitmap* b, int gx, int gy) {
    b->SetTransparent(true);
    canvas->Draw(gx, gy, b);
  };
  if (ss->IndexShow) {
    // Each sort column shows its place in the sort order on a small marker.
    const int i = FSortIndexes->FindIndex(aCol);
    if (i < 0) return;
    canvas->Brush->SetColor(ss->IndexColor);
    canvas->Pen->SetColor(clBlack);
    const bool noGlyphs = ss->IndexUpGlyph()->Empty() || ss->IndexDownGlyph()->Empty();
    const bool descending = !FSortIndexes->GetSortDirections(i);
    if (descending) {
      if (noGlyphs) canvas->Polygon({TPoint{x - 7, y - 5}, TPoint{x + 7, y - 5}, TPoint{x, y + 8}});
      else glyph(ss->IndexUpGlyph(), x - 7, y - 7);
    } else {
      if (noGlyphs) canvas->Polygon({TPoint{x - 6, y + 8}, TPoint{x + 6, y + 8}, TPoint{x, y - 4}});
      else glyph(ss->IndexDownGlyph(), x - 7, y - 7);
    }
    canvas->Brush->SetStyle(bsClear);
    canvas->Font->SetColor(clBlack);
    canvas->Font->SetSize(6);
    canvas->TextOut(x - 2, descending ? y - 4 : y - 2, IntToStr(i + 1));
    return;
  }
  auto line = [&](TColor c, int x1, int y1, int x2, int y2) {
    canvas->Pen->SetColor(c);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  const bool noGlyphs = ss->UpGlyph()->Empty() || ss->DownGlyph()->Empty();
  if (ss->Direction == sdDescending) {
    if (!noGlyphs) {
      glyph(ss->DownGlyph(), x - 4, y - 4);
      return;
    }
    line(clWhite, x + 4, y - 4, x, y + 4);
    line(clGray, x, y + 4, x - 4, y - 4);
    line(clGray, x - 4, y - 4, x + 4, y - 4);
  } else {
    if (!noGlyphs) {
      glyph(ss->UpGlyph(), x - 4, y - 4);
      return;
    }
    line(clWhite, x - 4, y + 4, x + 4, y + 4);
    line(clWhite, x + 4, y + 4, x, y - 4);
    line(clGray, x, y - 4, x - 4, y + 4);
  }
}

// ---- looks -----------------------------------------------------------------------------------------------

void TZidAdorezErav::GetLookAsString(TGridLook look, AnsiString& text) {
  static const char* const Names[] = {"glStandard", "glSoft", "glClassic", "glQOR", "glXP",
                                      "glListView", "glVista", "glWin7", "glOffice2007"};
  if (look >= glStandard && look < glCustom) text = Names[look];
}

void TZidAdorezErav::GetLookAsFriendlyString(TGridLook look, AnsiString& text) {
  static const char* const Names[] = {"Standard", "Soft", "Classic", "QOR", "Windows XP",
                                      "ListView", "Windows Vista", "Windows 7", "Office2007"};
  if (look >= glStandard && look < glCustom) text = Names[look];
}

namespace {
void SetFixed(TControlLook* cl, TFixedGradientRole role, TColor c) { cl->SetFixedGradient(role, c); }
}  // namespace

void TZidAdorezErav::SetLook(TGridLook v) {
  if (v == FLook) return;
  FLook = v;
  if (v != glCustom) {
    for (TFixedGradientRole r : {fgFrom, fgTo, fgMirrorFrom, fgMirrorTo}) {
      SetFixed(FControlLook, r, clNone);
      FGrad[r] = clNone;
    }
  }
  switch (v) {
    case glVista:
      SetStyle(gsWindowsVista);
      FComponentStyle = gsWindowsVista;
      SetSelectionStyle(ssVista);
      break;
    case glWin7:
      SetStyle(gsWindows7);
      FComponentStyle = gsWindows7;
      SetSelectionStyle(ssWin7);
      break;
    case glOffice2007:
      SetStyle(gsOffice2007Luna);
      FComponentStyle = gsOffice2007Luna;
      SetSelectionStyle(ssOffice2007);
      break;
    case glCustom: break;
    default: {
      if (!(ComponentState & csDesigning)) SetEditorsStyle(common::tsWindowsXP);
      SetSelectionStyle(ssDefault);
      if (IsLoading()) break;
      const bool plain = v == glStandard || v == glSoft || v == glClassic;
      if (plain) {
        SetFixedColor(clBtnFace);
        SetFixed(FControlLook, fgFrom, clBtnFace);
        SetFixed(FControlLook, fgTo, clNone);
      } else {
        SetFixed(FControlLook, fgFrom, clWhite);
        SetFixed(FControlLook, fgTo, clBtnFace);
      }
      SetGridFixedLineColor(clGray);
      for (TFixedGradientRole r : {fgMirrorFrom, fgMirrorTo}) {
        SetFixed(FControlLook, r, clNone);
        FGrad[r] = clNone;
      }
      SetGridLineColor(clSilver);
      if (plain || v == glListView) {
        ActiveCellColor = clGray;
        ActiveCellColorTo = clNone;
        SelectionColor = clHighlight;
        SelectionTextColor = clHighlightText;
        FSearchFooter->SetColor(clBtnFace);
        FSearchFooter->SetColorTo(clBtnFace);
      } else {
        ActiveCellColor = 0xEACAB6;
        ActiveCellColorTo = clNone;
        SelectionColor = 0xEACAB6;
        SelectionColorTo = clNone;
        SelectionTextColor = clBlack;
        FSearchFooter->SetColor(FGrad[fgFrom]);
        FSearchFooter->SetColorTo(FGrad[fgTo]);
        SetFixed(FControlLook, fgFrom, clWhite);
        SetFixed(FControlLook, fgTo, v == glXP ? clBtnFace : clSilver);
        static constexpr TColor Hover[] = {0xCFD0D1, 0xBEC6C8, 0xBEC6C8, 0xABBCBF};
        static constexpr TColor Down[] = {0x868788, 0x737C7E, 0x737C7E, 0x627376};
        for (int i = 0; i < 4; ++i) {
          SetFixed(FControlLook, TFixedGradientRole(fgHoverFrom + i), Hover[i]);
          SetFixed(FControlLook, TFixedGradientRole(fgDownFrom + i), Down[i]);
        }
      }
      break;
    }
  }
  Invalidate();
  if (!IsLoading()) FloatFooterUpdate();
}

namespace {
struct TStyleColors {
  TGridLook Look;   // glCustom: none
  TColor Active, ActiveTo, From, To, MirrorFrom, MirrorTo, Line, FixedLine, Sel, SelText;
  bool KeepMirror;        // the mirror colours stay as they were
  bool ClearControlLook;  // ControlLook's From/To end as clNone
};
constexpr TColor N = clNone;
constexpr TColor Step1 = 0x7FFFFFFF;   // selection colours of step 1 stay
constexpr TStyleColors Styles[] = {
    {glXP, 0x94E6FB, 0x1595EE, 0xFCE1CB, 0xE0A57D, N, N, clSilver, clGray, Step1, Step1, false, false},
    {glXP, 0x94E6FB, 0x1595EE, 0xECE2E1, 0xB39698, N, N, clSilver, clGray, Step1, Step1, false, false},
    {glXP, 0x94E6FB, 0x1595EE, 0xCFF0EA, 0x8CC0B1, N, N, clSilver, clGray, Step1, Step1, false, false},
    {glXP, 0xD8D5D4, 0xD8D5D4, clWhite, 0xCCD4D8, N, N, clSilver, clGray, Step1, Step1, false, true},
    {glOffice2007, 0x9DD8F9, 0x5EC1F1, 0xFBF9F6, 0xE8DBD2, N, N, 0xF1EDEB, 0xD1BBA4, 0x5EC1F1, clBlack, false, false},
    {glOffice2007, 0x9DD8F9, 0x5EC1F1, 0xF7F7F7, 0xDEDEDE, N, N, 0xE5D7D0, clGray, 0x5EC1F1, clBlack, false, false},
    {glXP, clBtnFace, clBtnFace, clBtnFace, clBtnFace, N, N, clSilver, clGray, Step1, Step1, false, true},
    {glCustom, 0x94E6FB, 0x1595EE, clWhite, clBtnFace, N, N, clSilver, clGray, Step1, Step1, false, true},
    {glCustom, 0, 0, 0, 0, 0, 0, 0, 0, Step1, Step1, false, false},   // gsCustom
    {glOffice2007, 0x99CCFF, 0x699CFF, 0xF3F3F1, 0xCAC9C8, N, N, 0xE5D7D0, clGray, 0x95C7F5, clBlack, true, false},
    {glVista, 0xFDF8F1, 0xFCEFD5, clWhite, clWhite, 0xFAF8F7, 0xF4F2F1, 0xECECF0, 0xD4D2D1, 0xEACAB6, clBlack, false, true},
    {glWin7, 0xFCEBDC, 0xFCDBC1, 0xFDFCFA, 0xFAF0E6, 0xF4E6DC, 0xF7E9DD, 0xECECF0, 0xD4D2D1, 0xEACAB6, clBlack, false, true},
    {glStandard, 0, 0, 0, 0, 0, 0, 0, 0, Step1, Step1, false, false},   // gsTerminal
};
struct THoverDown {
  TColor C[10];   // hover from, to, mirror from, mirror to, border; down the same
  bool HoverBorderGridOnly;
};
constexpr THoverDown LunaHD{{0xE4E2DF, 0xDBD3CD, 0xDBD3CD, 0xD2C5BC, 0xB79F87, 0xE4C19D, 0xE4C19D, 0xE4C19D, 0xE4C19D, 0xE4C19D}, false};
constexpr THoverDown VistaHD{{0xFFF7E3, 0xFFF7E3, 0xFFEDBD, 0xFBE7B7, 0xE3C993, 0xF9E4BC, 0xF9E4BC, 0xF7D68D, 0xF5D18A, 0xAE904F}, false};
constexpr THoverDown Win7HD{{0xFEFBF8, 0xFAF2ED, 0xF4E4D7, 0xE8D2C1, 0xEEE8E3, 0xF1E8DD, 0xF1E4D8, 0xECDBCF, 0xEDDCCF, 0xD5BCAA}, true};
}  // namespace

void TZidAdorezErav::SetStyle(TZurIvivStyle style) {
  if (style < gsOffice2003Blue || style > gsTerminal) style = gsCustom;
  SelectionColor = clHighlight;
  SelectionTextColor = clHighlightText;
  SetSelectionStyle(ssDefault);
  FSortSettings->SetHeaderLookSilently(clNone, clNone, clNone, clNone);
  const TStyleColors& s = Styles[style];
  if (s.Look != glCustom) SetLook(s.Look);
  if (style != gsCustom && style != gsTerminal) {
    ActiveCellColor = s.Active;
    ActiveCellColorTo = s.ActiveTo;
    // Stored as given (system colours stay system colours); the control
    // look's properties receive the same values.
    FGrad[fgFrom] = s.From;
    FGrad[fgTo] = s.To;
    if (!s.KeepMirror) {
      FGrad[fgMirrorFrom] = s.MirrorFrom;
      FGrad[fgMirrorTo] = s.MirrorTo;
    }
    TColor keep[4] = {FGrad[fgFrom], FGrad[fgTo], FGrad[fgMirrorFrom], FGrad[fgMirrorTo]};
    for (int i = 0; i < 4; ++i) SetFixed(FControlLook, TFixedGradientRole(fgFrom + i), keep[i]);
    for (int i = 0; i < 4; ++i) FGrad[fgFrom + i] = keep[i];
    if (s.ClearControlLook) {
      SetFixed(FControlLook, fgFrom, clNone);
      SetFixed(FControlLook, fgTo, clNone);
    }
    SetGridLineColor(s.Line);
    SetGridFixedLineColor(s.FixedLine);
    // A style without its own selection colours keeps those of step 1, also
    // when the look it set on the way gave others.
    SelectionColor = s.Sel != Step1 ? s.Sel : clHighlight;
    SelectionTextColor = s.SelText != Step1 ? s.SelText : clHighlightText;
    const THoverDown* hd = style == gsOffice2007Luna ? &LunaHD
                         : style == gsWindowsVista   ? &VistaHD
                         : style == gsWindows7       ? &Win7HD
                                                     : nullptr;
    if (hd) {
      for (int i = 0; i < 10; ++i) {
        auto role = TFixedGradientRole(fgHoverFrom + i);
        FGrad[role] = hd->C[i];
        if (!(hd->HoverBorderGridOnly && role == fgHoverBorder)) SetFixed(FControlLook, role, hd->C[i]);
      }
    }
    if (style == gsOffice2007Luna && FLook == glOffice2007) SetSelectionStyle(ssOffice2007);
    if (style == gsWindowsVista || style == gsWindows7) {
      FSortSettings->SetHeaderColor(0xFCF9F2);
      FSortSettings->SetHeaderColorTo(0xFCF9F2);
      FSortSettings->SetHeaderMirrorColor(0xF9F1E1);
      FSortSettings->SetHeaderMirrorColorTo(0xF6ECD8);
      SetSelectionStyle(style == gsWindowsVista ? ssVista : ssWin7);
    }
    FSearchFooter->SetColor(FGrad[fgFrom]);
    FSearchFooter->SetColorTo(FGrad[fgMirrorTo]);
  }
  Invalidate();
}

void TZidAdorezErav::SetComponentStyle(common::TQORStyle style) {
  FComponentStyle = static_cast<TZurIvivStyle>(style);
  SetStyle(static_cast<TZurIvivStyle>(style));
  if (!(ComponentState & csDesigning)) SetEditorsStyle(style);
}

// The drop-down editors come with the interaction layer; until they exist
// there is nothing to pass the style on to.
void TZidAdorezErav::SetEditorsStyle(common::TQORStyle) {}

void TZidAdorezErav::SetTheme(TXPColorScheme scheme) {
  struct TScheme { TColor From, To, MirrorFrom, MirrorTo, Active, ActiveTo, Footer, FooterTo; };
  static constexpr TScheme Schemes[] = {
      {clWhite, clBtnFace, N, N, clWhite, 0xFFD9B3, clWhite, 0xFFD9B3},                 // xpNone
      {0xFCE1CB, 0xE0A57D, N, N, 0x94E6FB, 0x1595EE, 0xFCE1CB, 0xE0A57D},               // xpBlue
      {0xCFF0EA, 0x8CC0B1, N, N, 0x94E6FB, 0x1595EE, 0xCFF0EA, 0x8CC0B1},               // xpGreen
      {0xECE2E1, 0xB39698, N, N, 0x94E6FB, 0x1595EE, 0xECE2E1, 0xB39698},               // xpGray
      {clWhite, clWhite, 0xFAF8F7, 0xF4F2F1, 0x94E6FB, 0x1595EE, 0xECE2E1, 0xB39698},   // vistaAero
  };
  const TScheme& s = Schemes[scheme];
  FGrad[fgFrom] = s.From;
  FGrad[fgTo] = s.To;
  FGrad[fgMirrorFrom] = s.MirrorFrom;
  FGrad[fgMirrorTo] = s.MirrorTo;
  ActiveCellColor = s.Active;
  ActiveCellColorTo = s.ActiveTo;
  FSearchFooter->SetColor(s.Footer);
  FSearchFooter->SetColorTo(s.FooterTo);
  const TColor from = FGrad[fgFrom], to = FGrad[fgTo];
  SetFixed(FControlLook, fgFrom, scheme == xpNone ? clNone : from);
  SetFixed(FControlLook, fgTo, scheme == xpNone ? clNone : to);
  FGrad[fgFrom] = from;
  FGrad[fgTo] = to;
}

// No theme library here: only the Vista test decides.
TXPColorScheme TZidAdorezErav::ProbeXPTheme() const { return FIsVista ? vistaAero : xpNone; }

void TZidAdorezErav::ThemeAdapt() { SetTheme(ProbeXPTheme()); }

// ---- links, text inset, editor length ---------------------------------------------------------------------

void TZidAdorezErav::SetURLShow(bool v) {
  if (v == FURLShow) return;
  FURLShow = v;
  Invalidate();
}

void TZidAdorezErav::SetURLShowInText(bool v) {
  if (v == FURLShowInText) return;
  FURLShowInText = v;
  Invalidate();
}

void TZidAdorezErav::SetURLFull(bool v) {
  FURLFull = v;
  if (FURLShow) Invalidate();
}

void TZidAdorezErav::SetURLColor(TColor v) {
  if (v == URLColor) return;
  URLColor = v;
  if (FURLShow) Invalidate();
}

void TZidAdorezErav::GetFontProperties(int aCol, int aRow, TGridDrawState state, TFont* aFont, TBrush* aBrush,
                                       bool print) {
  (void)print;
  aFont->Assign(IsFixedCell(aCol, aRow) ? FFixedFont : Font());
  if (TCellProperties* p = HasCellProps() ? Props(aCol, aRow) : nullptr) {
    if (p->FontColor != clNone) aFont->SetColor(p->FontColor);
    if (p->FontStyle) aFont->SetStyle(p->FontStyle);
    if (p->FontSize > 0) aFont->SetSize(p->FontSize);
    if (!p->FontName.empty()) aFont->SetName(p->FontName);
  }
  GetCellColor(aCol, aRow, state, aBrush, aFont);
}

namespace {
// Stores v and repaints when it changed.
template <typename T>
void StoreAndRepaint(TZidAdorezErav* g, T& field, T v) {
  if (field == v) return;
  field = v;
  g->Invalidate();
}
}  // namespace

void TZidAdorezErav::SetActiveCellShow(bool v) { StoreAndRepaint(this, ActiveCellShow, v); }
void TZidAdorezErav::SetActiveCellColor(TColor v) { StoreAndRepaint(this, ActiveCellColor, v); }
void TZidAdorezErav::SetActiveCellColorTo(TColor v) { StoreAndRepaint(this, ActiveCellColorTo, v); }
void TZidAdorezErav::SetSelectionColor(TColor v) { StoreAndRepaint(this, SelectionColor, v); }
void TZidAdorezErav::SetSelectionColorTo(TColor v) { StoreAndRepaint(this, SelectionColorTo, v); }
void TZidAdorezErav::SetSelectionMirrorColor(TColor v) { StoreAndRepaint(this, SelectionMirrorColor, v); }
void TZidAdorezErav::SetSelectionMirrorColorTo(TColor v) { StoreAndRepaint(this, SelectionMirrorColorTo, v); }
void TZidAdorezErav::SetSelectionTextColor(TColor v) { StoreAndRepaint(this, SelectionTextColor, v); }
void TZidAdorezErav::SetSelectionRectangle(bool v) { StoreAndRepaint(this, SelectionRectangle, v); }
void TZidAdorezErav::SetSelectionResizer(bool v) { StoreAndRepaint(this, SelectionResizer, v); }

void TZidAdorezErav::SetActiveCellFont(TFont* f) {
  FActiveCellFont->Assign(f);
  Invalidate();
}

void TZidAdorezErav::SetVAlignment(TVAlignment v) {
  VAlignment = v;
  if (FUpdateCount == 0) Invalidate();
}

void TZidAdorezErav::SetFlat(bool v) {
  Flat = v;
  if (!IsLoading()) Invalidate();
}

void TZidAdorezErav::SetAutoSize(bool v) {
  FAutoSize = v;
  if (v && !IsLoading()) AutoSizeColumns(false, 10);
}

void TZidAdorezErav::SetAutoThemeAdapt(bool v) {
  FAutoThemeAdapt = v;
  FSearchFooter->SetAutoThemeAdapt(v);
  if (v) {
    ThemeAdapt();
    Invalidate();
  }
}

void TZidAdorezErav::SetXYOffset(TPoint p) {
  XYOffset = p;
  Invalidate();
}

void TZidAdorezErav::SetMaxEditLength(int v) {
  FMaxEditLength = v;
  if (TInplaceEdit* e = InplaceEditor()) e->SetMaxLength(v);
}

}  // namespace grid
