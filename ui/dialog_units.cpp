#include "ui/dialog_units.h"

#include <algorithm>
#include <cmath>

#include <wx/dcclient.h>

namespace velmora::ui {
namespace {

constexpr int kLayoutFontPoints = 8;
constexpr char kLayoutFontFace[] = "Arial";
constexpr double kHorizontalUnitsPerChar = 4.0;
constexpr double kVerticalUnitsPerChar = 8.0;
// The average width is taken over the 52 letters, as dialog units are defined.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAlphabetHalfLength = 26;

}  // namespace

wxFont LayoutFont() { return wxFont(wxFontInfo(kLayoutFontPoints).FaceName(kLayoutFontFace)); }

wxRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
    const double unitX = averageCharWidth / kHorizontalUnitsPerChar * scale;
    const double unitY = charHeight / kVerticalUnitsPerChar * scale;
    // Both edges are rounded on their own so that controls that touch in dialog units touch in pixels.
    const int left = static_cast<int>(std::lround(x * unitX));
    const int top = static_cast<int>(std::lround(y * unitY));
    const int right = static_cast<int>(std::lround((x + width) * unitX));
    const int bottom = static_cast<int>(std::lround((y + height) * unitY));
    return wxRect(left, top, right - left, bottom - top);
}

DialogUnits MeasureDialogUnits(const wxWindow& window) {
    wxClientDC dc(const_cast<wxWindow*>(&window));
    dc.SetFont(window.GetFont());
    const wxSize extent = dc.GetTextExtent(kAlphabet);
    DialogUnits units;
    // Rounded as the original platform rounds it: (width / 26 + 1) / 2.
    units.averageCharWidth = (extent.x / kAlphabetHalfLength + 1) / 2;
    units.charHeight = dc.GetCharHeight();
    return units;
}

double ScaleToFit(const DialogUnits& units, int width, int height, const wxSize& needed) {
    DialogUnits unscaled = units;
    unscaled.scale = 1.0;
    const wxRect room = unscaled.ToPixels(0, 0, width, height);
    const double wider = static_cast<double>(needed.x) / room.width;
    const double taller = static_cast<double>(needed.y) / room.height;
    return std::max({1.0, wider, taller});
}

}  // namespace velmora::ui
