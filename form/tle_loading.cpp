#include "form/tle_loading.h"

#include <algorithm>

#include "form/file_dialogs.h"
#include "form/tle_conversion.h"

namespace velmora {
namespace {

std::string TooLargeForTheForm(const std::string& path) {
    return "'" + path + "' is larger than " + std::to_string(kMaxFormFileBytes / (1024 * 1024)) +
           " MiB: the form holds one element set, so nothing was loaded. "
           "To adjust a whole catalog, use velmora-cli (velmora-cli --all).";
}

}  // namespace

bool IsRecognizedTleName(const std::string& path) {
    const std::size_t length = path.size();
    return length >= 3 && path[length - 1] == 'e' && path[length - 3] == 't';
}

void LoadTleFile(System& system, ConversionState& state, ConversionForm& form, const std::string& path) {
    std::unique_ptr<InputFile> file;
    try {
        file = system.OpenInput(path);
    } catch (const FileNotFound&) {
        // A name that leads nowhere is passed over in silence, as the form does.
    } catch (const FileError& error) {
        // A file that is there but will not open is something the user can act on.
        form.ShowError("Could not open '" + path + "': " + error.Reason() + ".");
    }
    if (!file) {
        state.m_strOriginalTle = path;
        state.m_bTleLoaded = 0;
        return;
    }
    if (!IsRecognizedTleName(path)) {
        state.m_bTleLoaded = 0;
        state.m_strOriginalTle = kNotRecognizedMessage;
        // Nothing of an earlier load may stay on the form for a save to take as this
        // file's result.
        state.m_strModifiedTle.clear();
        state.m_strOriginalEpoch.clear();
        state.m_strModifiedEpoch.clear();
        form.Push();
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
    text.resize(std::min(text.find('\0'), text.size()));  // the text ends at its first zero byte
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
        // What the fields still show came from the file before; a save must not take it
        // for this file's result.
        state.m_strModifiedTle.clear();
        state.m_strOriginalEpoch.clear();
        state.m_strModifiedEpoch.clear();
        form.Push();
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
