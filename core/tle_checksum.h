#pragma once
// The checksum of an element-set line: column 69 holds the sum of the digits of
// columns 1-68, a minus sign counting 1, modulo 10. The conversion itself leaves it
// alone; velmora-cli can check the loaded lines and rewrite the adjusted ones.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/tle_layout.h"

namespace velmora {

constexpr std::size_t kChecksumColumn = 69;

// The digit that column 69 of this line should hold, from its columns 1-68. `line` is
// the line's content without its line end; columns it lacks count as nothing.
char ExpectedChecksum(std::string_view line);

// The checksum column of a line as it stands: nothing when the line has no column 69.
std::optional<char> StoredChecksum(std::string_view line);

// Rewrites column 69 of the first `length` characters at `line` (a line without its
// line end); a line shorter than 69 columns has no checksum and is left alone.
void FixChecksum(char* line, std::size_t length);

// Line 1 and line 2 of the first element set of `text` by the split's rule; nothing, with
// `refusal` saying why, where the split refuses the text.
std::optional<TleLines> FindElementLines(std::string_view text, std::string& refusal);

// Column 69 of line 1 and line 2 of the adjusted text of `loaded`: the lines are found in
// the loaded text, where line 2's end is known (the adjusted text stops after column
// 69), and the adjusted text has them at the same places. Nothing changes where the
// split refuses the loaded text.
void FixChecksums(std::string& adjusted, std::string_view loaded);

// What is wrong with the checksums of line 1 and line 2, for a user; empty when both
// are right.
std::string DescribeChecksumProblems(const TleLines& lines);

}  // namespace velmora
