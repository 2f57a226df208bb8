#include "form/tle_saving.h"

#include "files/file_errors.h"
#include "form/file_dialogs.h"

namespace velmora {

void SaveTextToFile(const std::string& path, std::string_view bytes) { SaveTextToFile(path, bytes, nullptr); }

void SaveTextToFile(const std::string& path, std::string_view bytes, WriteFunction write) {
    try {
        OutputFile file = OutputFile::Open(path, write);
        file.Write(bytes);
        file.Commit();
    } catch (const OutputError& error) {
        throw FileError("Could not save the adjusted element set to " + DescribeFileProblem(path, error.ErrorNumber()) +
                        ". Any earlier file of that name is unchanged.");
    }
}

void ChooseAndSaveAdjustedTle(ConversionState& state, ConversionForm& form) {
    form.Pull();
    // The pull has said which character; the state holds an earlier text than the field.
    if (state.m_bTextNotTaken) return;
    const auto path = form.AskPathToSave(FileDialogRequest{kSaveFilter, kElementSetExtension, true});
    if (!path) return;
    try {
        SaveTextToFile(*path, state.m_strModifiedTle);
    } catch (const FileError& error) {
        form.ShowError(error.what());
    }
}

}  // namespace velmora
