/*
 * Keeps one notice, its text and topic, and mirrors it in a label that Create makes hidden. Show
 * replaces whatever stood there, while ClearAbout goes on to Clear only for the topic last shown.
 * Until Create has run, only the stored values change.
 */
#include "notice_line.hpp"

#include <gtk/gtk.h>
#include <wx/stattext.h>

#include <algorithm>

namespace ostrel {
namespace {

// The dark red of the map page's own notices.
const wxColour kNoticeColour(0x8a, 0x1f, 0x11);

}  // namespace

void NoticeLine::Create(wxWindow* parent, int id, const wxRect& rect) {
    m_line = new wxStaticText(parent, id, wxEmptyString, rect.GetPosition(), rect.GetSize(),
                              wxALIGN_LEFT | wxST_NO_AUTORESIZE);
    m_line->SetForegroundColour(kNoticeColour);
    // Wrapped at the width, as many lines as the height holds, the last cut
    // with an ellipsis.
    if (GTK_IS_LABEL(m_line->GetHandle())) {
        GtkLabel* label = GTK_LABEL(m_line->GetHandle());
        gtk_label_set_line_wrap(label, TRUE);
        gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
        // A 40-pixel rectangle with 18-pixel characters gives 2 lines; the two max calls prevent a
        // zero divisor and a count below one.
        gtk_label_set_lines(label, std::max(1, rect.height / std::max(1, parent->GetCharHeight())));
        gtk_label_set_ellipsize(label, PANGO_ELLIPSIZE_END);
        gtk_label_set_yalign(label, 0.0f);
    }
    m_line->Hide();
}

void NoticeLine::Show(NoticeTopic topic, const std::string& text) {
    if (text.empty()) {
        ClearAbout(topic);
        return;
    }
    m_topic = topic;
    m_text = text;
    if (!m_line) return;
    const wxString shown = wxString::FromUTF8(text);
    // SetLabelText keeps an '&' in the text literal, where SetLabel would take it for a mnemonic.
    m_line->SetLabelText(shown);
    m_line->SetToolTip(shown);
    m_line->Show();
    m_line->Refresh();
}

void NoticeLine::ClearAbout(NoticeTopic topic) {
    // m_topic outlives Clear, so the text tells whether a notice stands.
    if (!m_text.empty() && m_topic == topic) Clear();
}

void NoticeLine::Clear() {
    m_text.clear();
    if (!m_line) return;
    m_line->Hide();
    m_line->SetLabelText(wxEmptyString);
    m_line->UnsetToolTip();
}

}  // namespace ostrel
