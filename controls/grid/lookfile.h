// The grid's look file, as a collaborator that knows no grid class: the
// grid's colours, fonts and the looks of its option objects as Name=Value
// lines ending in CR LF. TLookProps holds the values; the grid fills it from
// itself to save and applies it to itself after a load.
//
// A look file comes from anyone. The reader takes at most MaxLookFileBytes,
// keeps per key only the first line that names it (names without regard to
// case), checks every value and only then hands the whole look back: a
// malformed value refuses the file and the caller's look stays as it was.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "controls/grid/gridtypes.h"

namespace grid {

struct TLookFont {
  TColor Color = 0;
  host::TFontStyles Style = 0;
  int Size = 0;
  AnsiString Name;
  bool operator==(const TLookFont&) const = default;
};

// Enumerations as their ordinal numbers, in the order of their names below;
// a value none of the names matches leaves the field as it was.
struct TLookProps {
  TColor Color = 0, HintColor = 0, SelectionColor = 0, SelectionColorTo = 0, SelectionMirrorColor = 0,
         SelectionMirrorColorTo = 0, SelectionTextColor = 0, URLColor = 0;
  bool URLShow = false, URLShowInText = false;
  TColor ScrollColor = 0, ActiveRowColor = 0;
  bool ActiveRowShow = false, ActiveCellShow = false;
  TLookFont Font;
  TColor ActiveCellColor = 0, ActiveCellColorTo = 0;
  TLookFont ActiveCellFont, FixedFont;
  struct TBalloonLook {
    TColor BackgroundColor = 0, TextColor = 0;
    int Transparency = 0;   // 0 (opaque) .. 255
    bool operator==(const TBalloonLook&) const = default;
  } Balloon;
  struct TBandsLook {
    TColor PrimaryColor = 0, SecondaryColor = 0;
    bool Active = false;
    bool operator==(const TBandsLook&) const = default;
  } Bands;
  TColor SortIndexColor = 0, FloatingFooterColor = 0;
  struct TControlLookLook {
    int CheckSize = 0;
    TColor Color = 0, CommentColor = 0;
    int ControlStyle = 0;   // csClassic .. csTheme
    TColor FixedGradientFrom = 0, FixedGradientTo = 0;
    int RadioSize = 0;
    bool FlatButton = false;
    TColor ProgressBorderColor = 0;
    bool ProgressXP = false;
    bool operator==(const TControlLookLook&) const = default;
  } ControlLook;
  int Look = 0;   // glStandard .. glOffice2007, LookCustom for none
  TColor SearchFooterColor = 0, SearchFooterColorTo = 0;
  struct TGroupingLook {
    TColor HeaderColor = 0, HeaderColorTo = 0, HeaderTextColor = 0;
    bool HeaderUnderline = false;
    TColor HeaderLineColor = 0;
    int HeaderLineWidth = 0;
    TColor SummaryColor = 0, SummaryColorTo = 0, SummaryTextColor = 0;
    bool SummaryLine = false;
    TColor SummaryLineColor = 0;
    int SummaryLineWidth = 0;
    bool operator==(const TGroupingLook&) const = default;
  } Grouping;
  TColor GridLineColor = 0, GridFixedLineColor = 0;
  struct TBackGroundLook {
    int Top = 0, Left = 0;
    int Display = 0;   // bdTile .. bdGradientVert
    int Cells = 0;     // bcNormal .. bcAll
    TColor Color = 0, ColorTo = 0;
    bool operator==(const TBackGroundLook&) const = default;
  } BackGround;

  bool operator==(const TLookProps&) const = default;
};

// The look's number for a grid whose look is custom: written as an empty
// value, and never read (an empty value leaves the look as it is).
inline constexpr int LookCustom = 9;
inline constexpr std::int64_t MaxLookFileBytes = 1 << 20;

// The largest numbers a reader takes, whatever the file says: a font size
// in points, a check or radio size or a line width in pixels (each becomes
// a drawing of that size), the background's offsets.
inline constexpr int MaxLookFontSize = 1638;
inline constexpr int MaxLookSize = 1000;
inline constexpr int MaxLookOffset = 100000;
inline constexpr int MaxLookTransparency = 255;

std::string WriteLookFile(const TLookProps& p);
// Reads text over a copy of look (so that enumerations no name matches keep
// their value) and returns it. A missing or malformed integer, a bad colour
// or a number out of bounds raises EConvertError, and look is untouched.
TLookProps ReadLookFile(std::string_view text, const TLookProps& look);

}  // namespace grid
