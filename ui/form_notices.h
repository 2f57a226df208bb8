#pragma once
// What the user should know about the form's result without being stopped for it: a
// file with more sets than the form adjusts, and what velmora-cli would warn about the
// shifted epoch (out of its year, out of the years of a two-digit year). The main
// window shows them on its status line.

#include <string>
#include <vector>

#include "form/conversion_state.h"

inline constexpr char kSeveralSetsNotice[] =
    "This file holds several element sets: the form adjusts the first, velmora-cli adjusts them all.";

// The notices that the state's loaded set and its last conversion call for, in the
// order they are shown; none when nothing is loaded.
std::vector<std::string> FormNotices(const velmora::ConversionState& state);

// The notices as one status line.
std::string JoinNotices(const std::vector<std::string>& notices);
