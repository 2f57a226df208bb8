#pragma once

#include <stdexcept>
#include <string>

namespace velmora {

// A file could not be read or written; the message names the file and the reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file is larger than the reader takes; nothing of it was kept.
class FileTooLarge : public FileError {
public:
    using FileError::FileError;
};

// "'<path>': <reason of errno>"
std::string DescribeFileProblem(const std::string& path, int errorNumber);

}  // namespace velmora
