/*
 * Holds how a drop-down clock looks and behaves. TWatchAppearance owns two fonts and a picture for
 * its whole life, copies another appearance through Assign, and recolours itself from a fixed
 * per-style colour table in ApplyStyle. TWatchSettings keeps the automatic, seconds and
 * time-offset options, and each of its setters calls Changed only when the stored value really
 * differs.
 */
#include "controls/dropdown/vuruzuduvovadovoreviz.h"

namespace dropdown {

using namespace host;

// The hour font starts as Tahoma 8 and the AM/PM font as Tahoma 10; each object made here is owned
// by this instance and freed in the destructor.
TWatchAppearance::TWatchAppearance() {
  FHourFont = new TFont;
  FHourFont->SetName("Tahoma");
  FHourFont->SetSize(8);
  FAMPMFont = new TFont;
  FAMPMFont->SetName("Tahoma");
  FAMPMFont->SetSize(10);
  FPicture = new TPicture;
  // The handler captures this, so the picture must not outlive the appearance; the destructor
  // frees it first.
  FPicture->OnChange = [this](TObject* s) { PictureChanged(s); };
}

TWatchAppearance::~TWatchAppearance() {
  delete FPicture;
  delete FAMPMFont;
  delete FHourFont;
}

// Fields are copied quietly; the last three go through their setters, so an
// assignment tells of a change only through them and the picture.
void TWatchAppearance::Assign(TPersistent* source) {
  // Any source that is not a TWatchAppearance goes to the base class's Assign instead.
  auto* s = dynamic_cast<TWatchAppearance*>(source);
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  FSize = s->FSize;
  FHourPointer = s->FHourPointer;
  FBackgroundColor = s->FBackgroundColor;
  FMinutePointerShadow = s->FMinutePointerShadow;
  FBackgroundColorTo = s->FBackgroundColorTo;
  FHourPointerShadow = s->FHourPointerShadow;
  FSecondPointerShadow = s->FSecondPointerShadow;
  FSecondPointer = s->FSecondPointer;
  FBorderColor = s->FBorderColor;
  FMinutePointer = s->FMinutePointer;
  // Fonts and picture are copied into the objects this instance already owns, so the two
  // appearances do not share them.
  FHourFont->Assign(s->FHourFont);
  FAMPMFont->Assign(s->FAMPMFont);
  FPicture->Assign(s->FPicture);
  FAMPMFrame = s->FAMPMFrame;
  FShape = s->FShape;
  FPointerStyle = s->FPointerStyle;
  FBorderStyle = s->FBorderStyle;
  FHourPointerSize = s->FHourPointerSize;
  FSecondPointerSize = s->FSecondPointerSize;
  FMinutePointerSize = s->FMinutePointerSize;
  FHourColor = s->FHourColor;
  FMinuteColor = s->FMinuteColor;
  FCenterPointSize = s->FCenterPointSize;
  FCenterPointColor = s->FCenterPointColor;
  FCenterPointBorderColor = s->FCenterPointBorderColor;
  FBackgroundGradient = s->FBackgroundGradient;
  FRounding = s->FRounding;
  FHourMarkLength = s->FHourMarkLength;
  FHourMarkWidth = s->FHourMarkWidth;
  FMinuteMarkLength = s->FMinuteMarkLength;
  FMinuteMarkWidth = s->FMinuteMarkWidth;
  FBorderWidth = s->FBorderWidth;
  AMPMColor = s->AMPMColor;
  AMPMBorderColor = s->AMPMBorderColor;
  SetCenterPointOuterBorderColor(s->FCenterPointOuterBorderColor);
  SetTickMarks(s->FTickMarks);
  SetHourMarkStyle(s->FHourMarkStyle);
}

namespace {
// One colour per column of the table below, in the same order, so a row reads left to right as
// these fields.
struct TWatchStyleRow {
  TColor AMPMBorder, AMPM, Background, BackgroundTo, Border, CenterBorder, Center, Hands, Second;
};
constexpr TColor kBtnFace = clBtnFace;
// Indexed by TQORStyle; the tsCustom row is never read.
constexpr TWatchStyleRow kWatchStyles[common::QORStyleCount] = {
    {0x962D00, 0xD68759, 0xFFD2AF, 0xFFD2AF, 0xD68759, 0xD68759, 0xD68759, 0xD68759, 0xFFFFFF},
    {0x962D00, 0xBDA4A5, 0xE6D8D8, 0xE6D8D8, 0xBDA4A5, 0xBDA4A5, 0xBDA4A5, 0xBDA4A5, 0xFFFFFF},
    {0x962D00, 0x82C0AF, 0xB9EAE1, 0xB9EAE1, 0x82C0AF, 0x82C0AF, 0x82C0AF, 0x82C0AF, 0xFFFFFF},
    {0x962D00, 0x808080, 0xF2F2F2, 0xF2F2F2, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080},
    {0xF0DED0, 0xF0DED0, 0xFFEFE3, 0xFFEFE3, 0xF0DED0, 0xFFEFE3, 0xFFEFE3, 0x723708, 0x723708},
    {0xF2F1F0, 0x5C534C, 0x5C534C, 0x5C534C, 0xF2F1F0, 0xFFEFE3, 0xFFEFE3, 0xF2F1F0, 0xF2F1F0},
    {0x000000, kBtnFace, kBtnFace, kBtnFace, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000},
    {0x7E9898, 0xF5F9FA, 0xF5F9FA, 0xF5F9FA, 0x7E9898, 0x7E9898, 0x7E9898, 0x7E9898, 0x7E9898},
    {},
    {0xE8E0DB, 0xF8F4F1, 0xF8F4F1, 0xF8F4F1, 0xE8E0DB, 0xE8E0DB, 0x74706F, 0x74706F, 0x74706F},
    {0xFEDF9A, 0xFFFDF9, 0xFFFDF9, 0xFFFAF0, 0xFEDF9A, 0xFEDF9A, 0xFEDF9A, 0xFEDF9A, 0xFEDF9A},
    {0xFBD6B8, 0xFDFBFA, 0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFBD6B8, 0xFBD6B8, 0xFBD6B8, 0xFBD6B8},
    {0x808080, kBtnFace, kBtnFace, kBtnFace, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080},
};
}  // namespace

// The black resets come before the style check, so tsCustom and out-of-range styles still get a
// black outer centre border and black fonts, and keep every other colour.
void TWatchAppearance::ApplyStyle(common::TQORStyle style) {
  SetCenterPointOuterBorderColor(clBlack);
  FHourFont->SetColor(clBlack);
  FAMPMFont->SetColor(clBlack);
  // Rejecting styles at or past QORStyleCount keeps the table index inside the array.
  if (style == common::tsCustom || int(style) >= common::QORStyleCount) return;
  const TWatchStyleRow& r = kWatchStyles[style];
  constexpr TColor kObsidianText = 0xF2F1F0;
  // The AM/PM colours are stored straight into their members, not through setters.
  AMPMBorderColor = r.AMPMBorder;
  AMPMColor = r.AMPM;
  if (style == common::tsOffice2007Obsidian) FAMPMFont->SetColor(kObsidianText);
  SetBackgroundColor(r.Background);
  SetBackgroundColorTo(r.BackgroundTo);
  SetBorderColor(r.Border);
  SetCenterPointBorderColor(r.CenterBorder);
  SetCenterPointColor(r.Center);
  // One hands colour drives the hour colour, the minute colour and both pointers, while their
  // shadows are always white; the second pointer has its own column.
  SetHourColor(r.Hands);
  SetMinuteColor(r.Hands);
  SetHourPointerShadow(clWhite);
  SetHourPointer(r.Hands);
  SetMinutePointerShadow(clWhite);
  SetMinutePointer(r.Hands);
  SetSecondPointer(r.Second);
  // The Obsidian text colour is set after the setters so it overrides the black given at the
  // start.
  if (style == common::tsOffice2007Obsidian) FHourFont->SetColor(kObsidianText);
}

// Seconds and offset are copied without notice; only SetAuto can call Changed, and only when Auto
// differs.
void TWatchSettings::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TWatchSettings*>(source);
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  FSecond = s->FSecond;
  FTimeOffset = s->FTimeOffset;
  SetAuto(s->FAuto);
}

// Each setter returns early on an equal value, so Changed runs once per real change and not for
// repeated assignments.
void TWatchSettings::SetAuto(bool v) {
  if (FAuto == v) return;
  FAuto = v;
  Changed();
}

void TWatchSettings::SetSeconds(bool v) {
  if (FSecond == v) return;
  FSecond = v;
  Changed();
}

void TWatchSettings::SetTimeOffset(int v) {
  if (FTimeOffset == v) return;
  FTimeOffset = v;
  Changed();
}

}  // namespace dropdown
