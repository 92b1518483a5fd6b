// The edits' drag-and-drop unit without an edit: what its data object
// offers and hands out, how its format reader reads other objects' data,
// and what its target reports.
#include <gtest/gtest.h>

#include "controls/edit/loreddd.h"

using namespace host;
using namespace edit;

namespace {

// Turns the module-wide rich-text switch on or off for its own lifetime, and turns it off in its
// destructor. A test that ends early on a failed ASSERT therefore still leaves the switch off for
// the tests after it.
struct RtfSwitch {
  explicit RtfSwitch(bool on) { SetRTFAware(on); }
  ~RtfSwitch() { SetRTFAware(false); }
};

// With the switch off, the enumerator yields exactly two formats: CF_TEXT, then CF_UNICODETEXT. A
// further Next answers S_FALSE with a count of zero.
TEST(EditDragSource, OffersPlainAndUnicodeTextAndRichTextOnlyBehindTheSwitch) {
  TComPtr<TSourceDataObject> d = new TSourceDataObject("hallo", "{\\rtf1 hallo}");
  IEnumFORMATETC* raw = nullptr;
  ASSERT_EQ(d->EnumFormatEtc(DATADIR_GET, &raw), S_OK);
  auto e = TComPtr<IEnumFORMATETC>::Adopt(raw);
  FORMATETC f[3];
  ULONG got = 0;
  EXPECT_EQ(e->Next(2, f, &got), S_OK);
  EXPECT_EQ(f[0].cfFormat, CF_TEXT);
  EXPECT_EQ(f[1].cfFormat, CF_UNICODETEXT);
  EXPECT_EQ(e->Next(1, f, &got), S_FALSE);
  EXPECT_EQ(got, 0u);
  // Only the reading direction is offered. Asking for the setting enumerator fails with E_NOTIMPL
  // and leaves the out pointer null.
  EXPECT_EQ(d->EnumFormatEtc(DATADIR_SET, &raw), E_NOTIMPL);
  EXPECT_EQ(raw, nullptr);

  // The Unicode text of five characters takes 12 bytes.
  FORMATETC u{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM m;
  ASSERT_EQ(d->GetData(&u, &m), S_OK);
  // Five UTF-16 characters take 5 × 2 = 10 bytes, plus a two-byte terminator, which makes 12.
  EXPECT_EQ(GlobalSize(m.hGlobal), 12u);
  EXPECT_EQ(GlobalWideText(m.hGlobal), u"hallo");
  ReleaseStgMedium(&m);
  // Registering a name that is already registered returns the same id, so this id matches the one
  // the source uses for rich text.
  FORMATETC rtf{RegisterClipboardFormat("Rich Text Format"), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  // The object holds rich text, but while the switch is off it neither admits to it nor hands it
  // out.
  EXPECT_EQ(d->QueryGetData(&rtf), DV_E_FORMATETC);
  EXPECT_EQ(d->GetData(&rtf, &m), DV_E_FORMATETC);
  // Text is served on a global-memory medium only; the same format asked for on a file medium is
  // refused.
  FORMATETC onFile{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_FILE};
  EXPECT_EQ(d->QueryGetData(&onFile), DV_E_FORMATETC);

  // From here to the end of the test the switch is on.
  RtfSwitch on(true);
  ASSERT_EQ(d->EnumFormatEtc(DATADIR_GET, &raw), S_OK);
  e = TComPtr<IEnumFORMATETC>::Adopt(raw);
  // The same object now enumerates three formats, with rich text third.
  EXPECT_EQ(e->Next(3, f, &got), S_OK);
  EXPECT_EQ(f[2].cfFormat, RegisterClipboardFormat("Rich Text Format"));
  EXPECT_EQ(e->Next(1, f, &got), S_FALSE);
  // Reset rewinds the enumerator: skipping three passes every format, and one more skip finds
  // nothing.
  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Skip(3), S_OK);
  EXPECT_EQ(e->Skip(1), S_FALSE);
  ASSERT_EQ(d->GetData(&rtf, &m), S_OK);
  EXPECT_EQ(GlobalText(m.hGlobal), "{\\rtf1 hallo}");
  ReleaseStgMedium(&m);
}

// An object whose text block has no zero, as a careless source makes it.
TEST(EditFormatReader, TextWithoutItsZeroIsCutAtTheBlockEnd) {
  TComPtr<TMemoryDataObject> d = new TMemoryDataObject;
  d->Put(CF_TEXT, "abc");   // no terminator
  TEnumFormats f(d.Get());
  EXPECT_TRUE(f.HasText());
  // Put stored exactly three bytes, so the reader must stop at the block's size rather than look
  // for a zero.
  EXPECT_EQ(f.Text(), "abc");
  // An object with plain text only reports no file list, and its rich text reads as empty.
  EXPECT_FALSE(f.HasFile());
  EXPECT_EQ(f.RTF(), "");
}

TEST(EditFormatReader, FileListsAndMissingFormats) {
  TComPtr<TMemoryDataObject> d = new TMemoryDataObject;
  HGLOBAL h = MakeDropFiles({"/tmp/a", "/tmp/b"});
  d->Put(CF_HDROP, GlobalBytes(h));
  GlobalFree(h);
  TEnumFormats f(d.Get());
  ASSERT_TRUE(f.HasFile());
  TStringList names;
  // SomeFiles fills the given list and answers true; FileList holds the same two names.
  EXPECT_TRUE(f.SomeFiles(&names));
  EXPECT_EQ(names.Count(), 2);
  EXPECT_EQ(names[1], "/tmp/b");
  EXPECT_EQ(f.FileList->Count(), 2);
  // A file-only object reports no text, and Text answers empty.
  EXPECT_FALSE(f.HasText());
  EXPECT_EQ(f.Text(), "");
}

// The reader holds the reading enumerator of the object it reads; changing
// the object changes it, and no object leaves it empty with every format
// test answering false.
class TDirectionProbe : public TMemoryDataObject {
public:
  // Holds each direction EnumFormatEtc was asked for, to show which enumerator the reader asks for
  // and how many times.
  std::vector<DWORD> Asked;
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    Asked.push_back(direction);
    return TMemoryDataObject::EnumFormatEtc(direction, out);
  }
};

TEST(EditFormatReader, HoldsTheReadingEnumeratorOfItsObject) {
  TComPtr<TDirectionProbe> a = new TDirectionProbe;
  a->Put(CF_TEXT, "een");
  TComPtr<TDirectionProbe> b = new TDirectionProbe;
  b->Put(CF_HDROP, "");
  TEnumFormats f(a.Get());
  // Construction asks the object once, for the reading direction only.
  EXPECT_EQ(a->Asked, std::vector<DWORD>{DATADIR_GET});
  IEnumFORMATETC* first = f.Enumerator();
  ASSERT_NE(first, nullptr);
  FORMATETC got{};
  ASSERT_EQ(first->Next(1, &got, nullptr), S_OK);
  EXPECT_EQ(got.cfFormat, CF_TEXT);
  // Switching objects asks the new object once, and the format tests now answer from it.
  f.SetDataObject(b.Get());
  EXPECT_EQ(b->Asked, std::vector<DWORD>{DATADIR_GET});
  EXPECT_NE(f.Enumerator(), nullptr);
  EXPECT_TRUE(f.HasFile());
  EXPECT_FALSE(f.HasText());
  // With no object, the enumerator is null and Reset, Next and the format tests all answer false.
  f.SetDataObject(nullptr);
  EXPECT_EQ(f.Enumerator(), nullptr);
  EXPECT_FALSE(f.Reset());
  EXPECT_FALSE(f.HasFile());
  EXPECT_FALSE(f.Next());
}

class TNoEnumerator : public TMemoryDataObject {
public:
  // Refuses every enumerator request and leaves the out pointer null.
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
};

// Building a reader over this object must raise EAssertionFailed carrying that message; reaching
// FAIL means nothing was raised.
TEST(EditFormatReader, AnObjectWithoutEnumeratorFailsTheAssertion) {
  TComPtr<TNoEnumerator> d = new TNoEnumerator;
  try {
    TEnumFormats f(d.Get());
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot get the format enumerator"), std::string::npos);
  }
}

// A target that takes text only.
class TTextTarget : public TAEDropTarget {
public:
  AnsiString Got;
protected:
  // Answers true, so any text that reaches it counts as taken.
  bool DropText(TPoint, const AnsiString& text) override {
    Got = text;
    return true;
  }
};

TEST(EditDropTarget, ADropThatTakesNothingReportsNoEffect) {
  TComPtr<TTextTarget> t = new TTextTarget;
  TComPtr<TMemoryDataObject> files = new TMemoryDataObject;
  HGLOBAL h = MakeDropFiles({"/tmp/a"});
  files->Put(CF_HDROP, GlobalBytes(h));
  GlobalFree(h);
  // The source offers both copy and move; the target narrows this to one effect.
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  // Files are accepted while dragged, but nothing takes them.
  t->DragEnter(files.Get(), MK_LBUTTON, Point(0, 0), &effect);
  // With no key held, a file drag is shown as a move.
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  t->Drop(files.Get(), 0, Point(0, 0), &effect);
  // Nothing overrides the file drop, so the drop reports no effect.
  EXPECT_EQ(effect, DROPEFFECT_NONE);

  TComPtr<TMemoryDataObject> text = new TMemoryDataObject;
  text->Put(CF_TEXT, std::string("x") + '\0');
  // Holding Control turns the effect into copy. The drop keeps copy and hands the text, without
  // its zero, to DropText.
  t->DragEnter(text.Get(), MK_LBUTTON | MK_CONTROL, Point(0, 0), &effect);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  t->Drop(text.Get(), MK_CONTROL, Point(0, 0), &effect);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(t->Got, "x");

  TComPtr<TMemoryDataObject> other = new TMemoryDataObject;
  // A registered format the target does not know is refused from the start, and Ok stays false.
  other->Put(RegisterClipboardFormat("Grid Column"), "1");
  t->DragEnter(other.Get(), MK_LBUTTON, Point(0, 0), &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_FALSE(t->Ok);
}

// The test itself starts nothing, so OLE is already running when the test runs.
TEST(EditDragSource, TheModuleStartsOle) { EXPECT_TRUE(OleInitialized()); }

}  // namespace
