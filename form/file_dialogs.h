#pragma once
// What the Open and Save dialogs offer, in the "Name|pattern|...||" notation.

namespace velmora {

// .tce (what Save writes) first, then .tle.
constexpr char kOpenFilter[] = "TCE Files (*.tce)|*.tce|TLE Files (*.tle)|*.tle||";
constexpr char kSaveFilter[] = "TCE Files (*.tce)|*.tce|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
// Added by the dialogs to a name typed without one while the first filter is chosen.
constexpr char kElementSetExtension[] = ".tce";

}  // namespace velmora
