// The word-processor server over Office Open XML documents (.docx):
// TWordApplication with its documents, the selection, ranges, bookmarks and
// tables the grid's document export calls. A document opened from a file
// keeps everything it holds: its body is kept as the XML it was, element by
// element, and every other part of the archive is written back unchanged;
// only what the calls add is new.
//
// Positions (Range start and end, Selection.End) count the body's blocks,
// its paragraphs and tables, not characters: position n is the start of
// the n-th block (0-based), the only places the calls here insert at.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/office/oleobjects.h"

namespace host {

// Alignment values of ParagraphFormat.Alignment.
inline constexpr int wdAlignParagraphLeft = 0, wdAlignParagraphCenter = 1, wdAlignParagraphRight = 2;
// Goto's what and which.
inline constexpr int wdGoToBookmark = -1, wdGoToLine = 3, wdGoToLast = -1;

struct TWordDocLimits {
  std::int64_t MaxFileBytes = std::int64_t{1} << 30;
  std::int64_t MaxPartBytes = std::int64_t{256} << 20;
  std::int64_t MaxBlocks = std::int64_t{1} << 22;
  std::int64_t MaxTableCells = std::int64_t{1} << 24;
};

class TWordDocument;

struct TWordRange {
  int Start = 0;
};

struct TParagraphFormat {
  int Alignment = wdAlignParagraphLeft;
};

// A table cell; Range gives the cell itself (its text and its paragraphs'
// format), as a cell's range does.
class TWordCell {
public:
  TWordCell& Range() { return *this; }
  void InsertAfter(const AnsiString& text) { Text += text; }
  TParagraphFormat& ParagraphFormat() { return Format; }
  AnsiString Text;
  TParagraphFormat Format;
};

class TWordTable {
public:
  TWordTable(int rows, int cols);
  int Rows() const { return FRows; }
  int Columns() const { return FCols; }
  // 1-based; EOleException outside the table.
  TWordCell& Cell(int row, int column);

private:
  int FRows, FCols;
  std::vector<TWordCell> FCells;
};

class TWordDocument {
public:
  TWordDocument();
  ~TWordDocument();
  bool ShowSpellingErrors = true;
  TWordRange Range(int start, int end);
  // Paragraphs.Add: a new empty paragraph at the end of the document.
  void ParagraphsAdd();
  bool BookmarksExists(const AnsiString& name) const;
  // Goto (what := wdGoToBookmark, name): the bookmark's place, the start of
  // the block it begins in. EOleException for another what or a missing one.
  TWordRange Goto(int what, const AnsiString& name);
  // Tables.Add: a table of empty cells at the range; a table that would end
  // the document gets a paragraph after it, which every document needs.
  TWordTable* TablesAdd(TWordRange at, int numRows, int numColumns);
  // Writes the document atomically: a failed save leaves the old file whole.
  void SaveAs(const AnsiString& fileName);
  const AnsiString& FullName() const { return FFullName; }
  bool Closed = false;

  // ---- the selection of this document ----
  void TypeText(const AnsiString& text);
  void TypeParagraph();
  void SelectionGoto(int what, int which);
  int SelectionEnd() const { return FSelBlock; }

  std::string ToBytes() const;
  static std::unique_ptr<TWordDocument> FromBytes(std::string_view bytes, const AnsiString& name,
                                                  const TWordDocLimits& limits);
  int BlockCount() const { return static_cast<int>(FBlocks.size()); }

private:
  struct TBlock;
  void Insert(int at, std::unique_ptr<TBlock> b);
  std::vector<std::unique_ptr<TBlock>> FBlocks;
  std::string FHead, FSectPr, FTail;   // around the blocks, as read
  std::string FPrefix = "w";           // the main namespace's prefix
  std::vector<std::pair<std::string, std::string>> FOtherParts;
  int FSelBlock = 0;
  AnsiString FTyped;  // typed at the selection, not yet ended by a paragraph
  AnsiString FFullName;
  TWordDocLimits FLimits;
  bool FFromFile = false;
  friend class TWordDocuments;
};

class TWordApplication;

class TWordDocuments {
public:
  explicit TWordDocuments(TWordApplication& app) : FApp(app) {}
  TWordDocument* Open(const AnsiString& fileName);
  TWordDocument* Add();
  int Count() const;

private:
  TWordApplication& FApp;
};

class TWordSelection {
public:
  explicit TWordSelection(TWordApplication& app) : FApp(app) {}
  void TypeText(const AnsiString& text);
  void TypeParaGraph();
  void Goto(int what, int which);
  int End() const;

private:
  TWordDocument& Doc() const;
  TWordApplication& FApp;
};

class TWordApplication : public TOleObject {
public:
  TWordDocuments& Documents() { return FDocuments; }
  TWordDocument* ActiveDocument() const;
  TWordSelection& Selection() { return FSelection; }
  void Quit();
  TWordDocLimits Limits;
  std::vector<std::unique_ptr<TWordDocument>>& Docs() { return FDocs; }

private:
  TWordDocuments FDocuments{*this};
  TWordSelection FSelection{*this};
  std::vector<std::unique_ptr<TWordDocument>> FDocs;
};

}  // namespace host
