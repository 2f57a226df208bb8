/*
 * Writes the adjusted element set to a path the user picks. The command pulls the form first, and
 * a write that fails comes back as a FileError whose message is then shown on the form.
 */
#include "form/tle_saving.h"

#include "form/file_dialogs.h"

namespace velmora {

void SaveTextToFile(System& system, const std::string& path, std::string_view bytes) {
    try {
        const std::unique_ptr<OutputFile> file = system.OpenOutput(path);
        file->Write(bytes);
        file->Commit();
    } catch (const FileError& error) {
        // Rethrown as the same type, with the bare reason kept beside the sentence that names the
        // path.
        throw FileError("Could not save the adjusted element set to '" + path + "': " + error.Reason() +
                            ". Any earlier file of that name is unchanged.",
                        error.Reason());
    }
}

void ChooseAndSaveAdjustedTle(System& system, ConversionState& state, ConversionForm& form) {
    form.Pull();
    // The pull has said which character; the state holds an earlier text than the field.
    if (state.m_bTextNotTaken) return;
    const auto path = form.AskPathToSave(FileDialogRequest{kSaveFilter, kElementSetExtension, true});
    if (!path) return;
    try {
        SaveTextToFile(system, *path, state.m_strModifiedTle);
    } catch (const FileError& error) {
        form.ShowError(error.what());
    }
}

}  // namespace velmora
