// The window's notice line: a line of text under the map (wrapped onto a
// second where it is long) that says what a command the user gave could not
// do, in place of a message box that would stop the work. Hidden while there
// is nothing to say.
//
// Each notice is about one topic. A command that succeeds clears the notice
// of its own topic (a picture saved clears a picture that was not); an import
// that succeeds clears any notice, since the window then shows one
// measurement throughout.
#pragma once

#include <wx/gdicmn.h>

#include <string>

class wxStaticText;
class wxWindow;

namespace ostrel {

enum class NoticeTopic { Import, Picture, Export, Report, Edit };

class NoticeLine {
public:
    // Makes the line as child `id` of `parent` in `rect` (pixels, the
    // parent's client coordinates), hidden, after the parent's other
    // children in the tab order (it takes no focus).
    void Create(wxWindow* parent, int id, const wxRect& rect);

    // Shows `text` (UTF-8) in place of what the line said. Cut with an
    // ellipsis where it is longer than the lines the rectangle holds; the
    // whole text is the line's tooltip.
    void Show(NoticeTopic topic, const std::string& text);

    // Hides the notice when it is about `topic`.
    void ClearAbout(NoticeTopic topic);

    // Hides any notice.
    void Clear();

    // What the line says now, "" when hidden.
    const std::string& Text() const { return m_text; }

private:
    wxStaticText* m_line = nullptr;
    std::string m_text;
    NoticeTopic m_topic = NoticeTopic::Import;
};

}  // namespace ostrel
