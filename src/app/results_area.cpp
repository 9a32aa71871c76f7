/*
 * Builds the read-only results text and reaches through wxTextCtrl to the GTK widgets beneath it
 * for the details of look and scrolling. MakeResultsArea sets the look once, ShowResults replaces
 * the text, and ResultsExtentOf measures it; the last two work on the text view's vertical
 * adjustment.
 */
#include "results_area.hpp"

#include <gtk/gtk.h>
#include <wx/textctrl.h>

namespace ostrel {
namespace {

GtkTextView* TextViewOf(wxTextCtrl& area) {
    // A multi-line wxTextCtrl's connect widget is its GtkTextView.
    GtkWidget* widget = area.GetConnectWidget();
    // The type check gives null for any other widget, and callers then leave out their GTK step.
    return GTK_IS_TEXT_VIEW(widget) ? GTK_TEXT_VIEW(widget) : nullptr;
}

GtkAdjustment* VerticalAdjustmentOf(wxTextCtrl& area) {
    GtkTextView* view = TextViewOf(area);
    return view ? gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)) : nullptr;
}

}  // namespace

wxTextCtrl* MakeResultsArea(wxWindow* parent, int id, const wxString& text, const wxRect& rect) {
    auto* area = new wxTextCtrl(parent, id, text, rect.GetPosition(), rect.GetSize(),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_BESTWRAP | wxBORDER_NONE);
    area->SetBackgroundColour(parent->GetBackgroundColour());
    area->DisableFocusFromKeyboard();
    // A scroll bar that shows where there is more to read, not only while
    // the pointer rests on the text.
    if (GTK_IS_SCROLLED_WINDOW(area->GetHandle())) {
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(area->GetHandle()), FALSE);
    }
    if (GtkTextView* view = TextViewOf(*area)) {
        gtk_text_view_set_cursor_visible(view, FALSE);
        gtk_text_view_set_left_margin(view, 0);
        gtk_text_view_set_right_margin(view, 0);
        gtk_text_view_set_top_margin(view, 0);
        gtk_text_view_set_bottom_margin(view, 0);
    }
    return area;
}

void ShowResults(wxTextCtrl& area, const wxString& text) {
    // ChangeValue, unlike SetValue, sends no text-changed event.
    area.ChangeValue(text);
    area.ShowPosition(0);
    if (GtkAdjustment* adjustment = VerticalAdjustmentOf(area)) {
        gtk_adjustment_set_value(adjustment, gtk_adjustment_get_lower(adjustment));
    }
}

ResultsExtent ResultsExtentOf(wxTextCtrl& area) {
    // All three numbers stay 0 when there is no adjustment to read.
    ResultsExtent extent;
    if (GtkAdjustment* adjustment = VerticalAdjustmentOf(area)) {
        extent.visible = static_cast<int>(gtk_adjustment_get_page_size(adjustment));
        // The adjustment's range is the text's full height: with lower 0, upper 140 and a page
        // size of 105, the text can scroll by at most 35 pixels.
        extent.content = static_cast<int>(gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_lower(adjustment));
        extent.scrolled = static_cast<int>(gtk_adjustment_get_value(adjustment) - gtk_adjustment_get_lower(adjustment));
    }
    return extent;
}

}  // namespace ostrel
