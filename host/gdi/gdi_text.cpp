// Fonts and text: fontconfig picks the file, FreeType measures with hinting,
// Cairo draws the glyphs. Metrics follow Windows' rules for TrueType fonts so
// layouts computed for the platform come out the same size here.
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "host/gdi/gdiint.h"

// fontconfig 2.14 loses a block while it parses its configuration; nothing
// of ours can free it, and a leak check that stops every program drawing
// text would hide real leaks. Read only by LeakSanitizer builds.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace host {

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

// Families of the platform resolved to metric-compatible or close installed
// families, so text widths match what the layouts were designed for.
std::string MapFamily(const char* face) {
  std::string f;
  for (const char* p = face; *p; ++p) f += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  static const std::map<std::string, std::string> map = {
      {"", "Liberation Sans"},           {"arial", "Liberation Sans"},
      {"helvetica", "Liberation Sans"},  {"ms sans serif", "Liberation Sans"},
      {"microsoft sans serif", "Liberation Sans"}, {"ms shell dlg", "Liberation Sans"},
      {"ms shell dlg 2", "Liberation Sans"},       {"tahoma", "Liberation Sans"},
      {"segoe ui", "Liberation Sans"},   {"system", "Liberation Sans"},
      {"courier new", "Liberation Mono"}, {"courier", "Liberation Mono"},
      {"fixedsys", "Liberation Mono"},   {"lucida console", "Liberation Mono"},
      {"consolas", "Liberation Mono"},   {"terminal", "Liberation Mono"},
      {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"},
      {"ms serif", "Liberation Serif"},  {"verdana", "DejaVu Sans"},
  };
  auto it = map.find(f);
  return it != map.end() ? it->second : std::string(face);
}

FT_Library FreeType() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    return l;
  }();
  return lib;
}

struct TFace {
  cairo_font_face_t* Face = nullptr;
  FT_Face Ft = nullptr;
  std::string Family;
  bool Mono = false;
  bool Serif = false;
};

const cairo_user_data_key_t KFtKey{};

// Loaded faces live for the process: a handful of families in practice.
TFace* LoadFace(const std::string& family, bool bold, bool italic) {
  static std::map<std::string, TFace> faces;
  std::string key = family + (bold ? "|b" : "|") + (italic ? "i" : "");
  auto it = faces.find(key);
  if (it != faces.end()) return &it->second;
  static bool fcReady = FcInit();
  (void)fcReady;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  TFace face;
  if (match) {
    FcChar8* file = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, spacing = FC_PROPORTIONAL;
    FcChar8* fam = nullptr;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcPatternGetInteger(match, FC_SPACING, 0, &spacing);
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch) face.Family = reinterpret_cast<char*>(fam);
    if (file && FT_New_Face(FreeType(), reinterpret_cast<const char*>(file), index, &face.Ft) == 0) {
      face.Face = cairo_ft_font_face_create_for_ft_face(face.Ft, 0);
      cairo_font_face_set_user_data(face.Face, &KFtKey, face.Ft,
                                    [](void* p) { FT_Done_Face(static_cast<FT_Face>(p)); });
      unsigned synth = 0;
      if (bold && weight < FC_WEIGHT_DEMIBOLD) synth |= CAIRO_FT_SYNTHESIZE_BOLD;
      if (italic && slant == FC_SLANT_ROMAN) synth |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
      if (synth) cairo_ft_font_face_set_synthesize(face.Face, synth);
      face.Mono = spacing == FC_MONO || FT_IS_FIXED_WIDTH(face.Ft);
      face.Serif = face.Family.find("Serif") != std::string::npos && face.Family.find("Sans") == std::string::npos;
    }
    FcPatternDestroy(match);
  }
  return &(faces[key] = face);
}

// The weights of lower-case letters and space in running text, by which
// TrueType's average width was first defined; the platform's fonts carry
// that value, and computing it here gives the same figure for fonts that
// store a different average.
constexpr int KLetterWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20,
                                    56, 56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2};

double WeightedAverageUnits(FT_Face ft) {
  double sum = 0;
  auto advance = [&](FT_ULong ch) -> double {
    FT_UInt gi = FT_Get_Char_Index(ft, ch);
    FT_Fixed adv = 0;
    if (gi && FT_Load_Glyph(ft, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) adv = ft->glyph->advance.x;
    return static_cast<double>(adv);
  };
  for (int i = 0; i < 26; ++i) sum += advance(static_cast<FT_ULong>('a' + i)) * KLetterWeights[i];
  sum += advance(' ') * 166;
  return sum / 1000.0;
}

// The glyph's outline box at the face's size, as TFontInstance::TInk keeps it.
TFontInstance::TInk UnhintedInk(FT_Face ft, FT_UInt gi) {
  if (FT_Load_Glyph(ft, gi, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return {};
  const FT_Glyph_Metrics& m = ft->glyph->metrics;
  auto down = [](FT_Pos v) { return static_cast<short>(std::clamp<FT_Pos>((v >> 6) - 1, -30000, 30000)); };
  auto up = [](FT_Pos v) { return static_cast<short>(std::clamp<FT_Pos>(((v + 63) >> 6) + 1, -30000, 30000)); };
  return {down(m.horiBearingX), down(-m.horiBearingY), up(m.horiBearingX + m.width), up(m.height - m.horiBearingY)};
}

// A glyph's advance as the instance lays text out: the design advance with
// its fraction, or the hinted one on whole pixels.
double AdvanceOf(FT_GlyphSlot slot, bool design) {
  return design ? slot->linearHoriAdvance / 65536.0 : static_cast<double>((slot->advance.x + 32) >> 6);
}

std::shared_ptr<TFontInstance> MakeInstance(const LOGFONTA& lf, double scale, bool design) {
  bool bold = lf.lfWeight >= FW_SEMIBOLD, italic = lf.lfItalic != 0;
  TFace* face = LoadFace(MapFamily(lf.lfFaceName), bold, italic);
  if (!face->Face) face = LoadFace("Liberation Sans", bold, italic);
  if (!face->Face) face = LoadFace("sans-serif", bold, italic);
  auto inst = std::make_shared<TFontInstance>();
  inst->Design = design;
  if (!face->Face) return inst;
  inst->Family = face->Family;
  FT_Face ft = face->Ft;
  double upem = ft->units_per_EM ? ft->units_per_EM : 2048;
  double winA = ft->ascender, winD = -ft->descender, lineGap = 0;
  double strikePos = upem * 0.26, strikeSize = upem * 0.05;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    winA = os2->usWinAscent;
    winD = os2->usWinDescent;
    strikePos = os2->yStrikeoutPosition;
    strikeSize = os2->yStrikeoutSize;
  }
  if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA)))
    lineGap = std::max(0.0, hhea->Line_Gap - ((winA + winD) - (hhea->Ascender - hhea->Descender)));
  if (winA + winD <= 0) { winA = upem * 0.9; winD = upem * 0.2; }

  // Negative heights give the em, positive ones the whole cell.
  int height = lf.lfHeight == 0 ? 16 : lf.lfHeight;
  double em = height < 0 ? -height * scale : height * scale * upem / (winA + winD);
  em = std::max(em, 1.0);
  inst->Em = em;
  TEXTMETRICA& tm = inst->Tm;
  tm.tmExternalLeading = Round(lineGap * em / upem);
  tm.tmAveCharWidth = std::max(1, Round(WeightedAverageUnits(ft) * em / upem));
  if (face->Mono) {
    FT_UInt gi = FT_Get_Char_Index(ft, 'x');
    if (gi && FT_Load_Glyph(ft, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
      tm.tmAveCharWidth = std::max(1, Round(ft->glyph->advance.x * em / upem));
  }
  tm.tmMaxCharWidth = Round(ft->max_advance_width * em / upem);
  tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm.tmItalic = italic;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  // The low bit set means variable pitch (the platform's inverted flag);
  // 6: vector and TrueType.
  tm.tmPitchAndFamily = static_cast<BYTE>((face->Mono ? 0 : 1) | 6 |
                                          (face->Mono ? FF_MODERN : face->Serif ? FF_ROMAN : FF_SWISS));
  tm.tmCharSet = ANSI_CHARSET;
  inst->UnderlinePos = std::max(1, Round(-ft->underline_position * em / upem));
  inst->UnderlineThickness = std::max(1, Round(ft->underline_thickness * em / upem));
  inst->StrikePos = std::max(1, Round(strikePos * em / upem));
  (void)strikeSize;

  cairo_matrix_t fm, ctm;
  cairo_matrix_init_scale(&fm, em, em);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* opt = cairo_font_options_create();
  // Grey antialiased glyphs on a hinted grid: GDI's widths, readable shapes.
  // A page to print takes the outlines and advances as designed, which is
  // what a PDF's font carries: its text then needs no correction after
  // every glyph.
  cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(opt, design ? CAIRO_HINT_STYLE_NONE : CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(opt, design ? CAIRO_HINT_METRICS_OFF : CAIRO_HINT_METRICS_ON);
  inst->Scaled = cairo_scaled_font_create(face->Face, &fm, &ctm, opt);
  cairo_font_options_destroy(opt);

  // The platform takes ascent and descent from the hinted extremes of the
  // glyphs at each size (a table the fonts carry); measured here on the
  // ANSI repertoire, which gives the same figures for the metric-compatible
  // families.
  FT_Pos top = 0, bottom = 0;
  const FT_Int32 load = design ? FT_LOAD_NO_HINTING : FT_LOAD_DEFAULT;
  const unsigned synth = cairo_ft_font_face_get_synthesize(face->Face);
  FT_Face locked = cairo_ft_scaled_font_lock_face(inst->Scaled);
  if (locked) {
    for (int b = 0; b < 256; ++b) {
      char32_t cp = AnsiCharToUnicode(static_cast<unsigned char>(b));
      if (cp < 32 || (cp >= 0x7F && cp < 0xA0)) continue;  // controls draw nothing
      FT_UInt gi = FT_Get_Char_Index(locked, cp);
      inst->AnsiGlyph[b] = gi;
      if (gi && FT_Load_Glyph(locked, gi, load) == 0) {
        const FT_Glyph_Metrics& m = locked->glyph->metrics;
        inst->AnsiAdvance[b] = AdvanceOf(locked->glyph, design);
        top = std::max(top, m.horiBearingY);
        bottom = std::min(bottom, m.horiBearingY - m.height);
      }
      if (gi && synth == 0) inst->AnsiInk[b] = UnhintedInk(locked, gi);
    }
    cairo_ft_scaled_font_unlock_face(inst->Scaled);
  }
  if (height > 0) {
    // A cell height is kept exactly; the ascent takes its share.
    int cell = std::max(1, Round(height * scale));
    tm.tmAscent = std::min(cell, Round(winA * em / upem));
    tm.tmDescent = cell - tm.tmAscent;
  } else {
    tm.tmAscent = std::max(static_cast<int>((top + 63) >> 6), Round(winA * em / upem));
    tm.tmDescent = std::max(static_cast<int>((-bottom + 63) >> 6), Round(winD * em / upem));
  }
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - Round(em));
  return inst;
}

}  // namespace

bool PaintFontFamilyExists(std::string_view family) {
  if (family.empty()) return false;
  std::string mapped = MapFamily(std::string(family).c_str());
  // Asked for every GDI+ font a paint makes; the installed families do not
  // change while the program runs.
  static std::map<std::string, bool> known;
  if (auto it = known.find(mapped); it != known.end()) return it->second;
  static bool fcReady = FcInit();
  (void)fcReady;
  // Listing, not matching: a match always finds some stand-in, while the
  // caller asks whether this very family is there.
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(mapped.c_str()));
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  bool found = set && set->nfont > 0;
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  if (known.size() < 256) known.emplace(mapped, found);
  return found;
}

TFontInstance::TGlyph TFontInstance::Glyph(char32_t cp) {
  if (cp < 0x80) return TGlyph{AnsiGlyph[cp], AnsiAdvance[cp], AnsiInk[cp]};
  auto it = Wide.find(cp);
  if (it != Wide.end()) return it->second;
  TGlyph g{0, 0};
  if (cp >= 0xA0 && Scaled) {
    const unsigned synth = cairo_ft_font_face_get_synthesize(cairo_scaled_font_get_font_face(Scaled));
    if (FT_Face ft = cairo_ft_scaled_font_lock_face(Scaled)) {
      g.Index = FT_Get_Char_Index(ft, cp);
      if (FT_Load_Glyph(ft, static_cast<FT_UInt>(g.Index), Design ? FT_LOAD_NO_HINTING : FT_LOAD_DEFAULT) == 0)
        g.Advance = AdvanceOf(ft->glyph, Design);
      if (g.Index && synth == 0) g.Ink = UnhintedInk(ft, static_cast<FT_UInt>(g.Index));
      cairo_ft_scaled_font_unlock_face(Scaled);
    }
  }
  if (Wide.size() < 65536) Wide.emplace(cp, g);
  return g;
}

namespace {
// What tells two instances apart; fonts that differ in anything else
// (underline, strike-out, escapement) share one. Every paint makes fresh
// fonts, so the lookup is kept to a few compares.
struct TFontKey {
  int Height;
  bool Bold, Italic;
  double Scale;
  bool Design;
  std::string Face;
  auto operator<=>(const TFontKey&) const = default;
};
}  // namespace

std::shared_ptr<TFontInstance> GetFontInstance(const LOGFONTA& lf, double scale, bool design) {
  static std::map<TFontKey, std::shared_ptr<TFontInstance>> cache;
  // A page of cells asks for one font over and over, each time through a
  // fresh handle.
  static auto last = cache.end();
  const std::string_view face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE - 1));
  if (last != cache.end()) {
    const TFontKey& k = last->first;
    if (k.Height == lf.lfHeight && k.Bold == (lf.lfWeight >= FW_SEMIBOLD) && k.Italic == (lf.lfItalic != 0) &&
        k.Scale == scale && k.Design == design && k.Face == face)
      return last->second;
  }
  TFontKey key{static_cast<int>(lf.lfHeight), lf.lfWeight >= FW_SEMIBOLD, lf.lfItalic != 0, scale, design,
               std::string(face)};
  last = cache.find(key);
  if (last != cache.end()) return last->second;
  auto inst = MakeInstance(lf, scale, design);
  inst->Tm.tmUnderlined = 0;  // shared between fonts that differ only in these
  inst->Tm.tmStruckOut = 0;
  last = cache.emplace(std::move(key), inst).first;
  return inst;
}

namespace {

TFontInstance* FontAt(HDC dc, double scale) {
  auto* f = static_cast<TGdiFont*>(dc->S.Font);
  const bool design = dc->DesignMetrics;
  for (auto& sized : f->Instances)
    if (sized.Scale == scale && sized.Design == design) return sized.Instance.get();
  f->Instances.push_back({scale, design, GetFontInstance(f->Log, scale, design)});
  return f->Instances.back().Instance.get();
}

const LOGFONTA& CurrentLog(HDC dc) { return static_cast<TGdiFont*>(dc->S.Font)->Log; }

}  // namespace

TFontInstance* CurrentFont(HDC dc) { return FontAt(dc, ScaleY(dc)); }

// ---- drawing runs ---------------------------------------------------------------------------

namespace {

// Reused between calls so short strings cost no allocation.
struct TRunBuffers {
  std::vector<TFontInstance::TGlyph> Glyphs;
  std::vector<cairo_glyph_t> Cairo;
  std::vector<char32_t> Text;
  std::vector<TFontInstance::TGlyph> Line;  // DrawText's line being drawn
  std::vector<double> Advances;
  std::vector<char32_t> Source;  // DrawText's text as code points
};
TRunBuffers& Buffers() {
  static TRunBuffers b;
  return b;
}

void ShapeAnsi(TFontInstance* f, const char* s, int n, std::vector<TFontInstance::TGlyph>& out) {
  out.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto b = static_cast<unsigned char>(s[i]);
    out[size_t(i)] = {f->AnsiGlyph[b], f->AnsiAdvance[b], f->AnsiInk[b]};
  }
}

void DecodeWide(const char16_t* s, int n, std::vector<char32_t>& out) {
  out.clear();
  for (int i = 0; i < n; ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
}

void ShapeCodePoints(TFontInstance* f, const char32_t* s, int n, std::vector<TFontInstance::TGlyph>& out) {
  out.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out[size_t(i)] = f->Glyph(s[i]);
}

struct TRunOptions {
  UINT Align = TA_LEFT | TA_TOP;
  const TRect* Opaque = nullptr;  // surface rectangle filled with the background colour
  const TRect* Clip = nullptr;    // surface rectangle
  bool Background = false;        // fill the text's own cell (BkMode OPAQUE)
  int PrefixIndex = -1;           // glyph to underline (the '&' prefix)
  bool PrefixOnly = false;
  const double* Dx = nullptr;     // device advances instead of the font's
};

// Grows box by r; an empty rectangle adds nothing.
void Include(TRect& box, const TRect& r) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  if (box.Right <= box.Left || box.Bottom <= box.Top) {
    box = r;
    return;
  }
  box = TRect{std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
              std::max(box.Bottom, r.Bottom)};
}

bool Inside(const TRect& inner, const TRect& outer) {
  return inner.Right <= inner.Left || inner.Bottom <= inner.Top ||
         (inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
          inner.Bottom <= outer.Bottom);
}

// Where an upright run's glyphs put ink, their origins from (x, y) on whole
// pixels; false when a glyph's reach is not known.
bool GlyphInk(const TFontInstance::TGlyph* g, int n, const double* dx, int x, int y, TRect& box) {
  double pen = 0;
  for (int i = 0; i < n; ++i) {
    if (g[i].Index) {
      const TFontInstance::TInk& k = g[i].Ink;
      if (!k.Known()) return false;
      const int left = x + static_cast<int>(std::floor(pen)), right = x + static_cast<int>(std::ceil(pen));
      Include(box, TRect{left + k.Left, y + k.Top, right + k.Right, y + k.Bottom});
    }
    pen += dx ? dx[i] : g[i].Advance;
  }
  return true;
}

// Draws glyphs with the reference point (x, y) on the surface; returns the
// run's width in device pixels.
int DrawRun(HDC dc, TFontInstance* f, const TFontInstance::TGlyph* g, int n, double x, double y,
            const TRunOptions& o) {
  double advance = 0;
  for (int i = 0; i < n; ++i) advance += o.Dx ? o.Dx[i] : g[i].Advance;
  const int width = Round(advance);
  if (!f->Scaled) return width;
  const LOGFONTA& lf = CurrentLog(dc);
  const TEXTMETRICA& tm = f->Tm;
  double angle = lf.lfEscapement / 10.0 * M_PI / 180.0;
  bool rotated = lf.lfEscapement % 3600 != 0;
  double ux = std::cos(angle), uy = -std::sin(angle);  // along the baseline
  double vx = std::sin(angle), vy = std::cos(angle);   // downwards
  double along = 0;
  switch (o.Align & TA_CENTER) {
    case TA_CENTER: along = -width / 2.0; break;
    case TA_RIGHT: along = -width; break;
    default: break;
  }
  double down = 0;
  switch (o.Align & TA_BASELINE) {
    case TA_BASELINE: break;
    case TA_BOTTOM: down = -tm.tmDescent; break;
    default: down = tm.tmAscent; break;
  }
  double bx = x + ux * along + vx * down, by = y + uy * along + vy * down;
  if (!rotated) {
    bx = std::round(bx);
    by = std::round(by);
  }
  // An upright run whose marks the clip holds whole needs no clip: the page
  // looks the same, and a PDF page is spared a clip per run.
  TRect ink;
  bool inkKnown = false;
  if (!rotated && width >= 0) {
    const int ix = static_cast<int>(bx), iy = static_cast<int>(by);
    inkKnown = o.PrefixOnly || GlyphInk(g, n, o.Dx, ix, iy, ink);
    if (o.Background) Include(ink, TRect{ix, iy - tm.tmAscent, ix + width, iy - tm.tmAscent + tm.tmHeight});
    const TRect line{ix, iy + f->UnderlinePos, ix + width, iy + f->UnderlinePos + f->UnderlineThickness};
    if (lf.lfUnderline) Include(ink, line);
    if (lf.lfStrikeOut) Include(ink, TRect{ix, iy - f->StrikePos, ix + width, iy - f->StrikePos + f->UnderlineThickness});
    if (o.PrefixIndex >= 0 && o.PrefixIndex < n) {
      double px = 0;
      for (int i = 0; i < o.PrefixIndex; ++i) px += o.Dx ? o.Dx[i] : g[i].Advance;
      const double w = o.Dx ? o.Dx[o.PrefixIndex] : g[o.PrefixIndex].Advance;
      inkKnown = inkKnown && w >= 0;
      Include(ink, TRect{ix + static_cast<int>(std::floor(px)), line.Top, ix + static_cast<int>(std::ceil(px + w)),
                         line.Top + 1});
    }
  }
  TRect marks = ink;
  if (o.Opaque) Include(marks, *o.Opaque);
  cairo_t* cr = inkKnown ? PrepareDCFor(dc, marks) : PrepareDC(dc);
  // Screens keep their clip: their glyphs are hinted, the reach above is not.
  const bool clip = o.Clip && !(dc->Vector && inkKnown && Inside(ink, *o.Clip));
  bool saved = false;
  if (o.Opaque) {
    SetSourceColor(cr, dc->S.BkColor);
    cairo_rectangle(cr, o.Opaque->Left, o.Opaque->Top, o.Opaque->Width(), o.Opaque->Height());
    cairo_fill(cr);
  }
  if (clip || rotated) {
    cairo_save(cr);
    saved = true;
    if (clip) {
      cairo_rectangle(cr, o.Clip->Left, o.Clip->Top, o.Clip->Width(), o.Clip->Height());
      cairo_clip(cr);
    }
  }
  double ox = bx, oy = by;  // glyph origin in the drawing frame
  if (rotated) {
    cairo_translate(cr, bx, by);
    cairo_rotate(cr, -angle);
    ox = oy = 0;
  }
  if (o.Background) {
    SetSourceColor(cr, dc->S.BkColor);
    cairo_rectangle(cr, ox, oy - tm.tmAscent, width, tm.tmHeight);
    cairo_fill(cr);
  }
  SetSourceColor(cr, dc->S.TextColor);
  if (!o.PrefixOnly) {
    auto& cg = Buffers().Cairo;
    cg.clear();
    double pen = 0;
    for (int i = 0; i < n; ++i) {
      if (g[i].Index) cg.push_back(cairo_glyph_t{g[i].Index, ox + pen, oy});
      pen += o.Dx ? o.Dx[i] : g[i].Advance;
    }
    if (!cg.empty()) {
      cairo_set_scaled_font(cr, f->Scaled);
      cairo_show_glyphs(cr, cg.data(), static_cast<int>(cg.size()));
    }
  }
  bool lines = false;
  if (lf.lfUnderline && width > 0) {
    cairo_rectangle(cr, ox, oy + f->UnderlinePos, width, f->UnderlineThickness);
    lines = true;
  }
  if (lf.lfStrikeOut && width > 0) {
    cairo_rectangle(cr, ox, oy - f->StrikePos, width, f->UnderlineThickness);
    lines = true;
  }
  if (o.PrefixIndex >= 0 && o.PrefixIndex < n) {
    double px = 0;
    for (int i = 0; i < o.PrefixIndex; ++i) px += o.Dx ? o.Dx[i] : g[i].Advance;
    const double w = o.Dx ? o.Dx[o.PrefixIndex] : g[o.PrefixIndex].Advance;
    cairo_rectangle(cr, ox + px, oy + f->UnderlinePos, w, 1);
    lines = true;
  }
  if (lines) cairo_fill(cr);
  if (saved) cairo_restore(cr);
  return width;
}


BOOL ExtTextOutGlyphs(HDC dc, int x, int y, UINT options, const TRect* r, const TFontInstance::TGlyph* g,
                      int n, TFontInstance* f, const int* dx) {
  std::vector<double> ddx;
  double sx = ScaleX(dc);
  if (dx) {
    ddx.resize(size_t(n));
    for (int i = 0; i < n; ++i) ddx[size_t(i)] = Round(dx[i] * sx);
  }
  UINT align = dc->S.TextAlign;
  if (align & TA_UPDATECP) {
    x = dc->S.CurPos.X;
    y = dc->S.CurPos.Y;
  }
  TRunOptions o;
  o.Align = align;
  o.Dx = dx ? ddx.data() : nullptr;
  TRect sr;
  if (r) sr = MapRect(dc, *r);
  if (r && (options & ETO_OPAQUE)) o.Opaque = &sr;
  if (r && (options & ETO_CLIPPED)) o.Clip = &sr;
  o.Background = !(r && (options & ETO_OPAQUE)) && dc->S.BkMode == OPAQUE;
  int w = DrawRun(dc, f, g, n, MapX(dc, x), MapY(dc, y), o);
  if (align & TA_UPDATECP) dc->S.CurPos.X += Round(w / sx);
  return TRUE_;
}

}  // namespace

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const TRect* r, const char* s, UINT len, const int* dx) {
  if (!dc || (!s && len)) return FALSE_;
  TFontInstance* f = CurrentFont(dc);
  auto& g = Buffers().Glyphs;
  ShapeAnsi(f, s, static_cast<int>(len), g);
  return ExtTextOutGlyphs(dc, x, y, options, r, g.data(), static_cast<int>(len), f, dx);
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const TRect* r, const char16_t* s, UINT len,
                 const int* dx) {
  if (!dc || (!s && len)) return FALSE_;
  TFontInstance* f = CurrentFont(dc);
  auto& b = Buffers();
  DecodeWide(s, static_cast<int>(len), b.Text);
  ShapeCodePoints(f, b.Text.data(), static_cast<int>(b.Text.size()), b.Glyphs);
  // dx counts UTF-16 units; a surrogate pair is one glyph here.
  std::vector<int> dx32;
  if (dx) {
    for (UINT i = 0; i < len; ++i) {
      dx32.push_back(dx[i]);
      if (s[i] >= 0xD800 && s[i] < 0xDC00 && i + 1 < len) dx32.back() += dx[++i];
    }
  }
  return ExtTextOutGlyphs(dc, x, y, options, r, b.Glyphs.data(), static_cast<int>(b.Glyphs.size()), f,
                          dx ? dx32.data() : nullptr);
}

BOOL TextOutA(HDC dc, int x, int y, const char* s, int len) {
  return ExtTextOutA(dc, x, y, 0, nullptr, s, static_cast<UINT>(std::max(0, len)), nullptr);
}

BOOL TextOutW(HDC dc, int x, int y, const char16_t* s, int len) {
  return ExtTextOutW(dc, x, y, 0, nullptr, s, static_cast<UINT>(std::max(0, len)), nullptr);
}

// ---- measuring -----------------------------------------------------------------------------------

namespace {
BOOL ExtentOf(HDC dc, TFontInstance* f, const TFontInstance::TGlyph* g, int n, int maxExtent, int* fit,
              int* dx, SIZE* size) {
  double w = 0;
  int fits = 0;
  for (int i = 0; i < n; ++i) {
    w += g[i].Advance;
    if (dx) dx[i] = Round(w);
    if (maxExtent < 0 || Round(w) <= maxExtent) fits = i + 1;
  }
  if (fit) *fit = fits;
  if (size) *size = SIZE{Round(w), f->Tm.tmHeight};
  (void)dc;
  return TRUE_;
}

// Measurements are in logical units: the font at scale 1.
TFontInstance* LogicalFont(HDC dc) { return FontAt(dc, 1.0); }
}  // namespace

BOOL GetTextExtentPoint32A(HDC dc, const char* s, int len, SIZE* size) {
  return GetTextExtentExPointA(dc, s, len, -1, nullptr, nullptr, size);
}

BOOL GetTextExtentPoint32W(HDC dc, const char16_t* s, int len, SIZE* size) {
  return GetTextExtentExPointW(dc, s, len, -1, nullptr, nullptr, size);
}

BOOL GetTextExtentExPointA(HDC dc, const char* s, int len, int maxExtent, int* fit, int* dx, SIZE* size) {
  if (!dc || len < 0 || (!s && len)) return FALSE_;
  TFontInstance* f = LogicalFont(dc);
  auto& g = Buffers().Glyphs;
  ShapeAnsi(f, s, len, g);
  return ExtentOf(dc, f, g.data(), len, maxExtent, fit, dx, size);
}

BOOL GetTextExtentExPointW(HDC dc, const char16_t* s, int len, int maxExtent, int* fit, int* dx, SIZE* size) {
  if (!dc || len < 0 || (!s && len)) return FALSE_;
  TFontInstance* f = LogicalFont(dc);
  // Per UTF-16 unit, as callers index dx by unit: the low surrogate of a
  // pair measures 0.
  auto& g = Buffers().Glyphs;
  g.assign(size_t(len), {0, 0});
  for (int i = 0; i < len; ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < len) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      g[size_t(i)] = f->Glyph(c);
      ++i;
      continue;
    }
    g[size_t(i)] = f->Glyph(c);
  }
  return ExtentOf(dc, f, g.data(), len, maxExtent, fit, dx, size);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm) {
  if (!dc || !tm) return FALSE_;
  *tm = LogicalFont(dc)->Tm;
  const LOGFONTA& lf = CurrentLog(dc);
  tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  return TRUE_;
}

int GetTextFaceA(HDC dc, int size, char* name) {
  if (!dc) return 0;
  const std::string& fam = LogicalFont(dc)->Family;
  if (!name) return static_cast<int>(fam.size()) + 1;
  if (size <= 0) return 0;
  int n = std::min(size - 1, static_cast<int>(fam.size()));
  std::memcpy(name, fam.data(), size_t(n));
  name[n] = 0;
  return n;
}

// ---- DrawText -----------------------------------------------------------------------------------------

namespace {

struct TLine {
  std::vector<char32_t> Text;
  int Prefix = -1;  // index of the underlined character
};

// The next tab stop after the pen.
double TabStop(double pen, int tabWidth) { return (std::floor(pen / tabWidth) + 1) * tabWidth; }

// Kept with its fraction: a line of design advances is as wide as its
// glyphs' sum, rounded once.
double Width(TFontInstance* f, const std::vector<char32_t>& t, size_t from, size_t to, int tabWidth) {
  double w = 0;
  for (size_t i = from; i < to; ++i) {
    if (t[i] == U'\t' && tabWidth > 0) w = TabStop(w, tabWidth);
    else w += t[i] < 0x80 ? f->AnsiAdvance[t[i]] : f->Glyph(t[i]).Advance;
  }
  return w;
}

int LineWidth(TFontInstance* f, const TLine& l, int tabWidth) {
  return Round(Width(f, l.Text, 0, l.Text.size(), tabWidth));
}

const std::vector<char32_t> KDots{U'.', U'.', U'.'};

// Cuts the end off so that the text with "..." fits.
void EndEllipsis(TFontInstance* f, TLine& l, int maxW, int tabWidth, bool wordOnly) {
  const double dots = Width(f, KDots, 0, 3, 0);
  size_t keep = l.Text.size();
  while (keep > 0 && Width(f, l.Text, 0, keep, tabWidth) + dots > maxW) --keep;
  if (wordOnly) {
    size_t k = keep;
    while (k > 0 && l.Text[k - 1] != U' ' && k < l.Text.size() && l.Text[k] != U' ') --k;
    if (k > 0) keep = k;
  }
  while (keep > 0 && l.Text[keep - 1] == U' ') --keep;
  l.Text.resize(keep);
  l.Text.insert(l.Text.end(), KDots.begin(), KDots.end());
  if (l.Prefix >= static_cast<int>(keep)) l.Prefix = -1;
}

// Keeps the last path component and as much of the start as fits:
// "C:\Folder\...\file.txt".
void PathEllipsis(TFontInstance* f, TLine& l, int maxW, int tabWidth) {
  size_t slash = l.Text.size();
  for (size_t i = l.Text.size(); i > 0; --i)
    if (l.Text[i - 1] == U'\\' || l.Text[i - 1] == U'/') { slash = i - 1; break; }
  if (slash == l.Text.size()) {
    EndEllipsis(f, l, maxW, tabWidth, false);
    return;
  }
  std::vector<char32_t> tail(l.Text.begin() + static_cast<long>(slash), l.Text.end());
  const double tailW = Width(f, tail, 0, tail.size(), tabWidth), dots = Width(f, KDots, 0, 3, 0);
  size_t keep = slash;
  while (keep > 0 && Width(f, l.Text, 0, keep, tabWidth) + dots + tailW > maxW) --keep;
  std::vector<char32_t> out(l.Text.begin(), l.Text.begin() + static_cast<long>(keep));
  out.insert(out.end(), KDots.begin(), KDots.end());
  out.insert(out.end(), tail.begin(), tail.end());
  l.Text = std::move(out);
  l.Prefix = -1;
  if (Width(f, l.Text, 0, l.Text.size(), tabWidth) > maxW) EndEllipsis(f, l, maxW, tabWidth, false);
}

// Splits one paragraph into lines no wider than maxW, breaking after
// spaces; a word wider than the line stays whole unless `breakWords`.
void WrapParagraph(TFontInstance* f, const TLine& para, int maxW, int tabWidth, bool breakWords,
                   std::vector<TLine>& out) {
  const auto& t = para.Text;
  size_t start = 0, n = t.size();
  if (n == 0) {
    out.push_back(para);
    return;
  }
  while (start < n) {
    size_t end = start, lastBreak = std::string::npos;
    double w = 0;
    while (end < n) {
      char32_t c = t[end];
      const double cw = (c == U'\t' && tabWidth > 0) ? TabStop(w, tabWidth) - w : f->Glyph(c).Advance;
      if (w + cw > maxW && c != U' ' && end > start) break;
      w += cw;
      ++end;
      if (c == U' ' || c == U'\t' || c == U'-') lastBreak = end;
    }
    size_t cut = end;
    if (end < n) {
      if (lastBreak != std::string::npos && lastBreak > start) cut = lastBreak;
      else if (!breakWords) {
        // The word overflows: take it whole, up to the next space.
        while (cut < n && t[cut] != U' ') ++cut;
      }
    }
    TLine l;
    size_t lineEnd = cut;
    while (lineEnd > start && t[lineEnd - 1] == U' ') --lineEnd;  // trailing blanks hang
    l.Text.assign(t.begin() + static_cast<long>(start), t.begin() + static_cast<long>(lineEnd));
    if (para.Prefix >= static_cast<int>(start) && para.Prefix < static_cast<int>(lineEnd))
      l.Prefix = para.Prefix - static_cast<int>(start);
    out.push_back(std::move(l));
    start = cut;
    if (cut < n)
      while (start < n && t[start] == U' ') ++start;  // a break swallows the blanks after it
  }
}

// The whole of DrawText on code points. `modified` receives the text of a
// single line after an ellipsis, for DT_MODIFYSTRING.
int DrawTextCore(HDC dc, const std::vector<char32_t>& text, TRect* rect, UINT format, DRAWTEXTPARAMS* params,
                 std::vector<char32_t>* modified) {
  if (!dc || !rect) return 0;
  TFontInstance* f = CurrentFont(dc);
  double sx = ScaleX(dc), sy = ScaleY(dc);
  const TEXTMETRICA& tm = f->Tm;
  int tabChars = 8;
  if (format & DT_TABSTOP) {
    tabChars = static_cast<int>((format >> 8) & 0xFF);
    format &= ~0xFF00u;
  }
  if (params && params->iTabLength > 0) tabChars = params->iTabLength;
  int tabWidth = (format & DT_EXPANDTABS) ? tabChars * tm.tmAveCharWidth : 0;
  int lineH = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  int leftM = params ? Round(params->iLeftMargin * sx) : 0, rightM = params ? Round(params->iRightMargin * sx) : 0;
  if (params) params->uiLengthDrawn = static_cast<UINT>(text.size());

  TRect box = MapRect(dc, *rect);
  int maxW = std::max(0, box.Width() - leftM - rightM);

  // Measuring one line with no prefix to take out, the commonest call,
  // needs no copy of the text.
  const bool oneLine = (format & DT_SINGLELINE) || std::none_of(text.begin(), text.end(), [](char32_t c) {
                         return c == U'\r' || c == U'\n';
                       });
  if ((format & DT_CALCRECT) && oneLine && !(format & DT_WORDBREAK && !(format & DT_SINGLELINE)) &&
      ((format & DT_NOPREFIX) || std::find(text.begin(), text.end(), U'&') == text.end())) {
    const int widest = text.empty() ? 0 : Round(Width(f, text, 0, text.size(), tabWidth));
    const int total = text.empty() ? 0 : lineH;
    rect->Right = rect->Left + Round((widest + leftM + rightM) / sx);
    rect->Bottom = rect->Top + Round(total / sy);
    return Round(total / sy);
  }

  // Prefix characters and paragraphs.
  std::vector<TLine> paras(1);
  bool prefix = !(format & DT_NOPREFIX);
  paras.back().Text.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (!(format & DT_SINGLELINE) && (c == U'\r' || c == U'\n')) {
      if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      paras.emplace_back();
      continue;
    }
    if (prefix && c == U'&') {
      if (i + 1 < text.size() && text[i + 1] == U'&') {
        paras.back().Text.push_back(U'&');
        ++i;
      } else if (i + 1 < text.size()) {
        if (!(format & DT_HIDEPREFIX)) paras.back().Prefix = static_cast<int>(paras.back().Text.size());
      }
      continue;
    }
    paras.back().Text.push_back(c);
  }
  if (text.empty()) paras.clear();

  std::vector<TLine> lines;
  lines.reserve(paras.size());
  bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  for (auto& p : paras) {
    if (wrap) WrapParagraph(f, p, maxW, tabWidth, (format & DT_EDITCONTROL) != 0, lines);
    else lines.push_back(std::move(p));
  }

  bool calc = format & DT_CALCRECT;
  UINT ellipsis = format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
  if (ellipsis && !calc) {
    for (auto& l : lines) {
      if (LineWidth(f, l, tabWidth) <= maxW) continue;
      if (format & DT_PATH_ELLIPSIS) PathEllipsis(f, l, maxW, tabWidth);
      else EndEllipsis(f, l, maxW, tabWidth, (format & DT_WORD_ELLIPSIS) && !(format & DT_END_ELLIPSIS));
      if (modified && lines.size() == 1) *modified = l.Text;
    }
  }

  int total = static_cast<int>(lines.size()) * lineH;
  if (calc) {
    int widest = 0;
    for (auto& l : lines) widest = std::max(widest, LineWidth(f, l, tabWidth));
    if (lines.empty()) total = 0;
    rect->Right = rect->Left + Round((widest + leftM + rightM) / sx);
    rect->Bottom = rect->Top + Round(total / sy);
    return Round(total / sy);
  }

  int y = box.Top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = box.Top + (box.Height() - lineH) / 2;
    else if (format & DT_BOTTOM) y = box.Bottom - lineH;
  }
  TRunOptions o;
  o.Align = TA_LEFT | TA_TOP;
  o.Clip = (format & DT_NOCLIP) ? nullptr : &box;
  o.Background = dc->S.BkMode == OPAQUE;
  o.PrefixOnly = format & DT_PREFIXONLY;
  auto& b = Buffers();
  for (auto& l : lines) {
    if ((format & DT_EDITCONTROL) && y + lineH > box.Bottom && y > box.Top) break;  // no partial last line
    int w = LineWidth(f, l, tabWidth);
    int x = box.Left + leftM;
    if (format & DT_CENTER) x = box.Left + leftM + (maxW - w) / 2;
    else if (format & DT_RIGHT) x = box.Right - rightM - w;
    // Tabs become advances of their own.
    ShapeCodePoints(f, l.Text.data(), static_cast<int>(l.Text.size()), b.Line);
    o.Dx = nullptr;
    if (tabWidth > 0 && std::find(l.Text.begin(), l.Text.end(), U'\t') != l.Text.end()) {
      b.Advances.clear();
      double pen = 0;
      for (size_t i = 0; i < l.Text.size(); ++i) {
        const double a = l.Text[i] == U'\t' ? TabStop(pen, tabWidth) - pen : b.Line[i].Advance;
        b.Advances.push_back(a);
        pen += a;
      }
      o.Dx = b.Advances.data();
    }
    o.PrefixIndex = l.Prefix;
    DrawRun(dc, f, b.Line.data(), static_cast<int>(b.Line.size()), x, y, o);
    y += lineH;
  }
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
    return Round((y - box.Top) / sy);
  return Round(total / sy);
}

// Into a buffer kept between calls: every cell a grid paints comes here.
const std::vector<char32_t>& FromAnsi(const char* s, int len) {
  if (len < 0) len = s ? static_cast<int>(std::strlen(s)) : 0;
  std::vector<char32_t>& t = Buffers().Source;
  t.resize(size_t(std::max(0, len)));
  for (int i = 0; i < len; ++i) t[size_t(i)] = AnsiCharToUnicode(static_cast<unsigned char>(s[i]));
  return t;
}

std::vector<char32_t> FromWide(const char16_t* s, int len) {
  if (len < 0) {
    len = 0;
    if (s) while (s[len]) ++len;
  }
  std::vector<char32_t> t;
  DecodeWide(s, len, t);
  return t;
}

}  // namespace

int DrawTextExA(HDC dc, const char* s, int len, TRect* r, UINT format, DRAWTEXTPARAMS* p) {
  if (!s && len) return 0;
  return DrawTextCore(dc, FromAnsi(s, len), r, format, p, nullptr);
}

int DrawTextExA(HDC dc, char* s, int len, TRect* r, UINT format, DRAWTEXTPARAMS* p) {
  if (!s && len) return 0;
  std::vector<char32_t> mod;
  if (len < 0) len = s ? static_cast<int>(std::strlen(s)) : 0;
  int h = DrawTextCore(dc, FromAnsi(s, len), r, format, p, (format & DT_MODIFYSTRING) ? &mod : nullptr);
  if (!mod.empty()) {
    // The platform's contract: the buffer holds len + 4 characters.
    size_t n = std::min(mod.size(), static_cast<size_t>(len) + 4);
    for (size_t i = 0; i < n; ++i) {
      int b = UnicodeToAnsiChar(mod[i]);
      s[i] = static_cast<char>(b < 0 ? '?' : b);
    }
    if (n < static_cast<size_t>(len) + 4) s[n] = 0;
  }
  return h;
}

int DrawTextExW(HDC dc, const char16_t* s, int len, TRect* r, UINT format, DRAWTEXTPARAMS* p) {
  if (!s && len) return 0;
  return DrawTextCore(dc, FromWide(s, len), r, format, p, nullptr);
}

int DrawTextA(HDC dc, const char* s, int len, TRect* r, UINT format) {
  return DrawTextExA(dc, s, len, r, format, nullptr);
}

int DrawTextW(HDC dc, const char16_t* s, int len, TRect* r, UINT format) {
  return DrawTextExW(dc, s, len, r, format, nullptr);
}

}  // namespace host
