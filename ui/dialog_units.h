#pragma once
// Dialog units: the coordinates the form and the About box are laid out in. A
// horizontal unit is a quarter of the font's average character width, a vertical unit
// an eighth of its character height, both measured on the font the window really draws
// with, so a machine with other fonts gets a layout of the same proportions.

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

namespace velmora::ui {

// The 8-point Arial the layouts were drawn for; fontconfig resolves it to Liberation
// Sans, which has Arial's metrics and is installed with the program's dependencies.
wxFont LayoutFont();

struct DialogUnits {
    int averageCharWidth = 0;
    int charHeight = 0;
    // Everything is drawn this many times larger than the units give when a control of
    // this platform, or a text in the font found here, needs more room: the arrangement
    // stays and nothing is clipped.
    double scale = 1.0;

    wxRect ToPixels(int x, int y, int width, int height) const;
};

// Dialog units of the window's current font, at scale 1.
DialogUnits MeasureDialogUnits(const wxWindow& window);

// The scale at which `needed` pixels fit into the room that `units` (at scale 1) give a
// control of `width` by `height` dialog units: the larger of the two ratios, at least 1.
double ScaleToFit(const DialogUnits& units, int width, int height, const wxSize& needed);

}  // namespace velmora::ui
