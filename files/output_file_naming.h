#pragma once
// What the platform parts of OutputFile share: how a replacement's temporary is named.

#include <string>

namespace velmora {

constexpr int kTemporaryNameAttempts = 100;
// Ten random letters and digits, to make a temporary's name unlikely to be taken.
std::string TemporaryNameSuffix();

}  // namespace velmora
