// The smallest wx program with a main window: a frame with a panel, nothing else. What
// the toolkit alone costs to start and to keep in memory.
#include <wx/frame.h>
#include <wx/panel.h>

#include "tools/first_paint_probe.h"

class CBareApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare");
        new wxPanel(frame);
        frame->Show();
        return true;
    }
    int FilterEvent(wxEvent& event) override {
        m_probe.Watch(event);
        return wxApp::FilterEvent(event);
    }

private:
    velmora::tools::FirstPaintProbe m_probe;
};

wxIMPLEMENT_APP(CBareApp);
