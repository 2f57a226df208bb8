#pragma once
// The conversion form: the one view of the main window. It owns the conversion state
// and the controls of template 101, hands the core a form adapter over both, and runs
// the form's commands: the two conversion buttons, Open, Save, Save As and drops.

#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include "files/system.h"
#include "form/conversion_state.h"
#include "ui/form_adapter.h"
#include "ui/form_dialogs.h"
#include "ui/form_layout.h"

class CColorEdit;
class CUpDownControl;
class CUpDownEvent;
class wxCommandEvent;

// A scrolled panel: a main window made smaller than the form shows scroll bars.
class CQuenView : public wxScrolled<wxPanel> {
public:
    // Files are read and written through `system`, which must outlive the view.
    CQuenView(wxWindow* parent, velmora::System& system);
    ~CQuenView() override;

    // Push, lay the main window out again, shrink it to the form (never move it), set the
    // spin ranges and grey both delta fields. Runs at start and at every New.
    void OnInitialUpdate();

    // Spin notifications: each arrives before its control steps.
    void OnHoursSpin(CUpDownEvent& event);
    void OnMinutesSpin(CUpDownEvent& event);
    void OnSecondsSpin(CUpDownEvent& event);

    // Files dropped onto the form or any of its fields, loaded one after another.
    void OnDropFiles(const std::vector<std::string>& paths);

    // The message boxes and file dialogs; the tests put their own in.
    void SetDialogs(std::unique_ptr<CFormDialogs> dialogs) { m_form.SetDialogs(std::move(dialogs)); }

    // The size of the form in pixels: the template at this platform's scale.
    wxSize GetFormSize() const { return m_metrics.FormSize(); }
    const form_layout::Metrics& GetMetrics() const { return m_metrics; }

    // The state behind the form and the form as the core sees it (tests drive both).
    velmora::ConversionState& GetState() { return m_state; }
    const velmora::ConversionState& GetState() const { return m_state; }
    CFormAdapter& GetForm() { return m_form; }
    CColorEdit* GetEdit(velmora::FormField field) const { return m_controls.Edit(field); }
    // The spin control whose buddy is `field` (hours, minutes or seconds).
    CUpDownControl* GetSpin(velmora::FormField field) const;
    // Where the keyboard focus starts: the first tab stop of the form.
    wxWindow* GetFirstTabStop() const;
    // What the main window's status line says about the loaded set and its result.
    const wxString& GetNotice() const { return m_strNotice; }

protected:
    // The form at its top scrolls down to no focus given to its first tab stop: the
    // window gives it that focus as it shows, and would hide the top of the form.
    bool ShouldScrollToChildOnFocus(wxWindow* child) override;

private:
    void SpinPulled(CUpDownEvent& event, CColorEdit* buddy);
    // Runs an operation of the core; an element set too short for its layout is reported
    // and the program goes on.
    template <typename Operation>
    void RunReported(Operation operation);
    // Puts the notices of the state into the status line of the window, if it has one.
    void ShowNotices();

    void OnConvertButton(wxCommandEvent& event);
    void OnRealTimeButton(wxCommandEvent& event);
    void OnFileOpen(wxCommandEvent& event);
    void OnFileSave(wxCommandEvent& event);
    void OnAdjustedKey(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKeyInForm(wxKeyEvent& event);
    wxWindow* GetLastTabStop() const;
    void PlaceControlsAtScrollPosition();

    velmora::System& m_system;
    form_layout::Metrics m_metrics;
    velmora::ConversionState m_state;
    CFormControls m_controls;
    CFormAdapter m_form;
    // Where the loaded element-set field sits in the unscrolled form.
    wxPoint m_ptFormAnchor;
    wxString m_strNotice;
};
