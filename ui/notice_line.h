#pragma once
// The main window's status line for the form's notices. A notice is a sentence or two
// that a user must read whole: the line wraps its text at word boundaries and grows by
// as many text lines as it needs, instead of cutting it off with an ellipsis.

#include <wx/statusbr.h>

class wxStaticText;

class CNoticeLine : public wxStatusBar {
public:
    explicit CNoticeLine(wxWindow* frame);

    // The window that shows the text, wrapped to the line's width.
    const wxStaticText& GetTextWindow() const { return *m_text; }

protected:
    void DoUpdateStatusText(int field) override;
#ifdef __WXGTK__
    // The bar's own one-line drawing of the text, which the text window replaces.
    void DrawFieldText(wxDC&, const wxRect&, int, int) override {}
#endif

private:
    // Wraps the text to the present width and makes the line as high as the text.
    void FitText();

    wxStaticText* m_text = nullptr;
    int m_oneLineHeight = 0;
};
