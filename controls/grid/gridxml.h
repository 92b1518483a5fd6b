// The grid's save range as a simple XML record list, and such lists read
// back (records with their fields as elements or as attributes): a
// collaborator over IGridFileCells that knows no grid class.
//
// The reader builds a small document model over the project's XML parser
// (xml/XmlParse.h) that answers what a record reader asks of a document:
// child nodes, attributes in document order, node names and texts, with
// texts of white space only between elements dropped (a field holding only
// blanks keeps them). Texts come out of the parser with
// their references resolved, once; nothing is unescaped a second time.
#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "controls/grid/gridfiles.h"

namespace grid {

// ---- the document model ----
struct TXmlNode {
  bool IsText = false;
  AnsiString Name;   // elements
  AnsiString Value;  // texts
  std::vector<std::pair<AnsiString, AnsiString>> Attributes;  // document order
  std::vector<TXmlNode*> Children;
  // The text content: every text below the node, in order.
  AnsiString Text() const;
};

class TXmlDocument {
public:
  // Parses bytes. A document that is not well formed raises Exception
  // "XMLDOM Parsing error " + code + " on line " + line; one nested deeper
  // than maxDepth raises EGridFileError.
  void Load(std::string_view bytes, int maxDepth = 256);
  TXmlNode* DocumentElement() const { return FRoot; }
  // The error codes, one per kind of fault.
  enum : int { xeMalformed = 1, xeMismatchedTag = 2, xeUnclosed = 3, xeNoRoot = 4, xeTwoRoots = 5, xeTextOutside = 6 };

private:
  TXmlNode* NewNode();
  std::vector<std::unique_ptr<TXmlNode[]>> FBlocks;
  size_t FUsed = 0;
  TXmlNode* FRoot = nullptr;
};

// ---- writing ----
struct TXmlWriteOptions {
  AnsiString RootName = "ROOT", RowName = "ROW";
  std::vector<AnsiString> FieldNames;
  bool WriteEmptyCells = false;
  // Written into the declaration; the text is converted to match it (UTF-8,
  // ISO-8859-1, Windows-1252, US-ASCII; characters another encoding may
  // lack go as character references).
  AnsiString EncodingName = "ISO-8859-1";
  // A cell covered by another cell's merge writes nothing.
  std::function<bool(int col, int row)> IsCovered;
};

// The file's bytes, lines ending in CR LF. Names that are no XML names
// raise EGridFileError.
AnsiString WriteXML(IGridFileCells& g, const TFileOptions& o, const TXmlWriteOptions& x);
// Text for element content: markup characters as entities, CR as a
// reference (so that it is not read as a line end), characters XML cannot
// carry left out, the rest for the encoding.
AnsiString XmlEscape(std::string_view text, const AnsiString& encodingName);

// ---- reading ----
// Reads bytes into the grid. The whole plan is made and checked against
// the limits before the grid changes.
void ReadXML(IGridFileCells& g, const TFileOptions& o, std::string_view bytes, bool attributeRows);

}  // namespace grid
