#include "ui/about_dlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "resources/about_box.h"
#include "ui/app_icon.h"
#include "ui/app_ids.h"
#include "ui/dialog_units.h"

namespace {

using velmora::resources::AboutControl;
using velmora::resources::AboutControlKind;
using velmora::ui::DialogUnits;

// The box's dialog units in the font it draws with, scaled up when a text in that font is
// wider than the room its template gives it (a machine without Liberation Sans resolves
// Arial to a wider face): every text then shows whole and the arrangement stays.
DialogUnits UnitsShowingEveryText(const wxWindow& box) {
    DialogUnits units = velmora::ui::MeasureDialogUnits(box);
    double scale = 1.0;
    for (const AboutControl& control : velmora::resources::kAboutControls) {
        if (control.kind != AboutControlKind::Label) continue;
        const wxSize needed = box.GetTextExtent(wxString::FromUTF8(control.text));
        scale = std::max(scale, velmora::ui::ScaleToFit(units, control.width, control.height, needed));
    }
    units.scale = scale;
    return units;
}

}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, velmora::ui::kAboutDialogNumber, velmora::resources::kAboutCaption, wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    SetFont(velmora::ui::LayoutFont());
    const DialogUnits units = UnitsShowingEveryText(*this);
    // Template order is also the keyboard order. Group boxes are siblings of their
    // labels, created first so they stay underneath.
    for (const AboutControl& control : velmora::resources::kAboutControls) {
        const wxRect place = units.ToPixels(control.x, control.y, control.width, control.height);
        const wxString text = wxString::FromUTF8(control.text);
        switch (control.kind) {
            case AboutControlKind::Icon:
                new wxStaticBitmap(this, wxID_ANY, velmora::ui::MakeAppIcon(), place.GetPosition());
                break;
            case AboutControlKind::OkButton: {
                auto* ok = new wxButton(this, wxID_OK, text, place.GetPosition(), place.GetSize());
                ok->SetDefault();
                break;
            }
            case AboutControlKind::GroupBox:
                new wxStaticBox(this, wxID_ANY, text, place.GetPosition(), place.GetSize());
                break;
            case AboutControlKind::Label:
                // Sized to the text in the box's font (GTK would measure a new label in
                // its default font); the scale above leaves room for it.
                new wxStaticText(this, wxID_ANY, text, place.GetPosition(), GetTextExtent(text));
                break;
        }
    }
    SetClientSize(units.ToPixels(0, 0, velmora::resources::kAboutWidth, velmora::resources::kAboutHeight).GetSize());
    // OK and Enter end the box as "OK"; Escape and the close box as "cancel". wx would
    // turn Escape into a click on OK when there is no Cancel button, so it is caught here.
    Bind(wxEVT_BUTTON, &CAboutDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_CHAR_HOOK, &CAboutDlg::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CAboutDlg::OnClose, this);
    CentreOnParent();
}

void CAboutDlg::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && IsModal()) {
        EndModal(wxID_CANCEL);
        return;
    }
    event.Skip();
}

void CAboutDlg::OnClose(wxCloseEvent& event) {
    if (IsModal()) {
        EndModal(wxID_CANCEL);
        return;
    }
    event.Skip();
}

void CAboutDlg::OnOK(wxCommandEvent&) {
    TransferDataFromWindow();
    EndModal(wxID_OK);
}
