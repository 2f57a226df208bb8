#pragma once
// Loading an element-set file into the conversion state: the Open command, dropped
// files and a file named on the command line all end in one loader.

#include <cstdint>
#include <string>
#include <vector>

#include "files/system.h"
#include "form/conversion_form.h"
#include "form/conversion_state.h"

namespace velmora {

constexpr char kNotRecognizedMessage[] = "Not a recognized TLE File";

// The form holds one element set of a few hundred bytes. A larger file is a catalog,
// which the form could only show by freezing for seconds: it is refused unread and the
// user is sent to velmora-cli, which adjusts whole catalogs.
constexpr std::uint64_t kMaxFormFileBytes = 1024 * 1024;

// A name is taken as an element-set file when it ends in "e" with a "t" two before it
// (.tle, .tce, ...), exactly and case-sensitively.
bool IsRecognizedTleName(const std::string& path);

// Loads the file at `path`, read through `system`, into m_strOriginalTle up to its first
// zero byte, and converts it.
// - It cannot be opened, or is no regular file (a FIFO is refused, not waited on): the
//   reason is shown and the state stays exactly as it was.
// - Its name is refused: kNotRecognizedMessage goes into the element-set field, the
//   adjusted set and both epochs are cleared and both changes in days show as unused.
// - It opens but cannot be read, or is larger than kMaxFormFileBytes: the reason is
//   shown and the state stays exactly as it was.
// ElementSetRefused from the conversion reaches the caller, after the adjusted text and
// both epoch texts have been emptied, both changes in days reset, and all pushed.
void LoadTleFile(System& system, ConversionState& state, ConversionForm& form, const std::string& path);

// The Open command: pull, ask for a file, load it.
void ChooseAndLoadTleFile(System& system, ConversionState& state, ConversionForm& form);

// Dropped files, or a file named on the command line: one complete load per name, in
// order, without a pull first. A conversion error stops the names after it and reaches
// the caller.
void LoadTleFiles(System& system, ConversionState& state, ConversionForm& form, const std::vector<std::string>& paths);

}  // namespace velmora
