// The RTF reader, writer and painter; see richtext.h.
//
// RTF in brief: "{" and "}" open and close groups that scope character
// formatting; "\word[-]N " is a control word with an optional number, one
// space after it belongs to it; "\'hh" is a byte in hex; "\\", "\{", "\}"
// are literals; "\par" ends a paragraph; "{\*\dest ...}" and the font, colour,
// style and info tables are destinations whose text is not document text.
#include "controls/grid/richtext.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "host/forms/Guards.h"

namespace grid {

using namespace host;

bool TRichDocument::Empty() const {
  for (const auto& p : Paragraphs)
    for (const auto& r : p.Runs)
      if (!r.Text.empty()) return false;
  return Paragraphs.size() <= 1;
}

namespace {

constexpr int MaxDepth = 64;

// Windows-1252 stand-ins for the named special characters.
struct TSpecialChar {
  const char* Word;
  char Ansi;
};
constexpr TSpecialChar SpecialChars[] = {
    {"emdash", '\x97'},    {"endash", '\x96'},    {"lquote", '\x91'},  {"rquote", '\x92'},
    {"ldblquote", '\x93'}, {"rdblquote", '\x94'}, {"bullet", '\x95'},  {"emspace", ' '},
    {"enspace", ' '},      {"qmspace", ' '},
};

// Destinations whose content is not document text. Writers mark most of
// them with "\*", but older ones (and the common tables) come without it.
constexpr const char* SkippedDestinations[] = {
    "author",   "buptim",     "colorschememapping", "comment",  "company",   "creatim",  "datastore",
    "doccomm",  "fldinst",    "footer",             "footerf",  "footerl",   "footerr",  "footnote",
    "ftncn",    "ftnsep",     "ftnsepc",            "generator", "header",   "headerf",  "headerl",
    "headerr",  "info",       "keywords",           "latentstyles", "listoverridetable", "listtable",
    "manager",  "object",     "operator",           "pict",     "printim",   "revtbl",   "revtim",
    "rsidtbl",  "stylesheet", "subject",            "themedata", "title",    "xmlnstbl", "filetbl",
    "mmathPr",  "objdata",    "pgdsctbl",           "bkmkstart", "bkmkend",  "xe",       "tc",
};

// The ANSI code page of a font's \fcharset; 0 keeps the document's.
int CharsetCodePage(int charset) {
  switch (charset) {
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
  }
}

struct TFontEntry {
  int Number;
  AnsiString Name;
  int CodePage;   // 0: the document's
};

struct TState {
  TRichRun Look;
  TRichParaLook Para;
  bool Skip = false;      // inside a destination that holds no text
  bool FontTable = false; // inside \fonttbl: names fill the table
  bool ColorTable = false;
  int FontIndex = -1;     // the \fN being defined in the font table
  int FontCharset = 0;    // its \fcharset
  int CodePage = 0;       // of the current font; 0: the document's
  int UnicodeSkip = 1;    // \ucN: stand-in characters after each \uN
};

struct TReader {
  const AnsiString& S;
  size_t P = 0;
  TRichDocument Doc;
  std::vector<TState> Stack;
  std::vector<TFontEntry> Fonts;
  std::vector<TColor> Colors;
  int R = 0, G = 0, B = 0;
  bool ColorSeen = false;
  AnsiString FontNameAcc;
  int DocCodePage = 1252;
  int DefaultFont = -1;
  int PendingSkip = 0;       // stand-ins of the last \uN still to drop
  char32_t HighSurrogate = 0;
  // Byte-to-1252 tables of the code pages met, made once each.
  std::vector<std::pair<int, std::array<char, 256>>> CodePages;

  explicit TReader(const AnsiString& s) : S(s) {
    Stack.push_back(TState{});
    Doc.Paragraphs.emplace_back();
  }
  TState& Top() { return Stack.back(); }
  bool InText() { return !Top().Skip && !Top().FontTable && !Top().ColorTable; }

  void EndFontEntry() {
    TState& st = Top();
    if (st.FontIndex >= 0)
      Fonts.push_back({st.FontIndex, host::Trim(FontNameAcc), CharsetCodePage(st.FontCharset)});
    st.FontIndex = -1;
    st.FontCharset = 0;
    FontNameAcc.clear();
  }

  void Emit(char c) {
    TState& st = Top();
    if (st.Skip) return;
    if (st.FontTable) {
      if (c == ';') EndFontEntry();
      else FontNameAcc.push_back(c);
      return;
    }
    if (st.ColorTable) {
      if (c == ';') {
        Colors.push_back(ColorSeen ? TColor(R | (G << 8) | (B << 16)) : clBlack);
        R = G = B = 0;
        ColorSeen = false;
      }
      return;
    }
    TRichParagraph& para = Doc.Paragraphs.back();
    para.Look = st.Para;
    auto& runs = para.Runs;
    if (runs.empty() || !runs.back().SameLook(st.Look)) {
      runs.push_back(st.Look);
      runs.back().Text.clear();
    }
    runs.back().Text.push_back(c);
  }

  void EmitUnicode(char32_t cp) {
    const int a = UnicodeToAnsiChar(cp);
    Emit(a < 0 ? '?' : static_cast<char>(a));
  }

  // A "\'hh" byte in the code page of the current font or the document.
  void EmitByte(unsigned char b) {
    const int cp = Top().CodePage ? Top().CodePage : DocCodePage;
    if (cp == 1252 || b < 0x80) {
      Emit(static_cast<char>(b));
      return;
    }
    Emit(ByteTable(cp)[b]);
  }

  const std::array<char, 256>& ByteTable(int cp) {
    for (const auto& t : CodePages)
      if (t.first == cp) return t.second;
    std::array<char, 256> table;
    for (int b = 0; b < 256; ++b) table[b] = b < 0x80 ? static_cast<char>(b) : '?';
    // A code page iconv does not know (or a multi-byte one, whose single
    // bytes convert to nothing) leaves '?' for every byte above ASCII.
    const std::string name = "CP" + std::to_string(cp);
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      for (int b = 0x80; b < 256; ++b) {
        char in = static_cast<char>(b), out[8];
        char *ip = &in, *op = out;
        size_t il = 1, ol = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && ol == sizeof out - 4) {
          const char32_t u = static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8 |
                             static_cast<unsigned char>(out[2]) << 16 | static_cast<char32_t>(static_cast<unsigned char>(out[3])) << 24;
          const int a = UnicodeToAnsiChar(u);
          if (a >= 0) table[b] = static_cast<char>(a);
        }
      }
      iconv_close(cd);
    }
    CodePages.emplace_back(cp, table);
    return CodePages.back().second;
  }

  const TFontEntry* Font(int n) const {
    for (const auto& f : Fonts)
      if (f.Number == n) return &f;
    return nullptr;
  }

  void SelectFont(int n) {
    if (const TFontEntry* f = Font(n)) {
      if (!f->Name.empty()) Top().Look.FontName = f->Name;
      Top().CodePage = f->CodePage;
    }
  }

  void EndParagraph() {
    if (!InText()) return;
    Doc.Paragraphs.back().Look = Top().Para;
    Doc.Paragraphs.emplace_back();
  }

  void Word(const std::string& w, bool hasNum, int num) {
    TState& st = Top();
    TRichRun& k = st.Look;
    TRichParaLook& para = st.Para;
    const bool on = !hasNum || num != 0;
    if (w == "par" || w == "line" || w == "row") EndParagraph();
    else if (w == "tab" || w == "cell") Emit('\t');
    else if (w == "b") k.Bold = on;
    else if (w == "i") k.Italic = on;
    else if (w == "strike" || w == "striked") k.StrikeOut = on;
    else if (w == "ulnone") k.Underline = false;
    else if (w.compare(0, 2, "ul") == 0 && w != "ulc") k.Underline = on;   // \uldb, \ulw, \ulwave …
    else if (w == "plain") {
      k.Bold = k.Italic = k.Underline = k.StrikeOut = false;
      k.Size = 10;
      k.Color = clBlack;
      SelectFont(DefaultFont);
    } else if (w == "pard") para = TRichParaLook{};
    else if (w == "ql") para.Align = raLeft;
    else if (w == "qr") para.Align = raRight;
    else if (w == "qc") para.Align = raCenter;
    else if (w == "qj" || w == "qd") para.Align = raJustify;
    else if (w == "li" && hasNum) para.LeftIndent = num;
    else if (w == "ri" && hasNum) para.RightIndent = num;
    else if (w == "fi" && hasNum) para.FirstIndent = num;
    else if (w == "fs" && hasNum) k.Size = std::clamp(num / 2, 1, 1638);
    else if (w == "cf" && hasNum) k.Color = num > 0 && num < static_cast<int>(Colors.size()) ? Colors[num] : clBlack;
    else if (w == "f" && hasNum) {
      if (st.FontTable) st.FontIndex = num;
      else SelectFont(num);
    } else if (w == "fcharset" && st.FontTable) st.FontCharset = num;
    else if (w == "deff" && hasNum) DefaultFont = num;
    else if (w == "ansicpg" && hasNum && num > 0) DocCodePage = num;
    else if (w == "uc" && hasNum) st.UnicodeSkip = std::clamp(num, 0, 16);
    else if (w == "fonttbl") st.FontTable = true;
    else if (w == "colortbl") {
      st.ColorTable = true;
      Colors.clear();
    } else if (w == "red" && st.ColorTable) R = std::clamp(num, 0, 255), ColorSeen = true;
    else if (w == "green" && st.ColorTable) G = std::clamp(num, 0, 255), ColorSeen = true;
    else if (w == "blue" && st.ColorTable) B = std::clamp(num, 0, 255), ColorSeen = true;
    else {
      for (const auto& sc : SpecialChars)
        if (w == sc.Word) return Emit(sc.Ansi);
      for (const char* d : SkippedDestinations)
        if (w == d) {
          st.Skip = true;
          return;
        }
    }
  }

  // "\uN": N is a signed 16-bit number, so letters above 0x7FFF come
  // negative; letters beyond the BMP come as a surrogate pair of two \u.
  void Unicode(long n) {
    char32_t u = static_cast<char32_t>(n < 0 ? n + 65536 : n) & 0xFFFF;
    PendingSkip = Top().UnicodeSkip;
    if (u >= 0xD800 && u < 0xDC00) {
      HighSurrogate = u;
      return;
    }
    if (u >= 0xDC00 && u < 0xE000) {
      u = HighSurrogate ? 0x10000 + ((HighSurrogate - 0xD800) << 10) + (u - 0xDC00) : U'?';
    }
    HighSurrogate = 0;
    EmitUnicode(u);
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // One stand-in of a \uN is dropped: a character, a "\'hh" or a control
  // word each count as one.
  bool DropStandIn() {
    if (PendingSkip <= 0) return false;
    --PendingSkip;
    return true;
  }

  void Control() {
    ++P;   // the backslash
    if (P >= S.size()) return;
    char c = S[P];
    if (c == '\'') {
      int h = P + 2 < S.size() ? Hex(S[P + 1]) : -1, l = P + 2 < S.size() ? Hex(S[P + 2]) : -1;
      if (h >= 0 && l >= 0) {
        if (!DropStandIn()) EmitByte(static_cast<unsigned char>(h * 16 + l));
        P += 3;
      } else {
        ++P;
      }
      return;
    }
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++P;
      if (DropStandIn()) return;
      if (c == '\\' || c == '{' || c == '}') Emit(c);
      else if (c == '*') Top().Skip = true;
      else if (c == '\r' || c == '\n') EndParagraph();   // "\" + line end is \par
      else if (c == '~') Emit('\xA0');
      else if (c == '_') Emit('-');
      return;
    }
    std::string w;
    while (P < S.size() && std::isalpha(static_cast<unsigned char>(S[P])) && w.size() < 32) w.push_back(S[P++]);
    while (P < S.size() && std::isalpha(static_cast<unsigned char>(S[P]))) ++P;
    bool neg = false, hasNum = false;
    long num = 0;
    if (P < S.size() && S[P] == '-') {
      neg = true;
      ++P;
    }
    while (P < S.size() && std::isdigit(static_cast<unsigned char>(S[P]))) {
      hasNum = true;
      if (num < 100000000) num = num * 10 + (S[P] - '0');
      ++P;
    }
    if (P < S.size() && S[P] == ' ') ++P;
    if (neg) num = -num;
    if (w == "bin") {
      // Binary data of N bytes follows, braces and backslashes included:
      // it must be stepped over, never parsed.
      P += static_cast<size_t>(std::clamp<long>(num, 0, static_cast<long>(S.size() - P)));
      return;
    }
    if (DropStandIn()) return;
    if (w == "u" && hasNum) return Unicode(num);
    Word(w, hasNum, static_cast<int>(num));
  }

  void Run() {
    while (P < S.size()) {
      char c = S[P];
      if (c == '{') {
        if (Stack.size() >= MaxDepth) return;
        PendingSkip = 0;
        TState inner = Top();
        inner.FontIndex = -1;
        Stack.push_back(inner);
        ++P;
      } else if (c == '}') {
        if (Stack.size() <= 1) return;
        PendingSkip = 0;
        // A font entry may end with its group instead of a ";".
        if (Top().FontTable && Top().FontIndex >= 0) EndFontEntry();
        Stack.pop_back();
        ++P;
      } else if (c == '\\') {
        Control();
      } else {
        if (c != '\r' && c != '\n' && !DropStandIn()) Emit(c);
        ++P;
      }
    }
  }
};

}  // namespace

TRichDocument ReadRTF(const AnsiString& rtf) {
  if (rtf.compare(0, 5, "{\\rtf") != 0) {
    TRichDocument d;
    size_t at = 0;
    while (true) {
      size_t e = rtf.find_first_of("\r\n", at);
      TRichParagraph p;
      AnsiString line = rtf.substr(at, e == AnsiString::npos ? AnsiString::npos : e - at);
      if (!line.empty()) {
        p.Runs.emplace_back();
        p.Runs.back().Text = line;
      }
      d.Paragraphs.push_back(std::move(p));
      if (e == AnsiString::npos) break;
      at = e + (rtf.compare(e, 2, "\r\n") == 0 ? 2 : 1);
    }
    return d;
  }
  TReader r(rtf);
  r.Run();
  // A closing "\par" leaves an empty last paragraph that is no line.
  if (r.Doc.Paragraphs.size() > 1 && r.Doc.Paragraphs.back().Runs.empty()) r.Doc.Paragraphs.pop_back();
  return std::move(r.Doc);
}

AnsiString RichPlainText(const TRichDocument& doc) {
  AnsiString s;
  for (size_t i = 0; i < doc.Paragraphs.size(); ++i) {
    if (i) s += "\r\n";
    for (const auto& r : doc.Paragraphs[i].Runs) s += r.Text;
  }
  return s;
}

AnsiString WriteRTF(const TRichDocument& doc) {
  std::vector<AnsiString> fonts;
  std::vector<TColor> colors;
  auto fontIndex = [&](const AnsiString& n) {
    auto it = std::find(fonts.begin(), fonts.end(), n);
    if (it != fonts.end()) return static_cast<int>(it - fonts.begin());
    fonts.push_back(n);
    return static_cast<int>(fonts.size() - 1);
  };
  auto colorIndex = [&](TColor c) {
    auto it = std::find(colors.begin(), colors.end(), c);
    if (it != colors.end()) return static_cast<int>(it - colors.begin()) + 1;
    colors.push_back(c);
    return static_cast<int>(colors.size());
  };
  AnsiString body;
  for (size_t i = 0; i < doc.Paragraphs.size(); ++i) {
    if (i) body += "\\par\r\n";
    const TRichParaLook& look = doc.Paragraphs[i].Look;
    static const char* const align[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
    body += AnsiString("\\pard") + align[look.Align];
    if (look.LeftIndent) body += "\\li" + IntToStr(look.LeftIndent);
    if (look.RightIndent) body += "\\ri" + IntToStr(look.RightIndent);
    if (look.FirstIndent) body += "\\fi" + IntToStr(look.FirstIndent);
    body += " ";
    for (const auto& r : doc.Paragraphs[i].Runs) {
      body += "{\\f" + IntToStr(fontIndex(r.FontName)) + "\\fs" + IntToStr(r.Size * 2) + "\\cf" +
              IntToStr(colorIndex(r.Color)) + (r.Bold ? "\\b" : "") + (r.Italic ? "\\i" : "") +
              (r.Underline ? "\\ul" : "") + (r.StrikeOut ? "\\strike" : "") + " ";
      for (unsigned char c : r.Text) {
        if (c == '\\' || c == '{' || c == '}') {
          body.push_back('\\');
          body.push_back(static_cast<char>(c));
        } else if (c == '\t') {
          body += "\\tab ";
        } else if (c < 0x20 || c >= 0x80) {
          static const char* hex = "0123456789abcdef";
          body += "\\'";
          body.push_back(hex[c >> 4]);
          body.push_back(hex[c & 15]);
        } else {
          body.push_back(static_cast<char>(c));
        }
      }
      body += "}";
    }
  }
  AnsiString s = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) {
    // A name is written bare: the characters that would end or open a
    // group, an entry or a control word are left out of it.
    AnsiString name;
    for (char c : fonts[i])
      if (c != '\\' && c != '{' && c != '}' && c != ';') name.push_back(c);
    s += "{\\f" + IntToStr(static_cast<int>(i)) + " " + name + ";}";
  }
  s += "}{\\colortbl ;";
  for (TColor c : colors)
    s += "\\red" + IntToStr(c & 0xFF) + "\\green" + IntToStr((c >> 8) & 0xFF) + "\\blue" + IntToStr((c >> 16) & 0xFF) + ";";
  s += "}\r\n" + body + "\\par\r\n}\r\n";
  return s;
}

TSize PaintRich(TCanvas* canvas, const TRichDocument& doc, TRect r, bool wordWrap, bool draw) {
  TCanvasSaver saver(canvas);
  HDC dc = canvas->GetHandle();
  if (draw) {
    IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    SetBkMode(dc, TRANSPARENT);
  }
  int y = r.Top, widest = 0;
  for (const TRichParagraph& p : doc.Paragraphs) {
    int x = r.Left, lineH = 0;
    // Pieces of the line are kept until it ends so that all of them sit on
    // one baseline-free top line of the line's tallest font.
    auto setFont = [&](const TRichRun& run) {
      canvas->Font->SetName(run.FontName);
      canvas->Font->SetSize(run.Size);
      canvas->Font->SetColor(run.Color);
      canvas->Font->SetStyle((run.Bold ? fsBold : 0) | (run.Italic ? fsItalic : 0) | (run.Underline ? fsUnderline : 0) |
                            (run.StrikeOut ? fsStrikeOut : 0));
    };
    if (p.Runs.empty()) {
      canvas->Font->SetSize(10);
      lineH = canvas->TextHeight("hg");
    }
    for (const TRichRun& run : p.Runs) {
      setFont(run);
      const int h = canvas->TextHeight("hg");
      lineH = std::max(lineH, h);
      size_t at = 0;
      while (at < run.Text.size()) {
        // The next word with the blanks after it.
        size_t e = run.Text.find(' ', at);
        e = e == AnsiString::npos ? run.Text.size() : run.Text.find_first_not_of(' ', e);
        if (e == AnsiString::npos) e = run.Text.size();
        AnsiString piece = run.Text.substr(at, e - at);
        int w = canvas->TextWidth(piece);
        if (wordWrap && x > r.Left && x + w > r.Right) {
          widest = std::max(widest, x - r.Left);
          y += lineH;
          lineH = h;
          x = r.Left;
        }
        if (draw) {
          SelectObject(dc, canvas->Font->GetHandle());
          SetTextColor(dc, ColorToRGB(run.Color));
          TextOutA(dc, x, y, piece.data(), static_cast<int>(piece.size()));
        }
        x += w;
        at = e;
      }
    }
    widest = std::max(widest, x - r.Left);
    y += lineH;
  }
  return TSize{widest, y - r.Top};
}

}  // namespace grid
