// Text on a report page through Pango, in points: one Pango context for the
// page at 72 units to the inch, Chinese as its language so that fontconfig
// picks the CJK face, and metrics unhinted as printing wants them.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

namespace ostrel {

struct TextStyle {
    double size = 9.0;  // points
    bool bold = false;
    double red = 0.0, green = 0.0, blue = 0.0;
};

enum class TextAlign { Left, Centre, Right };

// `text` with every byte sequence that is not UTF-8 (a file name copied from
// a card in another encoding) replaced by U+FFFD, as Pango and the PDF's
// outline take nothing else.
std::string AsValidUtf8(const std::string& text);

class PageText {
public:
    explicit PageText(cairo_t* cr);
    ~PageText();
    PageText(const PageText&) = delete;
    PageText& operator=(const PageText&) = delete;

    // Draws one line with its top at `y` in a box `width` wide from `x`,
    // cut with an ellipsis when it is wider. Gives the width it took.
    double Draw(const std::string& text, double x, double y, double width, TextAlign align, const TextStyle& style);

    // Width and height of one line, unconstrained.
    void Measure(const std::string& text, const TextStyle& style, double& width, double& height);

private:
    void Prepare(const std::string& text, const TextStyle& style);

    cairo_t* m_cr;
    PangoContext* m_context;
    PangoLayout* m_layout;
    PangoFontDescription* m_font;
};

}  // namespace ostrel
