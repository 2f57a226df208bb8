#include "ui/notice_line.h"

#include <wx/frame.h>
#include <wx/stattext.h>

#include <algorithm>

CNoticeLine::CNoticeLine(wxWindow* frame) : wxStatusBar(frame, wxID_ANY, wxSTB_SIZEGRIP | wxFULL_REPAINT_ON_RESIZE) {
    SetFieldsCount(1);
    // The text is a child of the bar so it can take several lines; the bar itself draws
    // none.
    m_oneLineHeight = GetSize().y;
    m_text = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        FitText();
    });
}

void CNoticeLine::DoUpdateStatusText(int) { FitText(); }

void CNoticeLine::FitText() {
    // Windows' bar sizes itself, and may update its text, before the text window exists.
    if (!m_text) return;
    wxRect field;
    if (!GetFieldRect(0, field)) return;
    const int width = std::max(field.width - 2 * GetBorderX(), 1);
    // Wrapping writes the breaks into the label: it starts again from the text each time.
    m_text->SetLabel(GetStatusText(0));
    m_text->Wrap(width);
    m_text->InvalidateBestSize();
    const int textHeight = m_text->GetBestSize().y;
    // One text line keeps the bar's own height; more make it taller by their own, and the
    // frame gives it the room.
    const int height = std::max(m_oneLineHeight, textHeight + m_oneLineHeight - GetCharHeight());
    m_text->SetSize(field.x + GetBorderX(), (height - textHeight) / 2, width, textHeight);
    if (height != GetSize().y) {
        SetMinSize(wxSize(-1, height));
        SetSize(wxSize(GetSize().x, height));
        if (auto* frame = dynamic_cast<wxFrame*>(GetParent())) frame->SendSizeEvent();
    }
}
