// The binary cell stream; see gridbinstream.h.
#include "controls/grid/gridbinstream.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

#include "controls/grid/cellgraphic.h"
#include "controls/grid/cellprops.h"
#include "controls/grid/vizovalists.h"
#include "host/forms/Graphics.h"

namespace grid {

using namespace host;

namespace {

// A cell's record as this writer lays it out, in pieces around its values:
// millions of cells are written and read in this one form, without naming
// each property on its own. Names and lengths are split from the text
// that follows them: "\x03C" would be one escape.
constexpr std::string_view CellRecordHead("R\x0b" "TGridCellIO" "\x03" "Col" "i");
constexpr std::string_view CellRecordRow("\x03" "Row" "i");
constexpr std::string_view CellRecordText("\x04" "Cell" "s");
constexpr std::string_view CellRecordHasProp("\x07" "HasProp" "b");

// ---- writing -----------------------------------------------------------------------

class TRecordWriter {
public:
  void Begin(std::string_view cls) {
    FOut += 'R';
    Name(cls);
  }
  void End() { FOut += '\0'; }
  void Int(std::string_view name, std::int64_t v) {
    Name(name);
    FOut += 'i';
    U32(static_cast<std::uint32_t>(static_cast<std::int32_t>(v)));
  }
  void Bool(std::string_view name, bool v) {
    Name(name);
    FOut += 'b';
    FOut += v ? '\1' : '\0';
  }
  void Double(std::string_view name, double v) {
    if (v == 0) return;
    Name(name);
    FOut += 'd';
    char b[8];
    std::memcpy(b, &v, 8);
    FOut.append(b, 8);
  }
  // Empty texts are left out, as the record format leaves them.
  void Str(std::string_view name, std::string_view v, char type = 's') {
    if (v.empty()) return;
    Name(name);
    FOut += type;
    U32(static_cast<std::uint32_t>(v.size()));
    FOut.append(v);
  }
  void List(std::string_view name, const TStrings& l) {
    if (l.Count() == 0) return;
    Name(name);
    FOut += 'l';
    U32(static_cast<std::uint32_t>(l.Count()));
    for (int i = 0; i < l.Count(); ++i) {
      const AnsiString s = l.Get(i);
      U32(static_cast<std::uint32_t>(s.size()));
      FOut += s;
    }
  }
  // The cell's own record (CellRecordHead above), as Begin, Int, Str, Bool and
  // End would write it, in one step.
  void Cell(int col, int row, std::string_view text, bool hasProp) {
    const std::size_t at = FOut.size();
    const std::size_t textSize = text.empty() ? 0 : CellRecordText.size() + 4 + text.size();
    FOut.resize(at + CellRecordHead.size() + CellRecordRow.size() + 8 + textSize + CellRecordHasProp.size() + 2);
    char* o = FOut.data() + at;
    auto put = [&](std::string_view v) { o = std::copy(v.begin(), v.end(), o); };
    auto u32 = [&](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) *o++ = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(CellRecordHead);
    u32(static_cast<std::uint32_t>(col));
    put(CellRecordRow);
    u32(static_cast<std::uint32_t>(row));
    if (!text.empty()) {
      put(CellRecordText);
      u32(static_cast<std::uint32_t>(text.size()));
      put(text);
    }
    put(CellRecordHasProp);
    *o++ = hasProp ? '\1' : '\0';
    *o = '\0';
  }
  AnsiString& Out() { return FOut; }

private:
  void Name(std::string_view n) {
    FOut += static_cast<char>(n.size());
    FOut.append(n);
  }
  void U32(std::uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    FOut.append(b, 4);
  }
  AnsiString FOut;
};

AnsiString GraphicBytes(TGraphic* g) {
  if (!g || g->Empty()) return {};
  TStringStream s;
  g->SaveToStream(s);
  return s.DataString();
}

AnsiString PictureBytes(TPicture* pic) {
  if (!pic || !pic->GetGraphic() || pic->GetGraphic()->Empty()) return {};
  try {
    return GraphicBytes(pic->GetGraphic());
  } catch (const Exception&) {
    // A kind the host cannot write (GIF) travels as its bitmap.
    TPicture copy;
    copy.Assign(pic);
    return GraphicBytes(copy.GetBitmap());
  }
}

void WriteProps(TRecordWriter& w, const TCellProperties& cell, bool hasGraphic) {
  // Through a record object, as Assign copies: the gradient colour and
  // direction and the user's object keep the record's own values.
  TCellProperties p(nullptr, 0, 0);
  p.Assign(const_cast<TCellProperties*>(&cell));
  w.Begin("TGridCellPropIO");
  w.Bool("CellProperties.IsBaseCell", p.IsBaseCell);
  w.Int("CellProperties.CellSpanX", p.CellSpanX);
  w.Int("CellProperties.CellSpanY", p.CellSpanY);
  w.Int("CellProperties.Alignment", p.GetAlignment());
  w.Int("CellProperties.BorderColor", static_cast<std::int32_t>(p.BorderColor));
  w.Int("CellProperties.BorderWidth", p.BorderWidth);
  w.Int("CellProperties.BrushColor", static_cast<std::int32_t>(p.GetBrushColor()));
  w.Int("CellProperties.BrushColorTo", static_cast<std::int32_t>(p.GetBrushColorTo()));
  w.Int("CellProperties.BrushStyle", p.BrushStyle);
  w.Int("CellProperties.FontColor", static_cast<std::int32_t>(p.FontColor));
  w.Str("CellProperties.FontName", p.FontName);
  w.Int("CellProperties.FontSize", p.FontSize);
  w.Int("CellProperties.FontStyle", p.FontStyle);
  w.Int("CellProperties.Editor", p.Editor);
  w.Int("CellProperties.GradientDirection", p.GradientDirection);
  w.Bool("CellProperties.ReadOnly", p.ReadOnly);
  w.Int("CellProperties.VAlignment", p.GetVAlignment());
  w.Bool("CellProperties.WordWrap", p.GetWordWrap());
  w.Int("CellProperties.NodeLevel", p.NodeLevel);
  w.Bool("HasGraphic", hasGraphic);
  w.End();
}

void WriteGraphic(TRecordWriter& w, const TCellGraphic& g) {
  w.Begin("TGridGraphicIO");
  w.Int("CellGraphic.CellType", g.CellType);
  w.Int("CellGraphic.CellVAlign", g.CellVAlign);
  w.Int("CellGraphic.CellHAlign", g.CellHAlign);
  w.Int("CellGraphic.CellIndex", g.CellIndex);
  w.Bool("CellGraphic.CellTransparent", g.CellTransparent);
  w.Bool("CellGraphic.CellCreated", g.CellCreated);
  w.Bool("CellGraphic.CellBoolean", g.CellBoolean);
  w.Int("CellGraphic.CellAngle", g.CellAngle);
  w.Double("CellGraphic.CellValue", g.CellValue);
  w.Int("CellGraphic.CellErrFrom", g.CellErrFrom);
  w.Int("CellGraphic.CellErrLen", g.CellErrLen);
  w.Str("CellGraphic.CellText", g.CellText);
  w.End();
  switch (g.CellType) {
    case ctBitmap: case ctBitButton:
      w.Begin("TGridBMPIO");
      w.Str("Bitmap", GraphicBytes(dynamic_cast<TBitmap*>(g.CellContent)), 'x');
      w.End();
      break;
    case ctIcon:
      w.Begin("TGridIconIO");
      w.Str("Icon", GraphicBytes(dynamic_cast<TIcon*>(g.CellContent2)), 'x');
      w.End();
      break;
    case ctRadio: {
      w.Begin("TGridSLIO");
      if (auto* l = dynamic_cast<TStrings*>(g.CellContent)) w.List("Strings", *l);
      w.End();
      break;
    }
    case ctImages: {
      w.Begin("TGridSLIO");
      if (auto* l = dynamic_cast<TIntList*>(g.CellContent)) {
        TStringList sl;
        sl.SetCommaText(l->GetStrValue());
        w.List("Strings", sl);
      }
      w.End();
      break;
    }
    case ctPicture:
      w.Begin("TGridPicIO");
      w.Str("Picture", PictureBytes(dynamic_cast<TPicture*>(g.CellContent)), 'x');
      w.End();
      break;
    case ctFilePicture:
      w.Begin("TGridFilePicIO");
      if (auto* f = dynamic_cast<TFilePicture*>(g.CellContent)) w.Str("Picture.Filename", f->Filename());
      w.End();
      break;
    default:
      break;
  }
}

bool HoldsObject(TCellType t) {
  return t == ctBitmap || t == ctIcon || t == ctRadio || t == ctImages || t == ctPicture || t == ctFilePicture ||
         t == ctBitButton;
}

// ---- reading -----------------------------------------------------------------------

// Names and texts are views into the stream's bytes, which outlive every
// record read from them: a cell's record takes no memory of its own.
struct TProp {
  std::string_view Name;
  char Type = 0;
  std::int64_t Int = 0;
  double Dbl = 0;
  std::string_view Str;
  std::vector<std::string_view> List;
};

struct TRecord {
  std::string_view Class;
  std::vector<TProp> Props;
  const TProp* Find(std::string_view name) const {
    for (const TProp& p : Props)
      if (p.Name == name) return &p;
    return nullptr;
  }
  std::int64_t Int(std::string_view name, std::int64_t def = 0) const {
    const TProp* p = Find(name);
    return p && (p->Type == 'i' || p->Type == 'w' || p->Type == 'b') ? p->Int : def;
  }
  bool Bool(std::string_view name) const { return Int(name) != 0; }
  std::string_view View(std::string_view name) const {
    const TProp* p = Find(name);
    return p && (p->Type == 's' || p->Type == 'x') ? p->Str : std::string_view();
  }
  AnsiString Str(std::string_view name) const { return AnsiString(View(name)); }
};

[[noreturn]] void Bad(std::string_view why) { throw EGridFileError("Invalid cell stream: " + AnsiString(why)); }

// A record cut by the end of the bytes at hand while the stream holds more
// (TPieceReader below): read again once more is in. No Exception, so that
// no handler of refusals takes it for one.
struct TNeedMore {};

class TRecordReader {
public:
  // beyond: the stream's bytes that follow s and are not at hand yet.
  explicit TRecordReader(std::string_view s, std::int64_t beyond = 0) : FS(s), FBeyond(beyond) {}
  std::size_t Left() const { return FS.size() - FPos; }
  // What the stream still holds, at hand or not: what bounds its claims.
  std::int64_t Total() const { return static_cast<std::int64_t>(Left()) + FBeyond; }
  std::size_t Pos() const { return FPos; }
  // A cell's record in the writer's own layout, read without building the
  // record. Anything else (another order, 16-bit indexes, more
  // properties, a short stream) is left to Read, from the same place.
  bool PlainCell(std::int64_t& col, std::int64_t& row, std::string_view& text, bool& hasProp) {
    std::size_t at = FPos;
    auto lit = [&](std::string_view v) {
      if (FS.size() - at < v.size() || FS.compare(at, v.size(), v) != 0) return false;
      at += v.size();
      return true;
    };
    auto u32 = [&](std::uint32_t& v) {
      if (FS.size() - at < 4) return false;
      v = 0;
      for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(FS[at + static_cast<std::size_t>(i)])} << (8 * i);
      at += 4;
      return true;
    };
    std::uint32_t c = 0, r = 0, n = 0;
    if (!lit(CellRecordHead) || !u32(c) || !lit(CellRecordRow) || !u32(r)) return false;
    std::string_view t;
    if (lit(CellRecordText)) {
      if (!u32(n) || FS.size() - at < n) return false;
      t = FS.substr(at, n);
      at += n;
    }
    if (!lit(CellRecordHasProp) || FS.size() - at < 2 || FS[at + 1] != '\0') return false;
    hasProp = FS[at] != '\0';
    col = static_cast<std::int32_t>(c);
    row = static_cast<std::int32_t>(r);
    text = t;
    FPos = at + 2;
    return true;
  }
  void Seek(std::size_t pos) { FPos = pos; }
  TRecord Read(std::string_view expected) {
    TRecord r;
    Read(expected, r);
    return r;
  }
  // Into r, whose room is used again.
  void Read(std::string_view expected, TRecord& r) {
    if (Byte() != 'R') Bad("no record where one should start");
    r.Props.clear();
    r.Class = Name();
    if (r.Class != expected) Bad("a " + AnsiString(r.Class) + " record where a " + AnsiString(expected) + " belongs");
    for (;;) {
      TProp p;
      p.Name = Name();
      if (p.Name.empty()) return;
      p.Type = static_cast<char>(Byte());
      switch (p.Type) {
        case 'i': p.Int = static_cast<std::int32_t>(U32()); break;
        case 'w': p.Int = U32() & 0xFFFF; FPos -= 2; break;  // 16-bit, as streams before 32-bit indexes
        case 'b': p.Int = Byte(); break;
        case 'd': {
          Need(8);
          std::memcpy(&p.Dbl, FS.data() + FPos, 8);
          FPos += 8;
          break;
        }
        case 's': case 'x': p.Str = Bytes(U32()); break;
        case 'l': {
          const std::uint32_t n = U32();
          // Each item takes at least its 4-byte length.
          if (n > Total() / 4) Bad("a list longer than the stream");
          p.List.reserve(n);
          for (std::uint32_t i = 0; i < n; ++i) p.List.push_back(Bytes(U32()));
          break;
        }
        default: Bad("a property of an unknown type");
      }
      r.Props.push_back(std::move(p));
    }
  }

private:
  void Need(std::size_t n) {
    if (n <= Left()) return;
    if (static_cast<std::int64_t>(n) <= Total()) throw TNeedMore{};
    Bad("the stream ends inside a record");
  }
  unsigned Byte() {
    Need(1);
    return static_cast<unsigned char>(FS[FPos++]);
  }
  std::uint32_t U32() {
    Need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(FS[FPos + static_cast<std::size_t>(i)])} << (8 * i);
    FPos += 4;
    return v;
  }
  std::string_view Bytes(std::size_t n) {
    Need(n);
    const std::string_view s = FS.substr(FPos, n);
    FPos += n;
    return s;
  }
  std::string_view Name() { return Bytes(Byte()); }
  std::string_view FS;
  std::int64_t FBeyond;
  std::size_t FPos = 0;
};

struct TCellRecord {
  std::int64_t Col = 0, Row = 0;
  std::string_view Text;
  std::unique_ptr<TCellProperties> Props;
  bool HasFontName = false;
  std::unique_ptr<TCellGraphic> Graphic;
  AnsiString Data;                   // picture, bitmap or icon bytes; file picture name
  std::vector<AnsiString> Items;     // radio items, image indexes
};

// The first count sizes of a comma list, each 0..limit. A million rows
// give a million numbers: the writer's form (digits between commas) is
// read as it lies, any other through the comma-text rules.
std::vector<int> SizeList(const AnsiString& text, std::int64_t count, int limit) {
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(text.size() / 2 + 1))));
  const char* p = text.data();
  const char* const end = p + text.size();
  while (static_cast<std::int64_t>(out.size()) < count && p < end && *p >= '0' && *p <= '9') {
    int v = 0;
    const auto [next, err] = std::from_chars(p, end, v);
    if (err != std::errc() || (next != end && *next != ',')) break;
    out.push_back(v);
    p = next == end ? end : next + 1;
  }
  if (static_cast<std::int64_t>(out.size()) < count) {
    out.clear();
    TStringList l;
    l.SetCommaText(text);
    if (l.Count() < count) Bad("fewer sizes than the block has columns or rows");
    for (std::int64_t i = 0; i < count; ++i) out.push_back(StrToInt(l.Get(static_cast<int>(i))));
  }
  for (int v : out)
    if (v < 0 || v > limit) Bad("a size out of range");
  return out;
}

// scratch: the room of the cell's own record, used again cell after cell.
TCellRecord ReadCell(TRecordReader& in, TRecord& scratch) {
  TCellRecord c;
  bool hasProp = false;
  if (!in.PlainCell(c.Col, c.Row, c.Text, hasProp)) {
    in.Read("TGridCellIO", scratch);
    c.Col = scratch.Int("Col");
    c.Row = scratch.Int("Row");
    c.Text = scratch.View("Cell");
    hasProp = scratch.Bool("HasProp");
  }
  if (!hasProp) return c;
  const TRecord p = in.Read("TGridCellPropIO");
  c.Props = std::make_unique<TCellProperties>(nullptr, 0, 0);
  TCellProperties& x = *c.Props;
  x.IsBaseCell = p.Bool("CellProperties.IsBaseCell");
  x.CellSpanX = static_cast<int>(p.Int("CellProperties.CellSpanX", -1));
  x.CellSpanY = static_cast<int>(p.Int("CellProperties.CellSpanY", -1));
  x.SetAlignment(static_cast<TAlignment>(std::clamp<std::int64_t>(p.Int("CellProperties.Alignment"), 0, 2)));
  x.BorderColor = static_cast<TColor>(p.Int("CellProperties.BorderColor"));
  x.BorderWidth = static_cast<int>(p.Int("CellProperties.BorderWidth"));
  x.SetBrushColor(static_cast<TColor>(p.Int("CellProperties.BrushColor", static_cast<std::int32_t>(clNone))));
  x.BrushStyle = static_cast<TBrushStyle>(std::clamp<std::int64_t>(p.Int("CellProperties.BrushStyle"), 0, 7));
  x.FontColor = static_cast<TColor>(p.Int("CellProperties.FontColor", static_cast<std::int32_t>(clNone)));
  c.HasFontName = p.Find("CellProperties.FontName") != nullptr;
  x.FontName = p.Str("CellProperties.FontName");
  x.FontSize = static_cast<int>(p.Int("CellProperties.FontSize"));
  x.FontStyle = static_cast<TFontStyles>(p.Int("CellProperties.FontStyle") & 0xF);
  x.Editor = static_cast<TEditorType>(std::clamp<std::int64_t>(p.Int("CellProperties.Editor"), 0, 42));
  x.ReadOnly = p.Bool("CellProperties.ReadOnly");
  x.SetVAlignment(static_cast<TVAlignment>(std::clamp<std::int64_t>(p.Int("CellProperties.VAlignment"), 0, 2)));
  x.SetWordWrap(p.Bool("CellProperties.WordWrap"));
  x.NodeLevel = static_cast<int>(p.Int("CellProperties.NodeLevel"));
  if (!p.Bool("HasGraphic")) return c;
  const TRecord gr = in.Read("TGridGraphicIO");
  c.Graphic = std::make_unique<TCellGraphic>();
  TCellGraphic& g = *c.Graphic;
  const std::int64_t type = gr.Int("CellGraphic.CellType");
  if (type < 0 || type >= CellTypeCount) Bad("an unknown cell kind");
  g.CellType = static_cast<TCellType>(type);
  g.CellVAlign = static_cast<TCellVAlign>(std::clamp<std::int64_t>(gr.Int("CellGraphic.CellVAlign"), 0, 5));
  g.CellHAlign = static_cast<TCellHAlign>(std::clamp<std::int64_t>(gr.Int("CellGraphic.CellHAlign"), 0, 5));
  g.CellIndex = static_cast<int>(gr.Int("CellGraphic.CellIndex"));
  g.CellTransparent = gr.Bool("CellGraphic.CellTransparent");
  g.CellCreated = gr.Bool("CellGraphic.CellCreated");
  g.CellBoolean = gr.Bool("CellGraphic.CellBoolean");
  g.CellAngle = static_cast<int>(gr.Int("CellGraphic.CellAngle"));
  if (const TProp* v = gr.Find("CellGraphic.CellValue"); v && v->Type == 'd') g.CellValue = v->Dbl;
  g.CellErrFrom = static_cast<int>(gr.Int("CellGraphic.CellErrFrom"));
  g.CellErrLen = static_cast<int>(gr.Int("CellGraphic.CellErrLen"));
  g.CellText = gr.Str("CellGraphic.CellText");
  switch (g.CellType) {
    case ctBitmap: case ctBitButton: c.Data = in.Read("TGridBMPIO").Str("Bitmap"); break;
    case ctIcon: c.Data = in.Read("TGridIconIO").Str("Icon"); break;
    case ctRadio: case ctImages: {
      const TRecord l = in.Read("TGridSLIO");
      if (const TProp* s = l.Find("Strings"); s && s->Type == 'l') c.Items.assign(s->List.begin(), s->List.end());
      if (g.CellType == ctImages)
        for (const AnsiString& it : c.Items) StrToInt(it);   // refused here, not half-way through the grid
      break;
    }
    case ctPicture: c.Data = in.Read("TGridPicIO").Str("Picture"); break;
    case ctFilePicture: c.Data = in.Read("TGridFilePicIO").Str("Picture.Filename"); break;
    default: break;
  }
  return c;
}

template <class T>
T* LoadGraphic(const AnsiString& bytes) {
  auto g = std::make_unique<T>();
  if (!bytes.empty()) {
    TPointerStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    g->LoadFromStream(s);
  }
  return g.release();
}

// The cell kind's object, made from the record: the host's decoders refuse
// bad picture data with their own errors, caught by the caller's decode.
void MakeContent(TCellGraphic& g, const TCellRecord& c, int col, int row) {
  switch (g.CellType) {
    case ctBitmap: case ctBitButton: g.CellContent = LoadGraphic<TBitmap>(c.Data); break;
    case ctIcon: g.CellContent2 = LoadGraphic<TIcon>(c.Data); break;
    case ctRadio: {
      auto* l = new TStringList;
      for (const AnsiString& s : c.Items) l->Add(s);
      g.CellContent = l;
      break;
    }
    case ctImages: {
      auto* l = new TIntList(col, row);
      for (const AnsiString& s : c.Items) l->Add(StrToInt(s));
      g.CellContent = l;
      break;
    }
    case ctPicture: {
      auto* p = new TPicture;
      try {
        if (!c.Data.empty()) {
          TPointerStream s(c.Data.data(), static_cast<std::int64_t>(c.Data.size()));
          p->LoadFromStream(s);
        }
      } catch (...) {
        delete p;
        throw;
      }
      g.CellContent = p;
      break;
    }
    case ctFilePicture: {
      auto* f = new TFilePicture;
      try {
        if (!c.Data.empty()) f->SetFileName(c.Data);
      } catch (const Exception&) {
        // A picture file that is gone leaves the name without a size.
      }
      g.CellContent = f;
      break;
    }
    default: return;
  }
  // We made the object: the graphic frees it.
  g.CellCreated = true;
}

}  // namespace

bool BinRectIsFullGrid(const IGridFileCells& g, TRect r, bool includeFixed) {
  const int h = r.Bottom - r.Top + 1, w = r.Right - r.Left + 1;
  if (includeFixed) return h == g.RowCount() && w == g.ColCount();
  return h == g.RowCount() - g.FixedRows() && w == g.ColCount() - g.FixedCols();
}

namespace {

void Flush(AnsiString& out, TStream& s) {
  WriteAll(s, out);
  out.clear();
}

}  // namespace

void SaveRectToBinStream(IGridFileCells& g, TRect r, TStream& s, bool fullGrid, int id) {
  TRecordWriter w;
  AnsiString widths, heights;
  auto add = [](AnsiString& list, int v) {
    char b[16];
    if (!list.empty()) list += ',';
    list.append(b, std::to_chars(b, b + sizeof b, v).ptr);
  };
  for (int c = r.Left; c <= r.Right; ++c) add(widths, g.ColWidth(c));
  for (int row = r.Top; row <= r.Bottom; ++row) add(heights, g.RowHeight(row));
  w.Begin("TGridPropIO");
  w.Int("ColCount", r.Right - r.Left + 1);
  w.Int("RowCount", r.Bottom - r.Top + 1);
  w.Str("ColWidths", widths);
  w.Str("RowHeights", heights);
  w.Bool("FullGrid", fullGrid);
  w.Int("ID", id);
  w.End();
  TFileProgress progress(g);
  g.ExportNotification(feExportStart, r.Top);
  for (int row = r.Top; row <= r.Bottom; ++row) {
    g.ExportNotification(feExportNextRow, row);
    for (int c = r.Left; c <= r.Right; ++c) {
      TCellProperties* p = g.CellProperties(c, row, false);
      w.Cell(c, row, g.CellText(c, row), p != nullptr);
      if (!p) continue;
      TCellGraphic* gr = g.CellGraphic(c, row);
      const TCellType kind = gr ? gr->CellType : ctEmpty;
      const bool hasGraphic = gr && kind != ctEmpty && (!HoldsObject(kind) || gr->CellCreated);
      WriteProps(w, *p, hasGraphic);
      if (hasGraphic) WriteGraphic(w, *gr);
    }
    progress.Report(static_cast<double>(row) / std::max(1, r.Bottom - r.Top));
    // The stream takes the records as they come: a large grid is never
    // held twice, as records and again in the stream.
    if (w.Out().size() >= (1 << 20)) Flush(w.Out(), s);
  }
  g.ExportNotification(feExportDone, -1);
  Flush(w.Out(), s);
}

TBinBlockHeader ReadBinBlockHeader(std::string_view bytes) {
  TRecordReader in(bytes);
  const TRecord head = in.Read("TGridPropIO");
  TBinBlockHeader h;
  h.ColCount = head.Int("ColCount");
  h.RowCount = head.Int("RowCount");
  h.ID = head.Int("ID");
  return h;
}

namespace {

// What the block's first record says, checked against the stream's bytes
// and the limits before anything is taken.
struct TBlockHead {
  bool Full = false;
  std::int64_t Cols = 0, Rows = 0;
  std::vector<int> Widths, Heights;
};

TBlockHead ReadBlockHead(TRecordReader& in, const TGridFileLimits& limits, bool asBlock) {
  const TRecord head = in.Read("TGridPropIO");
  TBlockHead h;
  h.Full = !asBlock && head.Bool("FullGrid");
  h.Cols = head.Int("ColCount");
  h.Rows = head.Int("RowCount");
  if (!h.Full) return h;
  // A full grid writes a record for every cell: a count the bytes cannot
  // hold is forged.
  if (h.Cols < 1 || h.Rows < 1 || h.Cols > limits.MaxCols || h.Rows > limits.MaxRows ||
      h.Cols * h.Rows > limits.MaxCells || h.Cols * h.Rows > in.Total())
    Bad("a grid size the stream cannot hold");
  h.Widths = SizeList(head.Str("ColWidths"), h.Cols, 1 << 15);
  h.Heights = SizeList(head.Str("RowHeights"), h.Rows, 1 << 15);
  return h;
}

// The cell kind's object, made before the grid changes, so that bad
// picture data refuses the whole load.
std::unique_ptr<TCellGraphic> MakeObject(const TCellRecord& c) {
  auto m = std::make_unique<TCellGraphic>();
  m->Assign(c.Graphic.get());
  m->CellCreated = false;
  MakeContent(*m, c, 0, 0);
  return m;
}

// Runs the decoding of the cells: a list or picture the host's decoders
// refuse refuses the stream.
template <class F>
void DecodeCells(F&& f) {
  try {
    f();
  } catch (const EGridFileError&) {
    throw;
  } catch (const Exception& e) {
    Bad("a cell's picture or list cannot be read (" + e.Message + ")");
  }
}

void PrepareGrid(IGridFileCells& g, const TBlockHead& h) {
  if (!h.Full) return;
  g.Clear();
  g.SetRowCount(static_cast<int>(h.Rows));
  g.SetColCount(static_cast<int>(h.Cols));
  for (int c = 0; c < g.ColCount() && c < static_cast<int>(h.Widths.size()); ++c)
    g.SetColWidth(c, h.Widths[static_cast<std::size_t>(c)]);
  for (int r = 0; r < g.RowCount() && r < static_cast<int>(h.Heights.size()); ++r)
    g.SetRowHeight(r, h.Heights[static_cast<std::size_t>(r)]);
}

// One checked cell into the grid at (tc, tr); rich: its properties and
// kind, or null; object: the kind's object, taken over.
void PutCell(IGridFileCells& g, std::int64_t tc, std::int64_t tr, const AnsiString& text, TCellRecord* rich,
             TCellGraphic* object) {
  // Past the grid's edge nothing is written: the callers make room first.
  if (tc < 0 || tr < 0 || tc >= g.ColCount() || tr >= g.RowCount()) return;
  const int col = static_cast<int>(tc), row = static_cast<int>(tr);
  g.SetCellText(col, row, text);
  if (!rich || !rich->Props) return;
  TCellProperties* tp = g.CellProperties(col, row, true);
  const AnsiString keptFont = tp->FontName;
  rich->Props->OwnerCol = col;
  rich->Props->OwnerRow = row;
  tp->Assign(rich->Props.get());
  if (!rich->HasFontName) tp->FontName = keptFont;
  if (!object) return;
  TCellGraphic* ng = g.NewCellGraphic(col, row);
  ng->Assign(object);
  ng->CellContent = object->CellContent;
  ng->CellContent2 = object->CellContent2;
  ng->CellCreated = object->CellCreated;
  if (auto* l = dynamic_cast<TIntList*>(ng->CellContent)) {
    // The list belongs to its cell.
    auto* own = new TIntList(col, row);
    own->Assign(l);
    delete l;
    ng->CellContent = own;
  }
  object->CellContent = object->CellContent2 = nullptr;
  object->CellCreated = false;
}

// A stream in memory, read where it lies: everything decoded and checked
// first, keeping only the objects the cell kinds need, then decoded again
// as the grid takes the cells.
void LoadFromBytes(IGridFileCells& g, TPoint p, std::string_view bytes, const TGridFileLimits& limits,
                   bool asBlock) {
  TRecordReader in(bytes);
  const TBlockHead head = ReadBlockHead(in, limits, asBlock);
  const std::size_t cellsStart = in.Pos();
  TRecord scratch;
  std::size_t count = 0;
  std::int64_t ox = 0, oy = 0;
  // Each object with the number of its cell.
  std::vector<std::pair<std::size_t, std::unique_ptr<TCellGraphic>>> made;
  DecodeCells([&] {
    for (; in.Left() > 1; ++count) {
      const TCellRecord c = ReadCell(in, scratch);
      if (count == 0 && !head.Full) {
        ox = c.Col;
        oy = c.Row;
      }
      if (c.Graphic) made.emplace_back(count, MakeObject(c));
    }
  });

  PrepareGrid(g, head);
  in.Seek(cellsStart);
  auto next = made.begin();
  AnsiString text;
  for (std::size_t i = 0; i < count; ++i) {
    TCellRecord c = ReadCell(in, scratch);
    TCellGraphic* object = next != made.end() && next->first == i ? (next++)->second.get() : nullptr;
    text.assign(c.Text);
    PutCell(g, c.Col - ox + p.X, c.Row - oy + p.Y, text, &c, object);
  }
}

// Another stream (a file) in pieces of a MiB into one buffer used again,
// never whole: a file of a million rows is hundreds of MB that would be
// taken, filled and dropped in one load. The stream is read once; what the
// grid needs of it (texts, and the few cells with properties or kinds) is
// kept, checked, and only then put into the grid. The file is read, not
// mapped: another program shortening it meanwhile ends the read with a
// refusal, not with a fault.
class TPieceReader {
public:
  TPieceReader(TStream& s, std::int64_t size) : FStream(s), FUnread(size) {}
  // What is at hand and what is still in the stream.
  std::int64_t Total() const { return static_cast<std::int64_t>(FBuf.size() - FPos) + FUnread; }
  // f reads one record from a TRecordReader over the bytes at hand; a
  // record cut at their end is read again with more.
  template <class F>
  auto Read(F&& f) {
    for (;;) {
      TRecordReader in(std::string_view(FBuf).substr(FPos), FUnread);
      try {
        auto r = f(in);
        FPos += in.Pos();
        return r;
      } catch (const TNeedMore&) {
        More();
      }
    }
  }

private:
  // At least as much again as is at hand, so that a record larger than a
  // piece is read again only a few times.
  void More() {
    FBuf.erase(0, FPos);
    FPos = 0;
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(
        FUnread, static_cast<std::int64_t>(std::max<std::size_t>(std::size_t{1} << 20, FBuf.size()))));
    const std::size_t at = FBuf.size();
    FBuf.resize(at + n);
    try {
      for (std::size_t done = 0; done < n;) {
        const auto part = static_cast<std::int32_t>(std::min<std::size_t>(n - done, 1 << 30));
        FStream.ReadBuffer(FBuf.data() + at + done, part);
        done += static_cast<std::size_t>(part);
      }
    } catch (const EReadError&) {
      Bad("the stream ends before the size it had");
    }
    FUnread -= static_cast<std::int64_t>(n);
  }
  TStream& FStream;
  std::int64_t FUnread;
  AnsiString FBuf;
  std::size_t FPos = 0;
};

void LoadInPieces(IGridFileCells& g, TPoint p, TStream& s, std::int64_t size, const TGridFileLimits& limits,
                  bool asBlock) {
  TPieceReader in(s, size);
  const TBlockHead head = in.Read([&](TRecordReader& r) { return ReadBlockHead(r, limits, asBlock); });
  // A cell is the length of its text in the texts' pool. Its place is kept
  // only once a cell comes out of the writer's order (row by row from the
  // first cell, as many columns as the block says): a grid of a million
  // rows in that order takes four bytes a cell besides its texts. The few
  // cells with properties or kinds keep their records, with their numbers.
  struct TRich {
    std::size_t Cell;
    TCellRecord Record;
    std::unique_ptr<TCellGraphic> Object;
  };
  std::vector<std::uint32_t> sizes;
  // No record is shorter than 14 bytes ("R", its class, the end).
  if (head.Full) sizes.reserve(static_cast<std::size_t>(std::min(head.Cols * head.Rows, in.Total() / 14)));
  bool placed = head.Cols < 1;
  std::vector<std::pair<std::int64_t, std::int64_t>> places;
  std::int64_t c0 = 0, r0 = 0;
  auto inOrder = [&](std::size_t i) {
    const auto n = static_cast<std::int64_t>(i);
    return std::pair<std::int64_t, std::int64_t>{c0 + n % head.Cols, r0 + n / head.Cols};
  };
  std::vector<TRich> rich;
  // Every text lies in the stream: room for them all is taken once, and
  // only the pages the texts fill are ever touched.
  AnsiString texts;
  texts.reserve(static_cast<std::size_t>(in.Total()));
  TRecord scratch;
  DecodeCells([&] {
    while (in.Total() > 1) {
      in.Read([&](TRecordReader& r) {
        TCellRecord c = ReadCell(r, scratch);
        // Kept only once the record is whole: a record read again must not
        // leave its text twice.
        const std::size_t i = sizes.size();
        if (i == 0) {
          c0 = c.Col;
          r0 = c.Row;
        }
        if (!placed && inOrder(i) != std::pair<std::int64_t, std::int64_t>{c.Col, c.Row}) {
          placed = true;
          for (std::size_t j = 0; j < i; ++j) places.push_back(inOrder(j));
        }
        if (placed) places.emplace_back(c.Col, c.Row);
        sizes.push_back(static_cast<std::uint32_t>(c.Text.size()));
        texts.append(c.Text);
        if (c.Props) {
          c.Text = {};
          std::unique_ptr<TCellGraphic> object = c.Graphic ? MakeObject(c) : nullptr;
          c.Data.clear();
          rich.push_back({i, std::move(c), std::move(object)});
        }
        return 0;
      });
    }
  });

  PrepareGrid(g, head);
  const std::int64_t ox = head.Full ? 0 : c0, oy = head.Full ? 0 : r0;
  AnsiString text;
  std::size_t at = 0;
  auto next = rich.begin();
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    text.assign(texts, at, sizes[i]);
    at += sizes[i];
    TRich* r = next != rich.end() && next->Cell == i ? &*next++ : nullptr;
    const auto [col, row] = placed ? places[i] : inOrder(i);
    PutCell(g, col - ox + p.X, row - oy + p.Y, text, r ? &r->Record : nullptr, r ? r->Object.get() : nullptr);
  }
}

}  // namespace

void LoadAtPointFromBinStream(IGridFileCells& g, TPoint p, TStream& s, const TGridFileLimits& limits,
                              bool asBlock) {
  const std::int64_t start = s.GetPosition();
  const std::int64_t avail = std::max<std::int64_t>(0, s.GetSize() - start);
  if (avail > limits.MaxFileBytes) throw EGridFileError("The cell stream is too large to load");
  if (auto* m = dynamic_cast<TCustomMemoryStream*>(&s))
    LoadFromBytes(g, p, std::string_view(static_cast<const char*>(m->Memory()) + start, static_cast<std::size_t>(avail)),
                  limits, asBlock);
  else
    LoadInPieces(g, p, s, avail, limits, asBlock);
  s.SetPosition(start + avail);
}

}  // namespace grid
