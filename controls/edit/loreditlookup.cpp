// TLorEdit's companions: the lookup popup, persistence in an INI file and
// the range list.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include "controls/edit/loredit.h"
#include "host/forms/Forms.h"
#include "host/rtl/files.h"
#include "host/rtl/inifiles.h"
#include "host/rtl/sysutils.h"

namespace edit {

using namespace host;

// ---- TLookupSettings ---------------------------------------------------------------

TLookupSettings::TLookupSettings() : FDisplayList(new TStringList()), FValueList(new TStringList()) {
  FDisplayList->SetSorted(true);
  FDisplayList->Duplicates = dupIgnore;
}

TLookupSettings::~TLookupSettings() {
  delete FDisplayList;
  delete FValueList;
}

void TLookupSettings::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TLookupSettings*>(source);
  if (!s) return;
  FDisplayList->Assign(s->FDisplayList);
  FValueList->Assign(s->FValueList);
  DisplayCount = s->DisplayCount;
  Color = s->Color;
  Enabled = s->Enabled;
  FNumChars = s->FNumChars;
  CaseSensitive = s->CaseSensitive;
  History = s->History;
  Multi = s->Multi;
  Separator = s->Separator;
}

// ---- TRangeList --------------------------------------------------------------------

namespace {
void* AsItem(int v) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(v)); }
int FromItem(void* p) { return static_cast<int>(reinterpret_cast<std::intptr_t>(p)); }
}  // namespace

int TRangeList::GetInteger(int index) const { return FromItem(Get(index)); }
void TRangeList::SetInteger(int index, int value) { Put(index, AsItem(value)); }

int TRangeList::Add(int value) {
  if (InList(value)) return -1;
  return TList::Add(AsItem(value));
}

void TRangeList::AddMultiple(int start, int count) {
  for (int i = 0; i < count; ++i) Add(start + i);
}

bool TRangeList::InList(int value) const { return IndexOf(AsItem(value)) >= 0; }

void TRangeList::Show() const {
  for (int i = 0; i < Count(); ++i) std::fprintf(stderr, "%d\n", GetInteger(i));
}

bool TRangeList::StrToList(std::string_view textIn) {
  Clear();
  bool ok = true;
  std::string_view text = textIn;
  while (!text.empty()) {
    size_t sep = std::min(text.find(','), text.find(';'));
    std::string_view item = text.substr(0, sep);
    text = sep == std::string_view::npos ? std::string_view() : text.substr(sep + 1);
    size_t dash = item.find('-');
    int a = 0, b = 0, ca = 0, cb = 0;
    if (dash != std::string_view::npos) {
      Val(item.substr(0, dash), a, ca);
      Val(item.substr(dash + 1), b, cb);
      if (ca != 0 || cb != 0) {
        ok = false;
        continue;
      }
      // A range is walked in 64 bits, so its last number ends the loop.
      for (std::int64_t v = a; v <= b; ++v) Add(static_cast<int>(v));
    } else {
      Val(item, a, ca);
      if (ca != 0) ok = false;
      else Add(a);
    }
  }
  return ok;
}

bool TLorEdit::RangeStrToList(TRangeList& list) const { return list.StrToList(GetText()); }

void TLorEdit::ListToRangeStr(TRangeList& list) {
  list.Sort([](void* a, void* b) { return FromItem(a) < FromItem(b) ? -1 : FromItem(a) > FromItem(b) ? 1 : 0; });
  AnsiString s;
  for (int i = 0; i < list.Count();) {
    int first = list.GetInteger(i), last = first;
    int j = i + 1;
    while (j < list.Count() && static_cast<std::int64_t>(list.GetInteger(j)) == static_cast<std::int64_t>(last) + 1)
      last = list.GetInteger(j++);
    if (!s.empty()) s += ",";
    s += last == first ? IntToStr(first) : IntToStr(first) + "-" + IntToStr(last);
    i = j;
  }
  SetTextDirect(FPrefix + s + FSuffix);
}

// ---- the popup -------------------------------------------------------------------

void TListHintWindow::Create() {
  THintWindow::Create();
  FItems = new TStringList();
  FColor = clWindow;
}

TListHintWindow::~TListHintWindow() { delete FItems; }

void TListHintWindow::CreateParams(TCreateParams& params) {
  THintWindow::CreateParams(params);
  params.Style |= WS_BORDER;
  params.ExStyle |= WS_EX_TOPMOST;
}

void TListHintWindow::SetItemIndex(int i) {
  if (FItems->Count() == 0) i = -1;
  else i = std::clamp(i, 0, FItems->Count() - 1);
  FItemIndex = i;
  if (i >= 0 && i < FTopIndex) FTopIndex = i;
  if (i >= FTopIndex + Rows) FTopIndex = i - Rows + 1;
  if (HandleAllocated()) Invalidate();
}

void TListHintWindow::Paint() {
  TCanvas* c = Canvas();
  TCanvasSaver guard(c);
  c->Brush->SetColor(ListColor);
  c->FillRect(ClientRect());
  c->Font->SetName("Arial");
  c->Font->SetSize(8);
  for (int i = FTopIndex; i < FItems->Count() && i < FTopIndex + Rows; ++i) {
    TRect r = Rect(0, (i - FTopIndex) * RowHeight, ClientWidth(), (i - FTopIndex + 1) * RowHeight);
    bool sel = i == FItemIndex;
    c->Brush->SetColor(sel ? clHighlight : ListColor);
    c->FillRect(r);
    c->Font->SetColor(sel ? clHighlightText : clWindowText);
    c->Brush->SetStyle(bsClear);
    c->TextOut(r.Left + 2, r.Top, FItems->Get(i));
    c->Brush->SetStyle(bsSolid);
  }
}

// The row under the release is selected before OnMouseUp takes it.
void TListHintWindow::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  int row = FTopIndex + y / std::max(1, RowHeight);
  if (row < FItems->Count()) SetItemIndex(row);
  THintWindow::MouseUp(b, s, x, y);
}

// Once another window takes the activation the matches are stale; taking it
// ourselves means the user went for the list, so the list gets the keys.
void TListHintWindow::WMActivate(TMessage& m) {
  THintWindow::WMActivate(m);
  if (LoWord(static_cast<DWORD>(m.WParam)) == WA_INACTIVE) {
    if (Visible()) SetVisible(false);
  } else if (HandleAllocated() && Visible() && Enabled()) {
    ::host::SetFocus(Handle());   // a popup has no form to hand the focus on
  }
}

// With the focus the list steps through its rows, as a list box does; the
// Return that takes the row arrives as a key press (OnKeyPress).
void TListHintWindow::KeyDown(WORD& key, TShiftState shift) {
  THintWindow::KeyDown(key, shift);
  if (key == VK_UP && FItemIndex > 0) SetItemIndex(FItemIndex - 1);
  else if (key == VK_DOWN) SetItemIndex(FItemIndex + 1);
}

void TListHintWindow::WMNCHitTest(TMessage& m) {
  TPoint p = ScreenToClient(Point(static_cast<short>(m.LParamLo()), static_cast<short>(m.LParamHi())));
  if (p.X >= ClientWidth() - 10 && p.Y >= ClientHeight() - 10) m.Result = HTBOTTOMRIGHT;
  else THintWindow::WMNCHitTest(m);
}

// ---- lookup ----------------------------------------------------------------------

void TLorEdit::ListKeyPress(TObject*, char& Key) {
  if (Key == '\r') DoneLookup();
}

void TLorEdit::ListMouseUp(TObject*, TMouseButton, TShiftState, int, int) { DoneLookup(); }

void TLorEdit::UpdateLookup() {
  if (!FLookup->Enabled || !FLookupPopup) return;
  AnsiString value = GetText();
  AnsiString typed = value;
  FLookupOffset = 0;
  if (FLookup->Multi) {
    size_t p = value.rfind(FLookup->Separator);
    if (p != AnsiString::npos) {
      FLookupOffset = static_cast<int>(p) + 1;
      typed = value.substr(p + 1);
    }
  }
  if (static_cast<int>(typed.size()) < FLookup->NumChars()) {
    if (FLookupPopup->Visible()) FLookupPopup->ReleaseHandle();
    return;
  }
  TListHintWindow* pop = FLookupPopup;
  pop->ListColor = FLookup->Color;
  pop->Rows = std::max(1, FLookup->DisplayCount);
  pop->Items()->Clear();
  AnsiString key = FLookup->CaseSensitive ? typed : AnsiUpperCase(typed);
  TStringList* dl = FLookup->DisplayList();
  for (int i = 0; i < dl->Count(); ++i) {
    AnsiString entry = dl->Get(i);
    AnsiString cmp = FLookup->CaseSensitive ? entry : AnsiUpperCase(entry);
    if (cmp.compare(0, key.size(), key) == 0) pop->Items()->AddObject(entry, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(i)));
  }
  pop->Items()->SetSorted(true);
  pop->SetItemIndex(dl->Count() > 0 ? 0 : -1);
  int matches = pop->Items()->Count();
  if (matches == 0) {
    if (pop->Visible()) pop->ReleaseHandle();
    return;
  }
  int height = std::min(matches, FLookup->DisplayCount) * 12 + 4;
  TCanvas* c = Canvas();
  c->Font->SetName("Arial");
  c->Font->SetSize(8);
  int width = 50;
  for (int i = 0; i < matches; ++i) width = std::max(width, c->TextWidth(pop->Items()->Get(i)));
  if (matches > FLookup->DisplayCount) width += GetSystemMetrics(SM_CXHSCROLL);
  width += 10;
  if (pop->Visible()) width = pop->Width();
  TPoint origin = ClientToScreen(Point(0, 0));
  TPoint at = PosFromChar(PrefixLen() + FLookupOffset);
  TRect r = Rect(origin.X + at.X + 8, origin.Y + Height() - 6, 0, 0);
  r.Right = r.Left + width;
  r.Bottom = r.Top + height;
  pop->ActivateHint(r, "  ");
}

void TLorEdit::DoneLookup() {
  if (HandleAllocated()) {
    SetForegroundWindow(Handle());
    SetFocus();
  }
  if (!FLookupPopup) return;
  int sel = FLookupPopup->ItemIndex();
  if (FLookupPopup->Visible()) FLookupPopup->ReleaseHandle();
  if (sel < 0 || sel >= FLookupPopup->Items()->Count()) return;
  AnsiString text = FLookupPopup->Items()->Get(sel);
  int i = static_cast<int>(reinterpret_cast<std::intptr_t>(FLookupPopup->Items()->GetObject(sel)));
  // An empty value stands for "none": the lists are kept paired by index.
  if (i >= 0 && i < FLookup->ValueList()->Count() && !FLookup->ValueList()->Get(i).empty())
    text = FLookup->ValueList()->Get(i);
  if (OnLookupSelect) OnLookupSelect(this, text);
  if (OnLookupIndexSelect) OnLookupIndexSelect(this, i, text);
  if (FLookup->Multi) {
    text += FLookup->Separator;
    AnsiString value = GetText();
    size_t p = value.rfind(FLookup->Separator);
    SetText((p == AnsiString::npos ? AnsiString() : value.substr(0, p + 1)) + text);
    SetSelStart(ValueEnd());
  } else {
    SetText(text);
    SelectAll();
  }
}

// ---- persistence -------------------------------------------------------------------

namespace {

constexpr int kMaxLookupEntries = 1000;   // a larger LOOKUPCOUNT in a file is cut to this

AnsiString ConfigFolder() {
  const char* x = std::getenv("XDG_CONFIG_HOME");
  AnsiString base = x && *x ? AnsiString(x) : AnsiString(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/.config";
  return base + "/lorvind";
}

// Registry keys live in one INI file, each key path a section.
AnsiString RegistryFile() { return ConfigFolder() + "/registry.ini"; }

AnsiString FirstLine(const AnsiString& s) {
  size_t cut = s.find_first_of("\r\n");
  return cut == AnsiString::npos ? s : s.substr(0, cut);
}

}  // namespace

// The program's own folder is no place for settings here: an INI file named
// without a folder goes under the configuration folder.
AnsiString TLorEdit::IniFileName() const {
  if (FPersistence->Location == plRegistry) return RegistryFile();
  AnsiString key = FPersistence->Key;
  if (key.empty()) key = ChangeFileExt(ExtractFileName(ParamStr(0)), ".INI");
  if (!key.empty() && (key[0] == '/' )) return key;
  return ConfigFolder() + "/" + key;
}

void TLorEdit::LoadPersist() {
  // A password is never written, so there is nothing to read either.
  if (!FPersistence->Enable || FEditType == etPassword) return;
  AnsiString section = FPersistence->Section.empty() ? Name : FPersistence->Section;
  if (FPersistence->Location == plRegistry) section = FPersistence->Key + "\\" + section;
  // Read once: the profile-style file would be read anew for every key.
  TMemIniFile ini(IniFileName());
  if (FLookup->Enabled && FLookup->History) {
    int n = std::clamp(ini.ReadInteger(section, "LOOKUPCOUNT", 0), 0, kMaxLookupEntries);
    TStringList* dl = FLookup->DisplayList();
    TStringList* vl = FLookup->ValueList();
    for (int i = 1; i <= n; ++i) {
      AnsiString disp = FirstLine(ini.ReadString(section, "LOOKUPDISPL" + IntToStr(i), ""));
      AnsiString val = FirstLine(ini.ReadString(section, "LOOKUPVAL" + IntToStr(i), ""));
      if (disp.empty() || dl->IndexOf(disp) >= 0) continue;
      // The value goes in at the display entry's sorted place, so the two
      // lists stay paired by index.
      int at = dl->Add(disp);
      while (vl->Count() < at) vl->Add("");
      if (!val.empty() || vl->Count() > at) vl->Insert(std::min(at, vl->Count()), val);
    }
  }
  // Presence decides, not a marker value: a stored "@" is a value like any other.
  if (ini.ValueExists(section, Name)) TCustomEdit::SetText(FirstLine(ini.ReadString(section, Name, "")));
}

void TLorEdit::SavePersist() {
  if (!FPersistence || !FPersistence->Enable || FEditType == etPassword) return;
  AnsiString section = FPersistence->Section.empty() ? Name : FPersistence->Section;
  if (FPersistence->Location == plRegistry) section = FPersistence->Key + "\\" + section;
  AnsiString file = IniFileName();
  ForceDirectories(ExtractFileDir(file));
  TMemIniFile ini(file);
  ini.WriteString(section, Name, FirstLine(WindowText()));
  if (FLookup->Enabled && FLookup->History) {
    TStringList* dl = FLookup->DisplayList();
    TStringList* vl = FLookup->ValueList();
    int n = std::min(dl->Count(), kMaxLookupEntries);
    ini.WriteInteger(section, "LOOKUPCOUNT", n);
    for (int i = 1; i <= n; ++i) ini.WriteString(section, "LOOKUPDISPL" + IntToStr(i), FirstLine(dl->Get(i - 1)));
    for (int i = 1; i <= std::min(vl->Count(), n); ++i)
      ini.WriteString(section, "LOOKUPVAL" + IntToStr(i), FirstLine(vl->Get(i - 1)));
  }
  // Written once, whole, through a temporary file and a rename.
  ini.UpdateFile();
}

// The value is saved once, as the edit goes; recreating the window (a
// focus alignment, a type change) saves nothing.
void TLorEdit::BeforeDestruction() {
  // An edit on its way out cannot report a file it could not write; the
  // rest of the form must still go.
  if (!(ComponentState & csDesigning)) {
    try {
      SavePersist();
    } catch (const Exception&) {
    }
  }
  RevokeDropTarget();
  // The label lives on the parent: it goes first, before the owned
  // components (the popup among them) are freed with the edit.
  if (FEditLabel) {
    TLabel* l = FEditLabel;
    FEditLabel = nullptr;
    l->SetParent(nullptr);
    Free(l);
  }
  FLookupPopup = nullptr;
  TCustomEdit::BeforeDestruction();
}

}  // namespace edit
