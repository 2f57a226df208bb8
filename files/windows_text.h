#pragma once
// Windows names files in UTF-16; Velmora keeps every path in UTF-8 and converts only
// where it calls the system.

#include <string>

namespace velmora {

// The UTF-16 form of a UTF-8 path; empty when the bytes are not UTF-8.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
// The errno value that stands closest to a Windows error code, for messages that read
// as they do on other systems ("No space left on device").
int ErrnoFromWindowsError(unsigned long windowsError);

}  // namespace velmora
