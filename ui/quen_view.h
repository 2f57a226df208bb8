#pragma once
// The conversion form: the one view of the main window. It owns the conversion state,
// shows it in the controls of template 101, exchanges it with them (pull and push), and
// runs the form's commands: the two conversion buttons, Open, Save, Save As and drops.

#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include "conversion/conversion_form.h"
#include "conversion/conversion_state.h"
#include "ui/form_dialogs.h"
#include "ui/form_layout.h"

class CColorEdit;
class CUpDownControl;
class CUpDownEvent;
class wxCommandEvent;

// A scrolled panel: a main window made smaller than the form shows scroll bars.
class CQuenView : public wxScrolled<wxPanel>, public velmora::ConversionState, public velmora::ConversionForm {
public:
    explicit CQuenView(wxWindow* parent);
    ~CQuenView() override;

    // Push, lay the main window out again, shrink it to the form (never move it), set the
    // spin ranges and grey both delta fields. Runs at start and at every New.
    void OnInitialUpdate();

    // velmora::ConversionForm
    bool Pull() override;
    void Push() override;
    void SetBackgroundColor(velmora::FormField field, velmora::ColorValue color) override;
    void SetForegroundColor(velmora::FormField field, velmora::ColorValue color) override;
    void ShowError(const std::string& message) override;
    std::optional<std::string> AskPathToOpen(const velmora::FileDialogRequest& request) override;
    std::optional<std::string> AskPathToSave(const velmora::FileDialogRequest& request) override;

    // Spin notifications: each arrives before its control steps.
    void OnHoursSpin(CUpDownEvent& event);
    void OnMinutesSpin(CUpDownEvent& event);
    void OnSecondsSpin(CUpDownEvent& event);

    // Files dropped onto the form or any of its fields, loaded one after another.
    void OnDropFiles(const std::vector<std::string>& paths);

    // The message boxes and file dialogs; the tests put their own in.
    void SetDialogs(std::unique_ptr<CFormDialogs> dialogs);

    // The size of the form in pixels: the template at this platform's scale.
    wxSize GetFormSize() const { return m_metrics.FormSize(); }
    const form_layout::Metrics& GetMetrics() const { return m_metrics; }

    CColorEdit* GetEdit(velmora::FormField field) const;

    // Companions of the controls, created with the form and owned by it as its children.
    CUpDownControl* m_spinMinutes = nullptr;
    CUpDownControl* m_spinHours = nullptr;
    CUpDownControl* m_spinSeconds = nullptr;
    CColorEdit* m_editOriginalTle = nullptr;
    CColorEdit* m_editModifiedTle = nullptr;
    CColorEdit* m_editOriginalEpoch = nullptr;
    CColorEdit* m_editModifiedEpoch = nullptr;
    CColorEdit* m_editHours = nullptr;
    CColorEdit* m_editMinutes = nullptr;
    CColorEdit* m_editSeconds = nullptr;
    CColorEdit* m_editRealTimeDelta = nullptr;
    CColorEdit* m_editUserDelta = nullptr;

private:
    bool Exchange(bool pull);
    void ExchangeText(bool pull, CColorEdit* edit, std::string& value);
    bool ExchangeInteger(bool pull, CColorEdit* edit, std::int32_t& value);
    void SpinPulled(CUpDownEvent& event, CColorEdit* buddy);
    // Runs an operation of the core; an element set too short for its layout is reported
    // and the program goes on.
    template <typename Operation>
    void RunReported(Operation operation);

    void OnConvertButton(wxCommandEvent& event);
    void OnRealTimeButton(wxCommandEvent& event);
    void OnFileOpen(wxCommandEvent& event);
    void OnFileSave(wxCommandEvent& event);
    void OnAdjustedKey(wxKeyEvent& event);

    form_layout::Metrics m_metrics;
    std::unique_ptr<CFormDialogs> m_dialogs;
    bool m_bExchanging = false;  // notifications that arrive meanwhile are ignored
};
