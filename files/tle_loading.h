#pragma once
// Loading an element-set file into the conversion state: the Open command, dropped
// files and the loader both end in.

#include <string>
#include <vector>

#include "conversion/conversion_form.h"
#include "conversion/conversion_state.h"

namespace velmora {

constexpr char kNotRecognizedMessage[] = "Not a recognized TLE File";

// A name is taken as an element-set file when it ends in "e" with a "t" two before it
// (.tle, .tce, ...), exactly and case-sensitively.
bool IsRecognizedTleName(const std::string& path);

// Loads the file whose path is in m_strOriginalTle and converts it. A file that cannot
// be opened only clears m_bTleLoaded; a refused name shows kNotRecognizedMessage in the
// element-set field. Conversion errors (std::invalid_argument) reach the caller.
void LoadTleFile(ConversionState& state, ConversionForm& form);

// The Open command: pull, ask for a file, load it.
void OnFileOpen(ConversionState& state, ConversionForm& form);

// Files dropped onto the form: one complete load per name, in order, without a pull
// first. A conversion error stops the names after it and reaches the caller.
void OnDropFiles(ConversionState& state, ConversionForm& form, const std::vector<std::string>& paths);

}  // namespace velmora
