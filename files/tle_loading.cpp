/*
 * Brings an element-set file into the conversion state and converts it. The Open command and
 * dropped files both put a path in m_strOriginalTle and call LoadTleFile, which replaces that path
 * with the file's text, so one field carries the path in and the content out.
 */
#include "files/tle_loading.h"

#include "conversion/tle_conversion.h"
#include "files/file_dialogs.h"
#include "files/file_errors.h"
#include "files/file_reading.h"

namespace velmora {

bool IsRecognizedTleName(const std::string& path) {
    const std::size_t length = path.size();
    // The length test keeps both indexes in range. For "a.tle", length 5, the letters compared are
    // 'e' at 4 and 't' at 2.
    return length >= 3 && path[length - 1] == 'e' && path[length - 3] == 't';
}

void LoadTleFile(ConversionState& state, ConversionForm& form) {
    const std::string path = state.m_strOriginalTle;
    const OpenFile file = OpenForReading(path);
    if (!file.IsOpen()) {
        state.m_bTleLoaded = 0;
        return;
    }
    if (!IsRecognizedTleName(path)) {
        state.m_bTleLoaded = 0;
        state.m_strOriginalTle = kNotRecognizedMessage;
        form.Push();
        return;
    }
    std::string text;
    try {
        text = ReadElementSetText(file.Descriptor(), path);
    } catch (const FileError& error) {
        form.ShowError(error.what());
        return;
    }
    state.m_strOriginalTle = std::move(text);
    state.m_bTleLoaded = 1;
    // ConvertTle starts with a pull, so the controls must already hold the new text or their old
    // content would overwrite it.
    form.Push();
    form.SetBackgroundColor(FormField::OriginalTle, kLoadedTextBlue);
    form.SetBackgroundColor(FormField::ModifiedTle, kAdjustedTextGreen);
    form.SetBackgroundColor(FormField::OriginalEpoch, kEditedYellow);
    form.SetBackgroundColor(FormField::ModifiedEpoch, kEditedYellow);
    ConvertTle(state, form);
}

void OnFileOpen(ConversionState& state, ConversionForm& form) {
    // Takes in the user's edits first, so that the pushes during the load do not put older values
    // back over them.
    form.Pull();
    const auto path = form.AskPathToOpen(FileDialogRequest{kOpenFilter, kElementSetExtension, false});
    if (!path) return;
    state.m_strOriginalTle = *path;
    LoadTleFile(state, form);
}

void OnDropFiles(ConversionState& state, ConversionForm& form, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        state.m_strOriginalTle = path;
        LoadTleFile(state, form);
    }
}

}  // namespace velmora
