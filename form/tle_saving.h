#pragma once
// Saving the adjusted element set, byte for byte, without ever leaving a half-written
// or lost file behind.

#include <string>
#include <string_view>

#include "files/system.h"
#include "form/conversion_form.h"
#include "form/conversion_state.h"

namespace velmora {

// Writes exactly `bytes` to `path` as a replacement: a regular file (or a new one) is
// replaced at once by a finished copy, so the old file stays whole if anything fails.
// Throws FileError naming the file and the reason.
void SaveTextToFile(System& system, const std::string& path, std::string_view bytes);

// The Save and Save As commands: pull, ask for a name, write m_strModifiedTle.
// A failure is shown through the form; nothing in the state changes. Nothing is asked or
// written when the pull could not take a text (m_bTextNotTaken).
void ChooseAndSaveAdjustedTle(System& system, ConversionState& state, ConversionForm& form);

}  // namespace velmora
