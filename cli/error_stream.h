#pragma once
// Standard error, where velmora-cli tells what went wrong and warns. It is written
// through C's stdio: the C++ streams would set up their locales and buffers at every
// start, which on its own costs a run on one set more than the conversion does.

#include <cstdio>
#include <string_view>

namespace velmora::cli {

class ErrorStream {
public:
    explicit ErrorStream(std::FILE* file) : m_file(file) {}
    ErrorStream& operator<<(std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), m_file);
        return *this;
    }
    ErrorStream& operator<<(char c) {
        std::fputc(c, m_file);
        return *this;
    }

private:
    std::FILE* m_file;
};

}  // namespace velmora::cli
