#pragma once
// Saving the adjusted element set, byte for byte, without ever leaving a half-written
// or lost file behind.

#include <string>
#include <string_view>

#include "files/output_file.h"
#include "form/conversion_form.h"
#include "form/conversion_state.h"

namespace velmora {

// Writes exactly `bytes` to `path` through an OutputFile: a regular file (or a new one)
// is replaced at once by a finished copy, so the old file stays whole if anything fails.
// Throws FileError naming the file and the reason.
void SaveTextToFile(const std::string& path, std::string_view bytes);

// The same with the system call that writes replaced, so tests can make a write fail.
void SaveTextToFile(const std::string& path, std::string_view bytes, WriteFunction write);

// The Save and Save As commands: pull, ask for a name, write m_strModifiedTle.
// A failure is shown through the form; nothing in the state changes. Nothing is asked or
// written when the pull could not take a text (m_bTextNotTaken).
void ChooseAndSaveAdjustedTle(ConversionState& state, ConversionForm& form);

}  // namespace velmora
