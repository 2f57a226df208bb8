#include "form/tle_loading.h"

#include <algorithm>

#include "core/tle_layout.h"
#include "form/file_dialogs.h"
#include "form/tle_conversion.h"

namespace velmora {
namespace {

std::string TooLargeForTheForm(const std::string& path) {
    return "'" + path + "' is larger than " + std::to_string(kMaxFormFileBytes / (1024 * 1024)) +
           " MiB: the form holds one element set, so nothing was loaded. "
           "To adjust a whole catalog, use velmora-cli (velmora-cli --all).";
}

// Nothing of an earlier load may stay on the form for a save to take as this file's
// result, nor a change in days that looks applied to it: the adjusted set and both
// epochs are emptied, both changes in days go back to their unused look.
void ClearResult(ConversionState& state, ConversionForm& form) {
    state.m_strModifiedTle.clear();
    state.m_strOriginalEpoch.clear();
    state.m_strModifiedEpoch.clear();
    state.m_strUserDelta = kDeltaNotComputed;
    state.m_strRealTimeDelta = kDeltaNotComputed;
    form.Push();
    for (const FormField delta : {FormField::UserDelta, FormField::RealTimeDelta}) {
        form.SetBackgroundColor(delta, kInactiveGrey);
        form.SetForegroundColor(delta, kInactiveTextGrey);
    }
}

}  // namespace

bool IsRecognizedTleName(const std::string& path) {
    const std::size_t length = path.size();
    return length >= 3 && path[length - 1] == 'e' && path[length - 3] == 't';
}

void LoadTleFile(System& system, ConversionState& state, ConversionForm& form, const std::string& path) {
    std::unique_ptr<InputFile> file;
    try {
        file = system.OpenRegularInput(path);
    } catch (const FileError& error) {
        // Nothing was taken, so the form keeps the set it had and every command on it.
        form.ShowError("Could not open '" + path + "': " + error.Reason() + "; nothing was loaded.");
        return;
    }
    if (!IsRecognizedTleName(path)) {
        state.m_bTleLoaded = 0;
        state.m_strOriginalTle = kNotRecognizedMessage;
        ClearResult(state, form);
        return;
    }
    // Read whole before anything changes, so that a failure leaves the state as it was.
    std::string text;
    try {
        if (!ReadToEnd(*file, kMaxFormFileBytes, text)) {
            form.ShowError(TooLargeForTheForm(path));
            return;
        }
    } catch (const FileError& error) {
        form.ShowError("Could not read '" + path + "': " + error.Reason() + "; nothing was loaded.");
        return;
    }
    // The text ends at its first zero byte; a set that byte cut short is refused naming it.
    const bool endsAtZeroByte = text.find('\0') != std::string::npos;
    text.resize(std::min(text.find('\0'), text.size()));
    state.m_strOriginalTle = std::move(text);
    state.m_bTleLoaded = 1;
    form.Push();
    form.SetBackgroundColor(FormField::OriginalTle, kLoadedTextBlue);
    form.SetBackgroundColor(FormField::ModifiedTle, kAdjustedTextGreen);
    form.SetBackgroundColor(FormField::OriginalEpoch, kEditedYellow);
    form.SetBackgroundColor(FormField::ModifiedEpoch, kEditedYellow);
    try {
        ConvertTle(state, form);
    } catch (const ElementSetRefused&) {
        // What the fields still show came from the file before.
        ClearResult(state, form);
        // A set that a zero byte cut short is refused naming that byte, not the end it made.
        std::string refusal;
        if (endsAtZeroByte && !SplitTle(state.m_strOriginalTle + '\0', refusal)) throw ElementSetRefused(refusal);
        throw;
    }
}

void ChooseAndLoadTleFile(System& system, ConversionState& state, ConversionForm& form) {
    form.Pull();
    const auto path = form.AskPathToOpen(FileDialogRequest{kOpenFilter, kElementSetExtension, false});
    if (!path) return;
    LoadTleFile(system, state, form, *path);
}

void LoadTleFiles(System& system, ConversionState& state, ConversionForm& form,
                  const std::vector<std::string>& paths) {
    for (const std::string& path : paths) LoadTleFile(system, state, form, path);
}

}  // namespace velmora
