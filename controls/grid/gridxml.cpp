// XML record lists: the writer, the small document model and the reader.
#include "controls/grid/gridxml.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "host/rtl/strings.h"
#include "host/rtl/sysutils.h"
#include "xml/XmlParse.h"

namespace grid {

using host::AnsiString;

// ---- writing ----------------------------------------------------------------------------------

namespace {

enum TXmlCharset { xcUtf8, xcLatin1, xc1252, xcAscii };

// An encoding this writer does not know gets ASCII with references, which
// every encoding a declaration can name in practice reads the same.
TXmlCharset CharsetOf(const AnsiString& name) {
  const AnsiString n = host::UpperCase(name);
  if (n == "UTF-8" || n == "UTF8") return xcUtf8;
  if (n == "ISO-8859-1" || n == "ISO8859-1" || n == "LATIN1" || n == "ISO_8859-1" || n == "L1") return xcLatin1;
  if (n == "WINDOWS-1252" || n == "CP1252") return xc1252;
  return xcAscii;
}

bool IsNameStart(unsigned char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c == ':'; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// An element name written from the caller's names: anything else would
// make the whole file unreadable.
void CheckName(const AnsiString& name) {
  bool ok = !name.empty() && IsNameStart(static_cast<unsigned char>(name[0]));
  for (char c : name) ok = ok && IsNameChar(static_cast<unsigned char>(c));
  if (!ok) throw EGridFileError("Invalid XML element name \"" + name + "\"");
}

AnsiString Convert(std::string_view text, TXmlCharset cs) {
  if (cs == xcUtf8) return host::AnsiToUtf8(text);
  AnsiString out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // ISO-8859-1 holds the control characters where Windows-1252 has the
    // euro sign and the typographic quotes: those must go as references.
    const bool asRef = (cs == xcAscii && c >= 0x80) || (cs == xcLatin1 && c >= 0x80 && c < 0xA0);
    if (asRef) {
      char buf[16];
      int n = std::snprintf(buf, sizeof buf, "&#%u;", static_cast<unsigned>(host::AnsiCharToUnicode(c)));
      out.append(buf, static_cast<size_t>(n));
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

AnsiString XmlEscape(std::string_view text, const AnsiString& encodingName) {
  AnsiString s;
  s.reserve(text.size() + 8);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&': s += "&amp;"; break;
      case '>': s += "&gt;"; break;
      case '<': s += "&lt;"; break;
      case '"': s += "&quot;"; break;
      case '\r': s += "&#13;"; break;
      default:
        if (c >= 0x20 || c == '\t' || c == '\n') s += ch;
        break;
    }
  }
  return Convert(s, CharsetOf(encodingName));
}

AnsiString WriteXML(IGridFileCells& g, const TFileOptions& o, const TXmlWriteOptions& x) {
  CheckName(x.RootName);
  CheckName(x.RowName);
  const TSaveRange range = GetSaveRange(g, o.IncludeFixedCells);
  std::vector<AnsiString> names(static_cast<size_t>(std::max(0, range.ColCount())));
  for (size_t i = 0; i < names.size(); ++i) {
    names[i] = i < x.FieldNames.size() ? x.FieldNames[i] : "FIELD" + std::to_string(i);
    CheckName(names[i]);
  }
  const TXmlCharset cs = CharsetOf(x.EncodingName);
  AnsiString out = "<?xml version=\"1.0\" encoding=\"" + Convert(XmlEscape(x.EncodingName, "US-ASCII"), xcAscii) +
                   "\" ?>\r\n";
  out += "<" + x.RootName + ">\r\n";
  g.ExportNotification(feExportStart, range.StartRow);
  TFileProgress progress(g);
  for (int row = range.StartRow; row <= range.EndRow; ++row) {
    g.ExportNotification(feExportNextRow, row);
    out += "<" + x.RowName + ">\r\n";
    for (int col = range.StartCol; col <= range.EndCol; ++col) {
      const int real = g.RealCol(col);
      if (x.IsCovered && x.IsCovered(real, row)) continue;
      AnsiString text = g.SaveCell(real, row);
      if (text.empty()) {
        if (!x.WriteEmptyCells) continue;
        if (o.EmptyAsQuotes) text = "\"\"";
      }
      const AnsiString& name = names[static_cast<size_t>(col - range.StartCol)];
      out += "<" + name + ">";
      out += XmlEscape(text, cs == xcUtf8 ? "UTF-8" : x.EncodingName);
      out += "</" + name + ">\r\n";
    }
    out += "</" + x.RowName + ">\r\n";
    progress.Report(static_cast<double>(row) / std::max(1, range.EndRow - range.StartRow));
  }
  out += "</" + x.RootName + ">\r\n";
  g.ExportNotification(feExportDone, -1);
  return out;
}

// ---- the document model ----------------------------------------------------------------------

AnsiString TXmlNode::Text() const {
  if (IsText) return Value;
  AnsiString s;
  // Iterative, so that a deep document cannot exhaust the stack here.
  std::vector<const TXmlNode*> todo(Children.rbegin(), Children.rend());
  while (!todo.empty()) {
    const TXmlNode* n = todo.back();
    todo.pop_back();
    if (n->IsText) s += n->Value;
    else todo.insert(todo.end(), n->Children.rbegin(), n->Children.rend());
  }
  return s;
}

TXmlNode* TXmlDocument::NewNode() {
  constexpr size_t Block = 256;
  if (FBlocks.empty() || FUsed == Block) {
    FBlocks.push_back(std::make_unique<TXmlNode[]>(Block));
    FUsed = 0;
  }
  return &FBlocks.back()[FUsed++];
}

namespace {

[[noreturn]] void ParseError(int code, int line) {
  throw host::Exception("XMLDOM Parsing error " + std::to_string(code) + " on line " + std::to_string(line));
}

int LineAt(const char* doc, const char* at) {
  int line = 1;
  for (const char* p = doc; p && at && p < at && *p; ++p) line += *p == '\n';
  return line;
}

// The attribute names of a start tag in the order they are written; the
// parser's list is sorted by name, and a record's fields are columns.
std::vector<AnsiString> AttributeOrder(const char* p, const char* last) {
  std::vector<AnsiString> names;
  if (!p || !last) return names;
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  ++p;                                                        // "<"
  while (p <= last && !ws(*p) && *p != '/' && *p != '>') ++p;  // the element name
  for (;;) {
    while (p <= last && ws(*p)) ++p;
    if (p > last || *p == '/' || *p == '>') break;
    const char* start = p;
    while (p <= last && !ws(*p) && *p != '=') ++p;
    names.emplace_back(start, p);
    while (p <= last && *p != '"' && *p != '\'') ++p;
    if (p > last) break;
    const char quote = *p++;
    while (p <= last && *p != quote) ++p;
    ++p;
  }
  return names;
}

bool OnlyWhiteSpace(const AnsiString& s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// Blanks between elements are layout, not nodes. The blanks that are all a
// field holds are its value: a cell of one blank must read back as one.
void DropLayoutBlanks(TXmlNode* n) {
  bool elements = false;
  for (const TXmlNode* c : n->Children) elements = elements || !c->IsText;
  if (!elements) return;
  std::erase_if(n->Children, [](const TXmlNode* c) { return c->IsText && OnlyWhiteSpace(c->Value); });
}

}  // namespace

void TXmlDocument::Load(std::string_view bytes, int maxDepth) {
  xml::TXmlParser parser;
  if (!parser.LoadFromBuffer(bytes) || parser.Utf16Refused) ParseError(xeMalformed, 1);
  // Cell texts keep their blanks and line breaks as written (a load sets
  // the flag back).
  parser.NormalizeFlag = false;
  const char* doc = parser.GetDocBuffer();
  std::vector<TXmlNode*> open;
  FRoot = nullptr;
  auto addChild = [&](TXmlNode* n) {
    if (!open.empty()) open.back()->Children.push_back(n);
  };
  parser.StartScan();
  while (parser.Scan()) {
    switch (parser.PartKind) {
      case xml::ptStartTag:
      case xml::ptEmptyTag: {
        if (open.empty() && FRoot) ParseError(xeTwoRoots, LineAt(doc, parser.PartBegin));
        TXmlNode* n = NewNode();
        n->Name = parser.PartName;
        const xml::TAttrList* list = parser.PartAttributes;
        std::vector<AnsiString> order = AttributeOrder(parser.PartBegin, parser.PartLast);
        bool inOrder = static_cast<int>(order.size()) == list->Count();
        for (const AnsiString& name : order) inOrder = inOrder && list->Attr(name) != nullptr;
        if (inOrder) {
          for (const AnsiString& name : order) n->Attributes.emplace_back(name, list->Attr(name)->Value);
        } else {
          for (int i = 0; i < list->Count(); ++i) n->Attributes.emplace_back(list->Attr(i)->Name, list->Attr(i)->Value);
        }
        addChild(n);
        if (!FRoot) FRoot = n;
        if (parser.PartKind == xml::ptStartTag) {
          if (static_cast<int>(open.size()) >= maxDepth) throw EGridFileError("XML document nested too deeply");
          open.push_back(n);
        }
        break;
      }
      case xml::ptEndTag:
        if (open.empty() || open.back()->Name != parser.PartName)
          ParseError(xeMismatchedTag, LineAt(doc, parser.PartBegin));
        DropLayoutBlanks(open.back());
        open.pop_back();
        break;
      case xml::ptContent:
      case xml::ptCData: {
        if (open.empty()) {
          if (!OnlyWhiteSpace(parser.PartText)) ParseError(xeTextOutside, LineAt(doc, parser.PartBegin));
          break;
        }
        // A text split by a CDATA section or a comment is one text node
        // (the model's readers ask for "exactly one child").
        TXmlNode* parent = open.back();
        if (!parent->Children.empty() && parent->Children.back()->IsText) {
          parent->Children.back()->Value += parser.PartText;
        } else {
          TXmlNode* t = NewNode();
          t->IsText = true;
          t->Value = parser.PartText;
          addChild(t);
        }
        break;
      }
      default:
        break;
    }
  }
  if (parser.Problem != xml::xpNone) ParseError(xeMalformed, parser.ProblemLine > 0 ? parser.ProblemLine : 1);
  if (!open.empty()) ParseError(xeUnclosed, LineAt(doc, doc + std::strlen(doc)));
  if (!FRoot) ParseError(xeNoRoot, 1);
  // The document element holds records, never a value.
  std::erase_if(FRoot->Children, [](const TXmlNode* c) { return c->IsText && OnlyWhiteSpace(c->Value); });
}

// ---- reading ----------------------------------------------------------------------------------

namespace {

// The cells a document gives, collected before the grid is touched.
class TXmlRecordPlan {
public:
  TXmlRecordPlan(IGridFileCells& g, const TFileOptions& o, bool attributeRows)
      : G(g), O(o), AttributeRows(attributeRows), FC(o.IncludeFixedCells ? 0 : g.FixedCols()), FR(g.FixedRows()),
        Cols(g.FixedCols() + 1), Rows(g.FixedRows() + 1) {}

  void Record(const TXmlNode* node, bool first) {
    C = 0;
    Level = 1;
    if (AttributeRows && first && node->Attributes.empty()) R = -1;
    Step(node, 0);
    if (!AttributeRows) ++R;
  }
  void Apply();

private:
  void Grow() {
    const std::int64_t col = static_cast<std::int64_t>(C) + FC, row = static_cast<std::int64_t>(R) + FR;
    if (col >= O.Limits.MaxCols || row >= O.Limits.MaxRows ||
        std::max<std::int64_t>(Cols, col + 1) * std::max<std::int64_t>(Rows, row + 1) > O.Limits.MaxCells)
      throw EGridFileError("The XML file holds more cells than the grid takes");
    Cols = std::max<int>(Cols, static_cast<int>(col) + 1);
    Rows = std::max<int>(Rows, static_cast<int>(row) + 1);
  }
  void Header(const AnsiString& name) {
    if (!O.IncludeFixedCells) return;
    const int col = C + FC;
    auto it = FCells.find({0, col});
    const bool empty = it != FCells.end() ? it->second.empty()
                       : col <= G.FixedCols() ? G.CellText(col, 0).empty()
                                              : true;
    if (empty) FCells[{0, col}] = name;
  }
  void Store(AnsiString text) {
    // A record read before its row began (a first record of texts only in
    // the attribute layout) has no row to go into.
    if (R + FR >= 0) FCells[{R + FR, C + FC}] = std::move(text);
    ++C;
  }
  void Step(const TXmlNode* node, int depth);

  IGridFileCells& G;
  const TFileOptions& O;
  bool AttributeRows;
  int FC, FR;
  int Cols, Rows;
  int R = 0, C = 0, Level = 1;
  std::map<std::pair<int, int>, AnsiString> FCells;  // (row, col)
};

void TXmlRecordPlan::Step(const TXmlNode* node, int depth) {
  if (node->IsText) return;
  if (depth > 256) throw EGridFileError("XML document nested too deeply");
  bool rowEnded = false;
  for (const auto& [name, value] : node->Attributes) {
    Grow();
    Header(name);
    Store(value);
  }
  if (AttributeRows && !node->Attributes.empty()) {
    ++R;
    C = Level;
    rowEnded = true;
  }
  if (node->Children.size() == 1) {
    Grow();
    Header(node->Name);
    AnsiString text = node->Text();
    if (O.EmptyAsQuotes && text == "\"\"") text.clear();
    Store(std::move(text));
  } else if (node->Children.size() > 1) {
    if (AttributeRows && !rowEnded) ++R;
    ++Level;
    for (const TXmlNode* child : node->Children) Step(child, depth + 1);
  }
}

void TXmlRecordPlan::Apply() {
  // Cells past the fixed ones and the first row go, as they would in a
  // grid cut down to them first; the rest of the grid stays.
  G.SetColCount(G.FixedCols() + 1);
  G.SetRowCount(G.FixedRows() + 1);
  G.SetColCount(Cols);
  G.SetRowCount(Rows);
  for (const auto& [at, text] : FCells) G.LoadCell(at.second, at.first, text);
  G.CellsLoaded();
}

}  // namespace

void ReadXML(IGridFileCells& g, const TFileOptions& o, std::string_view bytes, bool attributeRows) {
  if (static_cast<std::int64_t>(bytes.size()) > o.Limits.MaxFileBytes) throw EGridFileError("File is too large");
  TXmlDocument doc;
  doc.Load(bytes);
  TXmlRecordPlan plan(g, o, attributeRows);
  bool first = true;
  for (const TXmlNode* record : doc.DocumentElement()->Children) {
    plan.Record(record, first);
    first = false;
  }
  plan.Apply();
}

}  // namespace grid
