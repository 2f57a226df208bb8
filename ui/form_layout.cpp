#include "ui/form_layout.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ui/color_edit.h"
#include "ui/up_down_control.h"

namespace form_layout {
namespace {

// Dialog units: four to the average character width, eight to the character height.
constexpr double kHorizontalUnitsPerChar = 4.0;
constexpr double kVerticalUnitsPerChar = 8.0;
// The average width is taken over the 52 letters, as dialog units are defined.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAlphabetHalfLength = 26;

long EditStyle(Kind kind) {
    switch (kind) {
        case Kind::LoadedTextEdit:
            return wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL | wxVSCROLL;
        case Kind::AdjustedTextEdit:
            return wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL;
        default:
            return 0;
    }
}

wxWindow* CreateControl(wxWindow* form, const Item& item) {
    const wxString text = wxString::FromUTF8(item.text);
    switch (item.kind) {
        case Kind::LoadedTextEdit:
        case Kind::AdjustedTextEdit:
        case Kind::LineEdit:
            return new CColorEdit(form, item.id, EditStyle(item.kind));
        case Kind::UpDown:
            return new CUpDownControl(form, item.id, wxDefaultPosition, wxDefaultSize);
        case Kind::Button:
            return new wxButton(form, item.id, text);
        case Kind::Label:
            // Fixed size: the text never changes, and a resize must not move its neighbours.
            return new wxStaticText(form, item.id, text, wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_LEFT | wxST_NO_AUTORESIZE);
        case Kind::GroupBox:
            return new wxStaticBox(form, item.id, text);
    }
    return nullptr;
}

// How much larger than its dialog units the control needs to be to show its text whole.
double NeededScale(const Item& item, wxWindow* window, const Metrics& unscaled) {
    const wxRect room = unscaled.ToPixels(item.x, item.y, item.width, item.height);
    const wxSize best = window->GetBestSize();
    const double wider = static_cast<double>(best.x) / room.width;
    const double taller = static_cast<double>(best.y) / room.height;
    switch (item.kind) {
        case Kind::LineEdit:
            return taller;  // its text scrolls sideways, but a line cut in height is unreadable
        case Kind::Button:
        case Kind::Label:
            return std::max(wider, taller);
        case Kind::GroupBox:
            return wider;  // its title; the frame's height follows its contents
        default:
            return 1.0;  // multi-line fields scroll; arrows draw themselves in any size
    }
}

}  // namespace

wxFont FormFont() { return wxFont(wxFontInfo(kFontPoints).FaceName(kFontFace)); }

wxRect Metrics::ToPixels(int x, int y, int width, int height) const {
    const double unitX = averageCharWidth / kHorizontalUnitsPerChar * scale;
    const double unitY = charHeight / kVerticalUnitsPerChar * scale;
    // Both edges are rounded on their own so that controls that touch in dialog units touch in pixels.
    const int left = static_cast<int>(std::lround(x * unitX));
    const int top = static_cast<int>(std::lround(y * unitY));
    const int right = static_cast<int>(std::lround((x + width) * unitX));
    const int bottom = static_cast<int>(std::lround((y + height) * unitY));
    return wxRect(left, top, right - left, bottom - top);
}

wxSize Metrics::FormSize() const { return ToPixels(0, 0, kFormWidthDlu, kFormHeightDlu).GetSize(); }

Metrics MeasureFont(const wxWindow& window) {
    wxClientDC dc(const_cast<wxWindow*>(&window));
    dc.SetFont(window.GetFont());
    const wxSize extent = dc.GetTextExtent(kAlphabet);
    Metrics metrics;
    // Rounded as the original platform rounds it: (width / 26 + 1) / 2.
    metrics.averageCharWidth = (extent.x / kAlphabetHalfLength + 1) / 2;
    metrics.charHeight = dc.GetCharHeight();
    return metrics;
}

Metrics CreateTemplateControls(wxWindow* form, std::vector<wxWindow*>& created) {
    created.clear();
    for (const Item& item : kTemplate101) created.push_back(CreateControl(form, item));

    Metrics metrics = MeasureFont(*form);
    double scale = 1.0;
    for (std::size_t index = 0; index < kTemplate101.size(); ++index) {
        scale = std::max(scale, NeededScale(kTemplate101[index], created[index], metrics));
    }
    metrics.scale = scale;

    for (std::size_t index = 0; index < kTemplate101.size(); ++index) {
        const Item& item = kTemplate101[index];
        created[index]->SetSize(metrics.ToPixels(item.x, item.y, item.width, item.height));
        if (item.kind != Kind::UpDown) continue;
        // The arrows take their place inside the right edge of their buddy, the control
        // created just before them, and the buddy gives up that width.
        auto* buddy = dynamic_cast<CColorEdit*>(created.at(index - 1));
        auto* arrows = static_cast<CUpDownControl*>(created[index]);
        wxRect field = buddy->GetRect();
        const int arrowsWidth = arrows->GetSize().x;
        field.width -= arrowsWidth;
        buddy->SetSize(field);
        arrows->SetSize(field.GetRight() + 1, field.y, arrowsWidth, field.height);
        arrows->SetBuddy(buddy);
    }
    return metrics;
}

}  // namespace form_layout
