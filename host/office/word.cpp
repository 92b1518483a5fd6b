// The word-processor server: documents as blocks of body XML, the selection,
// bookmarks and tables, reading and writing .docx archives.
#include "host/office/word.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "host/office/officepackage.h"
#include "host/office/zipwrite.h"
#include "host/rtl/files.h"
#include "host/rtl/safefile.h"
#include "xml/XmlParse.h"

namespace host {

// A block of the body: a paragraph or table as read (Raw), a paragraph typed
// here, or a table added here.
struct TWordDocument::TBlock {
  // Raw is the block's XML exactly as read and is written back unchanged; it stays empty for a
  // typed paragraph or an added table. ToBytes checks Table first, then Typed, then Raw.
  std::string Raw;
  bool Typed = false;
  AnsiString Text;
  std::unique_ptr<TWordTable> Table;
};

namespace {

// Used only for the parts of a new document; a document read from a file keeps its own heads.
const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kWordNs[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Always throws; every refusal message names the file and gives the reason after a colon.
[[noreturn]] void Refuse(const AnsiString& name, const AnsiString& why) {
  throw EOleException("\"" + name + "\" is no document that can be read: " + why);
}

// Lines of a text: CR LF, CR or LF end one.
std::vector<AnsiString> Lines(const AnsiString& s) {
  // Starts with one empty line, so "" gives one empty line and a trailing break gives a final
  // empty one: "a\r\nb\n" gives "a", "b", "".
  std::vector<AnsiString> out(1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      // A CR directly followed by LF is one break, not two.
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out.emplace_back();
    } else {
      out.back() += s[i];
    }
  }
  return out;
}

// Text for a document: XML escaped, UTF-8; characters below blank other than
// tab cannot stand in a document and are left out.
std::string DocText(const AnsiString& s) {
  // Bytes from 0x80 up are kept, since the test is on the unsigned value; "a\x01b" becomes "ab".
  AnsiString clean;
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') clean += c;
  return XmlText(clean);
}

// w is the main namespace's prefix. Left or any other alignment value writes no paragraph
// properties, and empty text writes a paragraph with no run.
std::string Paragraph(const std::string& w, const AnsiString& text, int alignment) {
  std::string p = "<" + w + ":p>";
  if (alignment == wdAlignParagraphCenter || alignment == wdAlignParagraphRight)
    p += "<" + w + ":pPr><" + w + ":jc " + w + ":val=\"" + (alignment == wdAlignParagraphRight ? "right" : "center") +
         "\"/></" + w + ":pPr>";
  if (!text.empty())
    p += "<" + w + ":r><" + w + ":t xml:space=\"preserve\">" + DocText(text) + "</" + w + ":t></" + w + ":r>";
  return p + "</" + w + ":p>";
}

// Single borders on every side and automatic widths; one grid column per column, then rows and
// cells in order, each cell from its 1-based place.
std::string TableXml(const std::string& w, TWordTable& t) {
  const std::string b = "<" + w + ":";
  std::string s = b + "tbl>" + b + "tblPr>" + b + "tblW " + w + ":w=\"0\" " + w + ":type=\"auto\"/>" + b + "tblBorders>";
  for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
    s += b + side + " " + w + ":val=\"single\" " + w + ":sz=\"4\" " + w + ":space=\"0\" " + w + ":color=\"auto\"/>";
  s += "</" + w + ":tblBorders></" + w + ":tblPr>" + b + "tblGrid>";
  for (int c = 0; c < t.Columns(); ++c) s += b + "gridCol/>";
  s += "</" + w + ":tblGrid>";
  for (int r = 1; r <= t.Rows(); ++r) {
    s += b + "tr>";
    for (int c = 1; c <= t.Columns(); ++c) {
      TWordCell& cell = t.Cell(r, c);
      s += b + "tc>" + b + "tcPr>" + b + "tcW " + w + ":w=\"0\" " + w + ":type=\"auto\"/></" + w + ":tcPr>";
      // A line break in a cell's text begins a new paragraph of the cell.
      for (const AnsiString& line : Lines(cell.Text)) s += Paragraph(w, line, cell.Format.Alignment);
      s += "</" + w + ":tc>";
    }
    s += "</" + w + ":tr>";
  }
  return s + "</" + w + ":tbl>";
}

}  // namespace

// Cells are stored row after row; the product is taken in size_t so that large tables do not
// overflow int.
TWordTable::TWordTable(int rows, int cols) : FRows(rows), FCols(cols) {
  FCells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
}

TWordCell& TWordTable::Cell(int row, int column) {
  // Both indexes are 1-based; a row of 0 or a column past FCols is refused before any index is
  // computed.
  if (row < 1 || row > FRows || column < 1 || column > FCols) throw EOleException("The requested member of the collection does not exist.");
  return FCells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(FCols) + static_cast<std::size_t>(column - 1)];
}

TWordDocument::TWordDocument() = default;
TWordDocument::~TWordDocument() = default;

// The limit is checked before the place is clamped. An insert at or before the selection moves it
// on: with the selection on block 3, an insert at 3 makes it 4, still the same block.
void TWordDocument::Insert(int at, std::unique_ptr<TBlock> b) {
  if (static_cast<std::int64_t>(FBlocks.size()) >= FLimits.MaxBlocks) throw EOleException("The document is too large");
  at = std::clamp(at, 0, BlockCount());
  FBlocks.insert(FBlocks.begin() + at, std::move(b));
  if (at <= FSelBlock) ++FSelBlock;  // the selection stays on its block
}

// The end is ignored; a range is only a block position, clamped to 0..BlockCount.
TWordRange TWordDocument::Range(int start, int) { return {std::clamp(start, 0, BlockCount())}; }

// Appends past every block, so the selection never moves and the block limit is not checked here.
void TWordDocument::ParagraphsAdd() {
  auto b = std::make_unique<TBlock>();
  b->Typed = true;
  FBlocks.push_back(std::move(b));
}

namespace {

// The bookmarks that start in a block's XML.
bool BlockHasBookmark(const std::string& raw, const AnsiString& name) {
  // A parse error ends the walk quietly; a bookmark seen before the error still counts.
  bool found = false;
  TXmlWalker w;
  w.OnStart = [&](std::string_view n, const xml::TAttrList& a) {
    if (n == "bookmarkStart" && Attr(a, "name") == name) found = true;
  };
  try {
    WalkXml(raw, w, "a paragraph");
  } catch (const EOleException&) {
  }
  return found;
}

}  // namespace

bool TWordDocument::BookmarksExists(const AnsiString& name) const {
  // The plain text search skips parsing for most blocks; typed paragraphs and added tables have
  // empty Raw and are never matched.
  for (const auto& b : FBlocks)
    if (!b->Raw.empty() && b->Raw.find("bookmarkStart") != std::string::npos && BlockHasBookmark(b->Raw, name)) return true;
  return false;
}

TWordRange TWordDocument::Goto(int what, const AnsiString& name) {
  if (what != wdGoToBookmark) throw EOleException("This kind of Goto is not available");
  for (int i = 0; i < BlockCount(); ++i) {
    const std::string& raw = FBlocks[static_cast<std::size_t>(i)]->Raw;
    // The first block holding the bookmark wins, in body order.
    if (!raw.empty() && raw.find("bookmarkStart") != std::string::npos && BlockHasBookmark(raw, name)) return {i};
  }
  throw EOleException("The requested bookmark \"" + name + "\" does not exist.");
}

TWordTable* TWordDocument::TablesAdd(TWordRange at, int numRows, int numColumns) {
  // The cell count is multiplied in 64 bits so that large row and column counts cannot overflow
  // before the comparison with MaxTableCells.
  if (numRows < 1 || numColumns < 1 || numColumns > 63 ||
      static_cast<std::int64_t>(numRows) * numColumns > FLimits.MaxTableCells)
    throw EOleException("The table of " + IntToStr(numRows) + " rows and " + IntToStr(numColumns) +
                        " columns cannot be made (1 to 63 columns)");
  const int place = std::clamp(at.Start, 0, BlockCount());
  auto b = std::make_unique<TBlock>();
  b->Table = std::make_unique<TWordTable>(numRows, numColumns);
  TWordTable* t = b->Table.get();
  Insert(place, std::move(b));
  // Only when the table became the last block is a paragraph added after it.
  if (place + 1 == BlockCount()) ParagraphsAdd();
  return t;
}

// Nothing enters the body here; TypeParagraph turns the text into paragraphs, and ToBytes writes
// any text still pending as a last paragraph.
void TWordDocument::TypeText(const AnsiString& text) { FTyped += text; }

void TWordDocument::TypeParagraph() {
  // The typed text ends a paragraph of its own before the block the
  // selection is on; the selection stays at that block's start.
  const std::vector<AnsiString> lines = Lines(FTyped);
  FTyped.clear();
  int at = FSelBlock;
  for (const AnsiString& line : lines) {
    auto b = std::make_unique<TBlock>();
    b->Typed = true;
    b->Text = line;
    if (static_cast<std::int64_t>(FBlocks.size()) >= FLimits.MaxBlocks) throw EOleException("The document is too large");
    FBlocks.insert(FBlocks.begin() + at, std::move(b));
    ++at;
  }
  FSelBlock = at;
  // When the inserts reached the end, a paragraph is added so the selection still stands on a
  // block.
  if (FSelBlock >= BlockCount()) ParagraphsAdd();
}

void TWordDocument::SelectionGoto(int what, int which) {
  // Only the last line is supported: the selection moves to the last block, or to 0 in an empty
  // document.
  if (what != wdGoToLine || which != wdGoToLast) throw EOleException("This kind of Goto is not available");
  FSelBlock = std::max(0, BlockCount() - 1);
}

std::string TWordDocument::ToBytes() const {
  // "w" for a new document, or the prefix the body tag used in a document read from a file.
  const std::string& w = FPrefix;
  std::string body;
  for (const auto& b : FBlocks) {
    if (b->Table)
      body += TableXml(w, *b->Table);
    else if (b->Typed)
      body += Paragraph(w, b->Text, wdAlignParagraphLeft);
    else
      body += b->Raw;
  }
  // Pending typed text is written at the end of the body, not at the selection, and stays pending
  // since this method is const.
  if (!FTyped.empty()) body += Paragraph(w, FTyped, wdAlignParagraphLeft);
  TZipWriter zip;
  // Parts are written back in the order read; the entry named "word/document.xml" gets the head,
  // the rebuilt blocks, the section properties and the tail, and every other entry its bytes as
  // read.
  if (FFromFile) {
    for (const auto& [n, data] : FOtherParts) {
      if (n == "word/document.xml")
        zip.Add(n, FHead + body + FSectPr + FTail);
      else
        zip.Add(n, data);
    }
    return zip.Finish();
  }
  // A new document gets three parts: content types, the package relationship to the main part, and
  // the main part with a fixed page size and margins.
  zip.Add("[Content_Types].xml",
          std::string(kXmlHead) +
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Override PartName=\"/word/document.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
              "</Types>");
  zip.Add("_rels/.rels", std::string(kXmlHead) +
                             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId1\" "
                             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                             "Target=\"word/document.xml\"/></Relationships>");
  zip.Add("word/document.xml", std::string(kXmlHead) + "<w:document xmlns:w=\"" + kWordNs + "\"><w:body>" + body +
                                   "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                                   "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" "
                                   "w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>");
  return zip.Finish();
}

std::unique_ptr<TWordDocument> TWordDocument::FromBytes(std::string_view bytes, const AnsiString& name,
                                                        const TWordDocLimits& limits) {
  // Bytes that begin with this signature are refused with the legacy .doc message before the zip
  // reader sees them.
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0)
    Refuse(name, "it is a legacy .doc document, which is not read; save it as .docx");
  TOfficePackage pkg(bytes, "document", name);
  std::string part = "word/document.xml";
  // A relationship whose Type ends in "/officeDocument" names the main part, and the last such one
  // wins; without one "word/document.xml" is assumed.
  for (const auto& [id, rel] : ReadRelationships(pkg, "", limits.MaxPartBytes))
    if (rel.first.size() >= 15 && rel.first.substr(rel.first.size() - 15) == "/officeDocument") part = rel.second;
  auto doc = std::make_unique<TWordDocument>();
  doc->FLimits = limits;
  doc->FFullName = name;
  doc->FFromFile = true;
  // Running total of unpacked bytes over all parts, each part also capped by MaxPartBytes; going
  // past MaxFileBytes refuses the file.
  std::int64_t total = 0;
  for (const std::string& n : pkg.Names()) {
    std::string data = pkg.Read(n, limits.MaxPartBytes);
    if ((total += static_cast<std::int64_t>(data.size())) > limits.MaxFileBytes) Refuse(name, "it unpacks to too much");
    // The main part is stored under the fixed name so that it can be found below.
    doc->FOtherParts.emplace_back(n == part ? std::string("word/document.xml") : n, std::move(data));
  }
  std::string text;
  for (const auto& [n, data] : doc->FOtherParts)
    if (n == "word/document.xml") text = data;
  // An empty main part is refused as if it were missing.
  if (text.empty()) Refuse(name, "it has no document part");
  // Gives the main part its own name again, so it is saved under that name.
  if (part != "word/document.xml")
    for (auto& [n, data] : doc->FOtherParts)
      if (n == "word/document.xml") n = part;

  // The body's children are found by their places in the text, so each is
  // kept byte for byte.
  xml::TXmlParser p;
  if (!p.LoadFromBuffer(text)) Refuse(name, "its body cannot be read as XML");
  p.NormalizeFlag = false;
  // Tag positions are turned into byte offsets from the start of the parsed text.
  const char* base = p.DocText;
  // Depth 1 is inside the document element, and inside the body depth 2 marks its direct children;
  // from is a tag's first byte and to is one past its last.
  int depth = 0;
  std::size_t bodyStart = 0, bodyEnd = 0, blockStart = 0;
  bool inBody = false, bodyDone = false, isSect = false;
  p.StartScan();
  while (p.Scan()) {
    const std::size_t from = static_cast<std::size_t>(p.PartBegin - base);
    const std::size_t to = static_cast<std::size_t>(p.PartLast - base) + 1;
    const bool start = p.PartKind == xml::ptStartTag, empty = p.PartKind == xml::ptEmptyTag, end = p.PartKind == xml::ptEndTag;
    if (!start && !empty && !end) continue;
    const std::string_view local = LocalName(p.PartName);
    if (!inBody) {
      // Only the first body directly inside the document element is taken; its prefix comes from
      // the tag name, so "w:body" gives "w".
      if (!bodyDone && local == "body" && depth == 1 && start) {
        inBody = true;
        bodyStart = to;
        const std::size_t colon = p.PartName.find(':');
        doc->FPrefix = colon == AnsiString::npos ? std::string() : std::string(p.PartName.substr(0, colon));
      }
      depth += start ? 1 : end ? -1 : 0;
      continue;
    }
    // A direct child of the body begins here: remember its first byte and whether it is the
    // section properties.
    if (depth == 2 && (start || empty)) {
      blockStart = from;
      isSect = local == "sectPr";
    }
    // bodyEnd is the '<' of the body's end tag, so FTail begins with that tag.
    if (depth == 2 && end && local == "body") {
      inBody = false, bodyDone = true, bodyEnd = from;
      --depth;
      continue;
    }
    depth += start ? 1 : end ? -1 : 0;
    // Back at depth 2 after an end tag or an empty tag, a direct child is complete: its bytes from
    // its start tag through this tag are one block. Text between children belongs to no block and
    // is not written back.
    if (depth == 2 && (end || empty)) {
      std::string raw(text, blockStart, to - blockStart);
      // Section properties are collected apart so that ToBytes writes them after every block,
      // added ones included.
      if (isSect) {
        doc->FSectPr += raw;
      } else {
        if (static_cast<std::int64_t>(doc->FBlocks.size()) >= limits.MaxBlocks) Refuse(name, "its body has too many blocks");
        auto b = std::make_unique<TBlock>();
        b->Raw = std::move(raw);
        doc->FBlocks.push_back(std::move(b));
      }
    }
  }
  // Problems up to a bare ampersand are tolerated; anything worse refuses the file with the
  // parser's message.
  if (p.Problem > xml::xpBareAmpersand) Refuse(name, p.ProblemMessage());
  if (!bodyDone) Refuse(name, "its document part has no body");
  // Paragraphs and tables added here are written with a prefix, so a body without one is refused.
  if (doc->FPrefix.empty()) Refuse(name, "its body has no namespace prefix, which is not read");
  // FHead ends with the body's start tag; FTail begins with its end tag.
  doc->FHead = text.substr(0, bodyStart);
  doc->FTail = text.substr(bodyEnd);
  return doc;
}

void TWordDocument::SaveAs(const AnsiString& fileName) {
  // The bytes are built before the file is touched, so a document that cannot be written leaves
  // the file as it was.
  const std::string bytes = ToBytes();
  const std::string native = NativeTargetPath(fileName);
  struct stat st {};
  const bool exists = ::stat(native.c_str(), &st) == 0;
  // An existing file keeps its permission bits; a new one gets 0644.
  const int err = WriteFileAtomically(native, bytes, exists ? (st.st_mode & 0777) : 0644, true);
  if (err) throw EOleException("Cannot save the document \"" + fileName + "\". " + std::strerror(err));
  // The name changes only after a successful write.
  FFullName = fileName;
}

TWordDocument* TWordDocuments::Open(const AnsiString& fileName) {
  std::string bytes;
  // Reading is capped by MaxFileBytes; EFBIG gets its own message, other errors the system's text.
  const int err = ReadRegularFile(NativePath(fileName), FApp.Limits.MaxFileBytes, bytes);
  if (err == EFBIG) throw EOleException("The document \"" + fileName + "\" is too large to open");
  if (err) throw EOleException("Cannot open the document \"" + fileName + "\". " + std::strerror(err));
  // The new document goes last, so it becomes the active one.
  FApp.Docs().push_back(TWordDocument::FromBytes(bytes, fileName, FApp.Limits));
  return FApp.Docs().back().get();
}

TWordDocument* TWordDocuments::Add() {
  auto doc = std::make_unique<TWordDocument>();
  doc->FLimits = FApp.Limits;
  doc->ParagraphsAdd();  // a new document has one empty paragraph
  FApp.Docs().push_back(std::move(doc));
  return FApp.Docs().back().get();
}

int TWordDocuments::Count() const {
  int n = 0;
  // Closed documents stay in the list, so only open ones are counted.
  for (const auto& d : FApp.Docs()) n += d->Closed ? 0 : 1;
  return n;
}

TWordDocument& TWordSelection::Doc() const {
  // Every selection call acts on the active document and throws when none is open.
  TWordDocument* d = FApp.ActiveDocument();
  if (!d) throw EOleException("This command is not available because no document is open.");
  return *d;
}
void TWordSelection::TypeText(const AnsiString& text) { Doc().TypeText(text); }
void TWordSelection::TypeParaGraph() { Doc().TypeParagraph(); }
void TWordSelection::Goto(int what, int which) { Doc().SelectionGoto(what, which); }
int TWordSelection::End() const { return Doc().SelectionEnd(); }

TWordDocument* TWordApplication::ActiveDocument() const {
  // The most recently added document that is not closed is the active one.
  for (auto it = FDocs.rbegin(); it != FDocs.rend(); ++it)
    if (!(*it)->Closed) return it->get();
  return nullptr;
}

void TWordApplication::Quit() {
  // Documents are only marked closed; the application keeps owning them.
  for (auto& d : FDocs) d->Closed = true;
}

}  // namespace host
