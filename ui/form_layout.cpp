#include "ui/form_layout.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ui/color_edit.h"
#include "ui/up_down_control.h"

namespace form_layout {
namespace {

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

wxFont FormFont() { return velmora::ui::LayoutFont(); }

wxSize Metrics::FormSize() const { return ToPixels(0, 0, kFormWidthDlu, kFormHeightDlu).GetSize(); }

Metrics MeasureFont(const wxWindow& window) { return Metrics{velmora::ui::MeasureDialogUnits(window)}; }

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
