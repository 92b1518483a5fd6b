// Pango as the peer of our trimmed text: the one line it lays out for a
// text in a width with an ellipsis, its runs handed to the caller.
#pragma once
#include <pango/pangocairo.h>

#include <string>

namespace pangopeer {

// Lays `text` out in `family` at `px` pixels within `width` pixels, cut with
// `mode`, and calls visit(run) for each glyph run of its first line. Glyph
// positions are whole pixels and metrics hinted, as our text runs have them.
template <class Visit>
bool EllipsizedRuns(const std::string& family, int px, const std::string& text, int width, PangoEllipsizeMode mode,
                    Visit visit) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
  cairo_t* cr = cairo_create(s);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* fd = pango_font_description_new();
  pango_font_description_set_family(fd, family.c_str());
  pango_font_description_set_absolute_size(fd, px * PANGO_SCALE);
  pango_layout_set_font_description(layout, fd);
  pango_context_set_round_glyph_positions(pango_layout_get_context(layout), TRUE);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), fo);
  pango_layout_context_changed(layout);
  pango_layout_set_text(layout, text.data(), int(text.size()));
  pango_layout_set_width(layout, width * PANGO_SCALE);
  pango_layout_set_ellipsize(layout, mode);
  const bool cut = pango_layout_is_ellipsized(layout);
  for (GSList* r = pango_layout_get_line_readonly(layout, 0)->runs; r; r = r->next)
    visit(static_cast<PangoGlyphItem*>(r->data));
  pango_font_description_free(fd);
  cairo_font_options_destroy(fo);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return cut;
}

}  // namespace pangopeer
