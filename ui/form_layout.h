#pragma once
// Form template 101: every control of the conversion form with its id, kind, text,
// position and size in dialog units of the form's 8-point Arial font, in creation order
// (which is also the tab order and gives each up-down control its buddy).

#include <array>
#include <vector>

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include "form/conversion_form.h"
#include "ui/dialog_units.h"

namespace form_layout {

using velmora::FormField;
constexpr int IdOf(FormField field) { return static_cast<int>(field); }

constexpr int kOriginalTleId = IdOf(FormField::OriginalTle);      // 1000
constexpr int kRealTimeDeltaId = IdOf(FormField::RealTimeDelta);  // 1001
constexpr int kConvertButtonId = 1002;
constexpr int kModifiedTleId = IdOf(FormField::ModifiedTle);      // 1003
constexpr int kMinutesId = IdOf(FormField::Minutes);              // 1006
constexpr int kMinutesSpinId = 1007;
constexpr int kHoursId = IdOf(FormField::Hours);                  // 1008
constexpr int kHoursSpinId = 1009;
constexpr int kSecondsId = IdOf(FormField::Seconds);              // 1010
constexpr int kSecondsSpinId = 1011;
constexpr int kOriginalEpochId = IdOf(FormField::OriginalEpoch);  // 1012
constexpr int kModifiedEpochId = IdOf(FormField::ModifiedEpoch);  // 1013
constexpr int kRealTimeButtonId = 1014;
constexpr int kUserDeltaId = IdOf(FormField::UserDelta);          // 1015
constexpr int kNoId = wxID_ANY;

enum class Kind {
    LoadedTextEdit,    // multi-line, scrolls both ways, Enter starts a new line, not a tab stop
    AdjustedTextEdit,  // multi-line, scrolls sideways, Enter does nothing
    LineEdit,          // one line, scrolls sideways
    UpDown,            // arrows against the right edge of the control created just before
    Button,
    Label,             // left-aligned
    GroupBox,
};

struct Item {
    int id;
    Kind kind;
    const char* text;
    int x, y, width, height;  // dialog units
};

constexpr int kFormWidthDlu = 360;
constexpr int kFormHeightDlu = 157;
constexpr char kDeltaLabel[] = "Delta Time (fractional days)";

constexpr std::array<Item, 26> kTemplate101 = {{
    {kOriginalTleId, Kind::LoadedTextEdit, "", 9, 9, 270, 30},
    {kNoId, Kind::Label, "Minutes", 66, 120, 26, 8},
    {kConvertButtonId, Kind::Button, "Time Adjust Using User Inputs", 102, 102, 114, 19},
    {kModifiedTleId, Kind::AdjustedTextEdit, "", 9, 56, 271, 29},
    {kMinutesId, Kind::LineEdit, "", 12, 120, 48, 14},
    {kMinutesSpinId, Kind::UpDown, "", 60, 120, 11, 14},
    {kNoId, Kind::GroupBox, "Time Change (or Launch Delay)", 6, 90, 354, 66},
    {kHoursId, Kind::LineEdit, "", 12, 102, 48, 14},
    {kHoursSpinId, Kind::UpDown, "", 60, 102, 11, 14},
    {kSecondsId, Kind::LineEdit, "", 12, 138, 48, 14},
    {kSecondsSpinId, Kind::UpDown, "", 60, 138, 11, 14},
    {kNoId, Kind::Label, "Hours", 66, 102, 20, 8},
    {kNoId, Kind::Label, "Seconds", 66, 138, 28, 8},
    {kNoId, Kind::GroupBox, "Original Launch TLE", 6, 0, 276, 43},
    {kNoId, Kind::GroupBox, "Time Modified Launch TLE", 5, 46, 277, 42},
    {kOriginalEpochId, Kind::LineEdit, "", 293, 16, 59, 14},
    {kNoId, Kind::GroupBox, "Original Epoch", 287, 5, 72, 29},
    {kNoId, Kind::GroupBox, "Modified Epoch", 288, 51, 71, 30},
    {kModifiedEpochId, Kind::LineEdit, "", 293, 62, 59, 14},
    {kRealTimeButtonId, Kind::Button, "Time Adjust Using Real-Time", 234, 102, 114, 18},
    {kRealTimeDeltaId, Kind::LineEdit, "", 260, 136, 60, 12},
    {kUserDeltaId, Kind::LineEdit, "", 126, 136, 60, 12},
    {kNoId, Kind::Label, kDeltaLabel, 246, 126, 89, 8},
    {kNoId, Kind::GroupBox, "", 96, 96, 126, 54},
    {kNoId, Kind::GroupBox, "", 228, 96, 126, 54},
    {kNoId, Kind::Label, kDeltaLabel, 114, 126, 89, 8},
}};

// The 8-point Arial of the form.
wxFont FormFont();

// The form's dialog units, with the scale the form is drawn at: larger than the template
// when a control of this platform needs more room than its dialog units give (a text
// field here is taller than 14 units of an 8-point font).
struct Metrics : velmora::ui::DialogUnits {
    wxSize FormSize() const;
};

// Dialog-unit base of the window's current font.
Metrics MeasureFont(const wxWindow& window);

// Creates the controls of the template in order as children of `form` (whose font must
// already be the form font), sizes and places them, and returns the metrics used.
// `created` receives the windows in template order.
Metrics CreateTemplateControls(wxWindow* form, std::vector<wxWindow*>& created);

}  // namespace form_layout
