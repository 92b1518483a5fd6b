// The RTF subset reader, writer and painter; see richtext.h.
//
// RTF in brief: "{" and "}" open and close groups that scope character
// formatting; "\word[-]N " is a control word with an optional number, one
// space after it belongs to it; "\'hh" is a byte in hex; "\\", "\{", "\}"
// are literals; "\par" ends a paragraph; "{\*\dest ...}" and the font, colour,
// style and info tables are destinations whose text is not document text.
#include "controls/grid/richtext.h"

#include <algorithm>
#include <cctype>
#include <cstring>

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

struct TState {
  TRichRun Look;
  bool Skip = false;      // inside a destination that holds no text
  int FontTable = 0;      // 1 inside \fonttbl: names fill the table
  bool ColorTable = false;
  int FontIndex = -1;     // the \fN being defined in the font table
};

struct TReader {
  const AnsiString& S;
  size_t P = 0;
  TRichDocument Doc;
  std::vector<TState> Stack;
  std::vector<AnsiString> Fonts;     // by \fN number (sparse numbers are mapped)
  std::vector<int> FontNumbers;
  std::vector<TColor> Colors;
  int R = 0, G = 0, B = 0;
  bool ColorSeen = false;
  AnsiString FontNameAcc;

  explicit TReader(const AnsiString& s) : S(s) {
    Stack.push_back(TState{});
    Doc.Paragraphs.emplace_back();
  }
  TState& Top() { return Stack.back(); }

  void Emit(char c) {
    TState& st = Top();
    if (st.Skip) return;
    if (st.FontTable) {
      if (c == ';') {
        if (st.FontIndex >= 0) {
          FontNumbers.push_back(st.FontIndex);
          Fonts.push_back(host::Trim(FontNameAcc));
        }
        FontNameAcc.clear();
      } else {
        FontNameAcc.push_back(c);
      }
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
    auto& runs = Doc.Paragraphs.back().Runs;
    if (runs.empty() || !runs.back().SameLook(st.Look)) {
      runs.push_back(st.Look);
      runs.back().Text.clear();
    }
    runs.back().Text.push_back(c);
  }

  AnsiString FontName(int n) const {
    for (size_t i = 0; i < FontNumbers.size(); ++i)
      if (FontNumbers[i] == n) return Fonts[i];
    return AnsiString();
  }

  void Word(const std::string& w, bool hasNum, int num) {
    TState& st = Top();
    TRichRun& k = st.Look;
    const bool on = !hasNum || num != 0;
    if (w == "par" || w == "line") {
      if (!st.Skip && !st.FontTable && !st.ColorTable) Doc.Paragraphs.emplace_back();
    } else if (w == "tab") Emit('\t');
    else if (w == "b") k.Bold = on;
    else if (w == "i") k.Italic = on;
    else if (w == "ul") k.Underline = on;
    else if (w == "ulnone") k.Underline = false;
    else if (w == "plain") {
      k.Bold = k.Italic = k.Underline = false;
      k.Size = 10;
      k.Color = clBlack;
    } else if (w == "fs" && hasNum) k.Size = std::clamp(num / 2, 1, 1638);
    else if (w == "cf" && hasNum) k.Color = num > 0 && num < static_cast<int>(Colors.size()) ? Colors[num] : clBlack;
    else if (w == "f" && hasNum) {
      if (st.FontTable) st.FontIndex = num;
      else if (AnsiString n = FontName(num); !n.empty()) k.FontName = n;
    } else if (w == "fonttbl") st.FontTable = 1;
    else if (w == "colortbl") {
      st.ColorTable = true;
      Colors.clear();
    } else if (w == "red" && st.ColorTable) R = std::clamp(num, 0, 255), ColorSeen = true;
    else if (w == "green" && st.ColorTable) G = std::clamp(num, 0, 255), ColorSeen = true;
    else if (w == "blue" && st.ColorTable) B = std::clamp(num, 0, 255), ColorSeen = true;
    else if (w == "stylesheet" || w == "info" || w == "pict" || w == "object" || w == "header" ||
             w == "footer" || w == "generator")
      st.Skip = true;
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  void Control() {
    ++P;   // the backslash
    if (P >= S.size()) return;
    char c = S[P];
    if (c == '\\' || c == '{' || c == '}') {
      Emit(c);
      ++P;
      return;
    }
    if (c == '\'') {
      int h = P + 2 < S.size() ? Hex(S[P + 1]) : -1, l = P + 2 < S.size() ? Hex(S[P + 2]) : -1;
      if (h >= 0 && l >= 0) {
        Emit(static_cast<char>(h * 16 + l));
        P += 3;
      } else {
        ++P;
      }
      return;
    }
    if (c == '*') {
      Top().Skip = true;
      ++P;
      return;
    }
    if (c == '\r' || c == '\n') {   // "\" + line end is \par
      Word("par", false, 0);
      ++P;
      return;
    }
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      if (c == '~') Emit(' ');
      ++P;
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
    if (w == "u" && hasNum) {   // a Unicode character: its ANSI stand-in follows
      Emit('?');
      if (P < S.size() && S[P] != '\\' && S[P] != '{' && S[P] != '}') ++P;
      return;
    }
    Word(w, hasNum, static_cast<int>(neg ? -num : num));
  }

  void Run() {
    while (P < S.size()) {
      char c = S[P];
      if (c == '{') {
        if (Stack.size() >= MaxDepth) return;
        TState inner = Top();
        inner.FontIndex = -1;
        Stack.push_back(inner);
        ++P;
      } else if (c == '}') {
        if (Stack.size() <= 1) return;
        bool wasFontEntry = Top().FontTable && !FontNameAcc.empty();
        if (wasFontEntry && Top().FontIndex >= 0) {
          FontNumbers.push_back(Top().FontIndex);
          Fonts.push_back(host::Trim(FontNameAcc));
        }
        if (Top().FontTable) FontNameAcc.clear();
        Stack.pop_back();
        ++P;
      } else if (c == '\\') {
        Control();
      } else {
        if (c != '\r' && c != '\n') Emit(c);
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
    for (const auto& r : doc.Paragraphs[i].Runs) {
      body += "{\\f" + IntToStr(fontIndex(r.FontName)) + "\\fs" + IntToStr(r.Size * 2) + "\\cf" +
              IntToStr(colorIndex(r.Color)) + (r.Bold ? "\\b" : "") + (r.Italic ? "\\i" : "") +
              (r.Underline ? "\\ul" : "") + " ";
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
      canvas->Font->SetStyle((run.Bold ? fsBold : 0) | (run.Italic ? fsItalic : 0) | (run.Underline ? fsUnderline : 0));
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
