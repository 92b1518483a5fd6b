// Every control of the library built as a stored form builds it: created in
// stored order, each property set while the control is loading and before
// any window exists, then Loaded, and only then shown. A setter that measures
// or draws at once (on a window that is not there yet) ends the program; the
// form must come up, paint and keep what was set.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "controls/dropdown/dadirarevudazov.h"
#include "controls/dropdown/daduriraruduvuvuzavoz.h"
#include "controls/dropdown/dezarevededodazirovidu.h"
#include "controls/dropdown/razudorivuderudovadeva.h"
#include "controls/dropdown/razuzizivovadudiv.h"
#include "controls/dropdown/revarodazodazezeziv.h"
#include "controls/dropdown/ruzudodedivivivizovada.h"
#include "controls/dropdown/vuruzuduvovadovoreviz.h"
#include "controls/edit/lorcircularprogress.h"
#include "controls/edit/lordirectoryedit.h"
#include "controls/edit/loredbtn.h"
#include "controls/edit/loredit.h"
#include "controls/edit/loreditmask.h"
#include "controls/edit/rurararerodudezor.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/StoredForm.h"
#include "tests/support/HeadlessForm.h"

using namespace host;

namespace {

class StoredControls : public testsupport::THeadlessFormTest<> {
protected:
  // The common part every control's definition stores.
  template <class T>
  T* Place(TStoredFormBuilder& b, const char* name, int l, int t, int w, int h) {
    T* c = b.Make<T>(name, Form);
    c->SetBounds(l, t, w, h);
    c->Font()->SetName("Arial");
    c->Font()->SetHeight(-15);
    c->Hint = AnsiString(name) + " hint";
    c->SetShowHint(true);
    if constexpr (std::is_base_of_v<TWinControl, T>) c->SetTabOrder(++FTab);
    return c;
  }
  template <class T>
  void DropDownLook(T* d) {
    d->SetFlat(true);
    d->SetEtched(true);
    d->SetDropDownWidth(260);
    d->SetDropDownHeight(180);
    d->SetDropDownButtonWidth(19);
    d->SetDropDownButtonHint("open");
    d->SetDropDownColor(clInfoBk);
    d->SetSelectionColor(clHighlight);
    d->SetSelectionColorTo(clSkyBlue);
    d->SetSelectionColorStyle(dropdown::scOffice2007);
    d->DropDownHeader()->Caption = "<b>Kop</b>";
    d->DropDownFooter()->Caption = "Voet";
  }
  void LorEditLook(edit::TLorEdit* e) {
    e->SetLabelCaption("Label");
    e->SetLabelPosition(edit::lpLeftTop);
    e->SetLabelMargin(6);
    e->SetLabelTransparent(true);
    e->LabelFont()->SetHeight(-14);
    e->SetFlat(true);
    e->SetFocusBorder(true);
    e->SetSoftBorder(true);
    e->SetFlatLineColor(clBlue);
    e->SetEmptyText("leeg");
    e->SetErrorMarkerLen(3);
    e->SetErrorMarkerPos(1);
    e->SetEditAlign(edit::eaRight);
    e->SetDisabledColor(clSilver);
    e->SetHeightEx(30);
  }
  int FTab = 0;
};

TEST_F(StoredControls, EveryControlLoadsWithItsPropertiesBeforeItsWindowExists) {
  Form->SetBounds(0, 0, 900, 760);
  TStoredFormBuilder b(Form, "AllControls");

  auto* lorEdit = Place<edit::TLorEdit>(b, "LorEdit", 120, 10, 160, 26);
  LorEditLook(lorEdit);
  lorEdit->SetEditType(edit::etMoney);
  lorEdit->SetPrefix("EUR ");
  lorEdit->SetSuffix(" ,-");
  lorEdit->SetPrecision(2);
  lorEdit->SetAutoThousandSeparator(true);
  lorEdit->SetFloat(12345.5);
  lorEdit->SetError(true);

  auto* mask = Place<edit::TLorMaskEdit>(b, "LorMask", 120, 50, 160, 26);
  mask->SetEditMask("99-99-9999;1;_");
  mask->SetText("01-02-2024");
  mask->SetLabelCaption("Datum");
  mask->SetLabelPosition(edit::lpLeftCenter);
  mask->SetFlat(true);
  mask->SetSoftBorder(true);
  mask->SetAlignment(taCenter);
  mask->SetFlatLineColor(clRed);

  auto* btn = Place<edit::TLorEditBtn>(b, "LorEditBtn", 120, 90, 160, 26);
  LorEditLook(btn);
  btn->SetButtonStyle(edit::bsButton);
  btn->SetButtonWidth(22);
  btn->SetButtonCaption("...");
  btn->SetButtonHint("knop");
  btn->SetText("knoptekst");

  auto* unitBtn = Place<edit::TUnitLorEditBtn>(b, "UnitEditBtn", 120, 130, 160, 26);
  TStringList units;
  units.Add("cm");
  units.Add("inch");
  unitBtn->SetUnits(&units);
  unitBtn->SetUnitID("cm");
  unitBtn->SetUnitSpace(4);
  unitBtn->SetText("12");

  auto* dir = Place<edit::TLorDirectoryEdit>(b, "DirEdit", 120, 170, 200, 26);
  LorEditLook(dir);
  dir->SetText("/tmp/");
  dir->BrowseDialogText = "Kies een map";

  auto* progress = Place<edit::TLorCircularProgress>(b, "Progress", 330, 10, 60, 60);
  progress->SetInterval(50);
  progress->SetMin(0);
  progress->SetMax(100);
  progress->SetPosition(40);
  progress->Appearance()->SetActiveSegmentColor(clRed);
  progress->Appearance()->SetBackGroundColor(clWhite);

  auto* dateTime = Place<edit::TRurArarErodUdezor>(b, "DateTime", 120, 210, 220, 26);
  dateTime->SetKind(edit::dkDateTime);
  dateTime->SetDateTimeEx(EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 30, 0));
  dateTime->SetBorderColor(clNavy);

  auto* memo = Place<dropdown::TDadIrarEvudAzov>(b, "MemoDrop", 120, 250, 180, 26);
  DropDownLook(memo);
  TStringList lines;
  lines.Add("Een eerste regel die langer is dan het veld breed is");
  lines.Add("tweede");
  memo->SetMemoText(&lines);
  memo->MemoScrollBars = ssVertical;
  memo->SetMemoReadOnly(true);

  auto* calc = Place<dropdown::TDadUriraruduvUvuzavoz>(b, "Calc", 120, 290, 160, 6);
  DropDownLook(calc);
  calc->SetPrecision(3);
  calc->SetShowThousandSeparator(true);
  calc->SetValue(1234.5);

  auto* colour = Place<dropdown::TDezAreveDedodaZiroVidu>(b, "Colour", 120, 330, 160, 26);
  DropDownLook(colour);
  colour->AddDefaultColors();
  colour->SetShowText(true);
  colour->SetItemIndex(3);

  auto* images = Place<dropdown::TRazUdoriVuderuDovaDeva>(b, "ImagePick", 120, 370, 160, 26);
  DropDownLook(images);
  images->Items()->Add()->SetCaption("Eerste");
  images->Items()->Add()->SetCaption("Tweede");
  images->SetItemIndex(1);

  auto* detail = Place<dropdown::TRazUzizivOvadUdiv>(b, "DetailPick", 120, 410, 160, 26);
  DropDownLook(detail);
  for (const char* c : {"Appel", "Peer"}) {
    dropdown::TDetailItem* it = detail->Items()->Add();
    it->SetCaption(c);
    it->Notes = "<i>notitie</i>";
  }
  detail->CaptionFont()->SetHeight(-16);
  detail->NotesFont()->SetHeight(-12);
  detail->SetItemIndex(1);

  auto* track = Place<dropdown::TRevArodaZodAzezEziv>(b, "TrackDrop", 120, 450, 160, 26);
  DropDownLook(track);
  track->SetMin(-10);
  track->SetMax(90);
  track->SetFrequency(10);
  track->SetPageSize(5);
  track->SetPosition(42);

  auto* multi = Place<dropdown::TRuzUdodeDiviviVizoVada>(b, "MultiDrop", 120, 490, 200, 26);
  DropDownLook(multi);
  for (const char* h : {"Vrucht", "Kleur"}) {
    dropdown::TDropDownColumn* c = multi->Columns()->Add();
    c->Header = h;
    c->Width = 80;
  }
  for (const char* r : {"Appel\nrood", "Kiwi\ngroen"}) {
    TStringList l;
    l.SetText(r);
    multi->Items()->Add()->SetText(&l);
  }
  multi->HeaderFont()->SetHeight(-13);
  multi->SetItemIndex(1);

  auto* timePick = Place<dropdown::TVurUzudUvovadOvorEviz>(b, "TimePick", 120, 530, 160, 26);
  DropDownLook(timePick);
  timePick->SetShowSeconds(true);
  timePick->SetTime(EncodeTime(9, 30, 15, 0));
  timePick->WatchAppearance()->SetBorderColor(clMaroon);

  auto* watch = Place<dropdown::TLorWatch>(b, "Watch", 330, 90, 120, 120);
  watch->Appearance()->SetBackgroundColor(clCream);
  watch->Appearance()->SetHourFont(Form->Font());
  watch->Settings()->SetSeconds(true);
  watch->SetShowNumbers(true);
  watch->SetShowAMPM(true);
  watch->SetTime(EncodeTime(10, 10, 30, 0));

  auto* grid = Place<grid::TZidAdorezErav>(b, "Grid", 460, 10, 420, 300);
  grid->SetColCount(4);
  grid->SetRowCount(5);
  grid->SetDefaultRowHeight(24);
  grid->SetFixedRowHeight(22);
  grid->SetWordWrap(true);
  grid->SetCells(1, 0, "Naam");
  grid->SetCells(1, 1, "Een lange celtekst die over meerdere regels loopt");
  grid->SetActiveCellShow(true);
  grid->ActiveCellFont()->SetHeight(-17);
  grid->SetActiveRowShow(true);
  grid->SetActiveRowColor(clInfoBk);
  grid->SetSelectionRectangle(true);
  grid->SetIntegralHeight(true);
  grid->SetScrollBarsEx(ssVertical);
  grid->ColumnSize()->SetStretch(true);

  b.Finish();
  EXPECT_FALSE(memo->HandleAllocated()) << "nothing above may have made a window";

  ShowForm();
  EXPECT_EQ(memo->MemoText()->Count(), 2);
  EXPECT_NE(std::string(memo->GetText().c_str()).find("Een"), std::string::npos);
  EXPECT_LT(memo->GetText().size(), lines.Get(0).size()) << "the first line is shortened to the edit's width";
  EXPECT_EQ(track->Position(), 42);
  EXPECT_EQ(grid->Cells(1, 0), "Naam");
  EXPECT_EQ(detail->ItemIndex(), 1);
  EXPECT_EQ(multi->ItemIndex(), 1);
  EXPECT_EQ(unitBtn->UnitID(), "cm");
  EXPECT_GE(calc->Height(), 18) << "a drop-down is never lower than its font needs";
}

// A component made with a plain `new` skips its second construction step and
// used to crash only when its form was shown (a grid without its settings
// objects). That path no longer compiles; New<T> is the only way in.
template <class T>
concept PlainNewCompiles = requires(TComponent* owner) { new T(owner); };
template <class T>
concept NewCompiles = requires(TComponent* owner) { New<T>(owner); };

template <class... T>
constexpr bool OnlyNewMakes = ((!PlainNewCompiles<T> && NewCompiles<T>) && ...);

static_assert(OnlyNewMakes<TForm, TButton, TEdit, TComboBox, TListBox, grid::TZidAdorezErav, edit::TLorEdit,
                           dropdown::TDadIrarEvudAzov, edit::TLorDirectoryEdit>);
// Plain objects that are not components keep their ordinary construction.
static_assert(requires { new TStringList(); });

}  // namespace
