#include "page_text.hpp"

namespace ostrel {
namespace {

// Fontconfig resolves the generic family per script: a Latin face for the
// figures, the installed CJK face (WenQuanYi Zen Hei, AR PL) for the Chinese.
constexpr const char* kFamily = "Sans";

}  // namespace

std::string AsValidUtf8(const std::string& text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

PageText::PageText(cairo_t* cr) : m_cr(cr) {
    m_context = pango_cairo_create_context(cr);
    pango_cairo_context_set_resolution(m_context, 72.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(m_context, options);
    cairo_font_options_destroy(options);
    pango_context_set_language(m_context, pango_language_from_string("zh-cn"));
    m_layout = pango_layout_new(m_context);
    m_font = pango_font_description_new();
    pango_font_description_set_family(m_font, kFamily);
}

PageText::~PageText() {
    pango_font_description_free(m_font);
    g_object_unref(m_layout);
    g_object_unref(m_context);
}

void PageText::Prepare(const std::string& text, const TextStyle& style) {
    pango_font_description_set_absolute_size(m_font, style.size * PANGO_SCALE);
    pango_font_description_set_weight(m_font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(m_layout, m_font);
    const std::string valid = AsValidUtf8(text);
    pango_layout_set_text(m_layout, valid.c_str(), static_cast<int>(valid.size()));
}

double PageText::Draw(const std::string& text, double x, double y, double width, TextAlign align,
                      const TextStyle& style) {
    Prepare(text, style);
    pango_layout_set_width(m_layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_ellipsize(m_layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(m_layout, align == TextAlign::Left     ? PANGO_ALIGN_LEFT
                                        : align == TextAlign::Centre ? PANGO_ALIGN_CENTER
                                                                     : PANGO_ALIGN_RIGHT);
    PangoRectangle logical;
    pango_layout_get_extents(m_layout, nullptr, &logical);
    cairo_save(m_cr);
    cairo_set_source_rgb(m_cr, style.red, style.green, style.blue);
    cairo_move_to(m_cr, x, y);
    pango_cairo_show_layout(m_cr, m_layout);
    cairo_restore(m_cr);
    pango_layout_set_width(m_layout, -1);
    pango_layout_set_ellipsize(m_layout, PANGO_ELLIPSIZE_NONE);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

void PageText::Measure(const std::string& text, const TextStyle& style, double& width, double& height) {
    Prepare(text, style);
    PangoRectangle logical;
    pango_layout_get_extents(m_layout, nullptr, &logical);
    width = static_cast<double>(logical.width) / PANGO_SCALE;
    height = static_cast<double>(logical.height) / PANGO_SCALE;
}

}  // namespace ostrel
