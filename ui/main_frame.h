#pragma once
// The main window: menu bar, the clock bar along the top, the conversion form as its
// only view and a status line for the form's notices.

#include <wx/frame.h>

#include "ui/clock_tool_bar.h"

class CQuenDoc;
class CQuenView;

class CMainFrame : public wxFrame {
public:
    // Every file and clock reading of the window goes through `system`, which must
    // outlive it.
    CMainFrame(CQuenDoc& document, velmora::System& system);
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Creates the window, the form, the clock bar, the menu and the keys; false when a
    // part could not be made (the caller then destroys the frame).
    bool Create();

    CQuenView* GetActiveView() const { return m_view; }
    CQuenDoc& GetDocument() const { return m_document; }
    CClockToolBar& GetClockBar() { return m_wndToolBar; }

protected:
    // Menu and key commands go to the form, then the document, then this window, then
    // the application: the form's own Open and Save win over anything else.
    bool TryBefore(wxEvent& event) override;

private:
    // Keeps the window's size and minimum size within the work area of its display.
    void KeepWithinDisplay();

    CQuenDoc& m_document;
    velmora::System& m_system;
    CClockToolBar m_wndToolBar;
    CQuenView* m_view = nullptr;
    wxSize m_minimumSize;
};
