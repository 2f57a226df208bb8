#pragma once
// How each system's replacement names its temporary beside the target.

#include <string>

namespace velmora {

constexpr char kTemporaryPrefix[] = ".velmora-save-";
constexpr int kTemporaryNameAttempts = 100;
// Ten random letters and digits, to make a temporary's name unlikely to be taken.
std::string TemporaryNameSuffix();

}  // namespace velmora
