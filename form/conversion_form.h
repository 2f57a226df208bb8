#pragma once
// What the core needs of "the form": moving values between the controls and the
// state, colouring a field, and talking to the user. The desktop view implements
// it with real controls, the command-line tool with nothing, the tests with a recorder.

#include <optional>
#include <string>

#include "form/colors.h"

namespace velmora {

// The colour fields of the form; the values are the control ids of the form.
enum class FormField : int {
    OriginalTle = 1000,
    RealTimeDelta = 1001,
    ModifiedTle = 1003,
    Minutes = 1006,
    Hours = 1008,
    Seconds = 1010,
    OriginalEpoch = 1012,
    ModifiedEpoch = 1013,
    UserDelta = 1015,
};

// A file dialog as the core asks for it. The filter uses the "Name|pattern|...||" notation.
struct FileDialogRequest {
    std::string filter;
    std::string defaultExtension;  // with its dot, e.g. ".tce"
    bool askBeforeReplacing = false;
};

class ConversionForm {
public:
    virtual ~ConversionForm() = default;

    // Copies every control into the state; false when an integer field held no number
    // (the form has then told the user and stopped the exchange at that field).
    virtual bool Pull() = 0;
    // Copies the state into every control.
    virtual void Push() = 0;
    virtual void SetBackgroundColor(FormField field, ColorValue color) = 0;
    virtual void SetForegroundColor(FormField field, ColorValue color) = 0;
    // An error the user has to see (a failed save, an unreadable file).
    virtual void ShowError(const std::string& message) = 0;
    // A path chosen by the user, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> AskPathToOpen(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> AskPathToSave(const FileDialogRequest& request) = 0;
};

// The form of a program without a window: exchanges, colours and errors do nothing,
// dialogs are always cancelled.
class SilentForm : public ConversionForm {
public:
    bool Pull() override { return true; }
    void Push() override {}
    void SetBackgroundColor(FormField, ColorValue) override {}
    void SetForegroundColor(FormField, ColorValue) override {}
    void ShowError(const std::string&) override {}
    std::optional<std::string> AskPathToOpen(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> AskPathToSave(const FileDialogRequest&) override { return std::nullopt; }
};

}  // namespace velmora
