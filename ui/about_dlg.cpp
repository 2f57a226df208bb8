#include "ui/about_dlg.h"

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "resources/about_box.h"
#include "ui/app_icon.h"
#include "ui/app_ids.h"

namespace {

using velmora::resources::AboutControl;
using velmora::resources::AboutControlKind;

// The template's font is an 8-point sans serif; the dialog units below are measured in it.
wxFont MakeDialogFont() {
    return wxFont(wxFontInfo(velmora::resources::kAboutFontPoints).Family(wxFONTFAMILY_SWISS));
}

}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, velmora::ui::kAboutDialogNumber, velmora::resources::kAboutCaption, wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    SetFont(MakeDialogFont());
    // Template order is also the keyboard order. Group boxes are siblings of their
    // labels, created first so they stay underneath.
    for (const AboutControl& control : velmora::resources::kAboutControls) {
        const wxPoint at = ConvertDialogToPixels(wxPoint(control.x, control.y));
        const wxSize size = ConvertDialogToPixels(wxSize(control.width, control.height));
        switch (control.kind) {
            case AboutControlKind::Icon:
                new wxStaticBitmap(this, wxID_ANY, velmora::ui::MakeAppIcon(), at);
                break;
            case AboutControlKind::OkButton: {
                auto* ok = new wxButton(this, wxID_OK, control.text, at, size);
                ok->SetDefault();
                break;
            }
            case AboutControlKind::GroupBox:
                new wxStaticBox(this, wxID_ANY, control.text, at, size);
                break;
            case AboutControlKind::Label:
                // Labels keep their own width: a wider GTK font must not cut a text off.
                new wxStaticText(this, wxID_ANY, control.text, at);
                break;
        }
    }
    SetClientSize(ConvertDialogToPixels(wxSize(velmora::resources::kAboutWidth, velmora::resources::kAboutHeight)));
    // Escape and the close box end the box as "cancel", OK and Enter as "OK".
    SetEscapeId(wxID_CANCEL);
    Bind(wxEVT_BUTTON, &CAboutDlg::OnOK, this, wxID_OK);
    CentreOnParent();
}

void CAboutDlg::OnOK(wxCommandEvent&) {
    TransferDataFromWindow();
    EndModal(wxID_OK);
}
