// Rich-text cells: a reader, a writer and a painter for the text that
// ordinary RTF writers produce (paragraphs with their alignment and indents;
// runs with font face and size, bold, italic, underline, strike-out and
// colour). A document is a list of paragraphs, each a list of runs that share
// one look. Neither the reader nor the painter knows a grid.
#pragma once
#include <string>
#include <vector>

#include "host/forms/Graphics.h"

namespace grid {

struct TRichRun {
  host::AnsiString Text;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  host::TColor Color = host::clBlack;
  int Size = 10;                 // points
  host::AnsiString FontName = "Arial";
  bool SameLook(const TRichRun& o) const {
    return Bold == o.Bold && Italic == o.Italic && Underline == o.Underline && StrikeOut == o.StrikeOut &&
           Color == o.Color &&
           Size == o.Size && FontName == o.FontName;
  }
};

enum TRichAlign { raLeft, raRight, raCenter, raJustify };

// Indents are in twips (1/1440 inch), as RTF gives them; the first-line
// indent is relative to the left one and may be negative (a hanging line).
struct TRichParaLook {
  TRichAlign Align = raLeft;
  int LeftIndent = 0, RightIndent = 0, FirstIndent = 0;
  bool operator==(const TRichParaLook&) const = default;
};

struct TRichParagraph {
  std::vector<TRichRun> Runs;
  TRichParaLook Look;
};

struct TRichDocument {
  std::vector<TRichParagraph> Paragraphs;
  bool Empty() const;
  void Clear() { Paragraphs.clear(); }
};

// Reads RTF. Text that is not RTF (no "{\rtf" at its start) is read as plain
// text, one paragraph per line, as a rich edit loads plain text. Characters
// come in as Windows-1252: "\'hh" bytes through the document's or the font's
// code page, "\uN" through Unicode, '?' where 1252 has no such letter.
// Hyperlinks read as their shown text, table cells as tab-separated lines.
// Unknown control words and destinations (pictures, objects, tables of
// styles, lists and revisions) are skipped; nesting deeper than a bound and
// unbalanced braces end the read without failing.
TRichDocument ReadRTF(const host::AnsiString& rtf);
// Writes the document as RTF with a font and a colour table.
host::AnsiString WriteRTF(const TRichDocument& doc);
// The plain text, paragraphs joined by CR LF.
host::AnsiString RichPlainText(const TRichDocument& doc);

// Paints the document into r from its top left, each run in its own font,
// with word wrap when asked; text outside r is clipped. Returns the size the
// text needs (measure only when draw is false).
host::TSize PaintRich(host::TCanvas* canvas, const TRichDocument& doc, host::TRect r, bool wordWrap, bool draw);

// The grid's rich-text object: holds one cell's rich text while it is
// measured, painted or converted.
class TRodEredUrod {
public:
  TRichDocument Lines;
  int ReqWidth = 0, ReqHeight = 0;
  bool WordWrap = false;
  void Clear() { Lines.Clear(); }
  void LoadFromText(const host::AnsiString& rtf) { Lines = ReadRTF(rtf); }
  host::AnsiString SaveToText() const { return Lines.Empty() ? host::AnsiString() : WriteRTF(Lines); }
  host::AnsiString Text() const { return RichPlainText(Lines); }
};

}  // namespace grid
