#pragma once
// A fresh folder for one test, removed with everything in it afterwards. Paths are
// handed out in UTF-8, as Velmora keeps them on every system.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace velmora::testing {

inline std::filesystem::path PathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

class TempFolder {
public:
    TempFolder() {
        std::mt19937_64 random{std::random_device{}()};
        // create_directory fails on a name that is taken, so a folder is never shared.
        do {
            m_path = std::filesystem::temp_directory_path() / ("velmora-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(m_path));
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name) const { return Utf8Of(m_path / PathFromUtf8(name)); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_path / PathFromUtf8(name), std::ios::binary) << bytes;
        return Path(name);
    }
    const std::filesystem::path& Root() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace velmora::testing
