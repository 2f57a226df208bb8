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
                // Sized to the text in the dialog's font: a wider font must not cut a text
                // off, and GTK would measure a new label in its default font.
                new wxStaticText(this, wxID_ANY, control.text, at, GetTextExtent(control.text));
                break;
        }
    }
    SetClientSize(ConvertDialogToPixels(wxSize(velmora::resources::kAboutWidth, velmora::resources::kAboutHeight)));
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
