// The desktop program exactly as it starts, with the first-paint probe watching.
#include "tools/first_paint_probe.h"
#include "ui/quen_app.h"

class CProbeApp : public CQuenApp {
public:
    int FilterEvent(wxEvent& event) override {
        m_probe.Watch(event);
        return CQuenApp::FilterEvent(event);
    }

private:
    velmora::tools::FirstPaintProbe m_probe;
};

wxIMPLEMENT_APP(CProbeApp);
