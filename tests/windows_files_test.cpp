// Files on Windows: UTF-8 paths with non-ASCII names reach the wide system calls, bytes
// pass untranslated (no carriage returns added or dropped), and a save that fails at any
// step reports it and leaves the old file as it was, with no temporary behind.

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fault_injection_system.h"
#include "files/system.h"
#include "form/tle_saving.h"
#include "temp_folder.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using testing::PathFromUtf8;
using testing::ReadBytes;
using testing::TempFolder;

// Holds two-byte (C3 BC) and three-byte (E8 A1 9B) UTF-8 sequences, so a path read in a one-byte
// code page would name another folder.
constexpr char kNonAsciiFolder[] = "Bahnelemente \xC3\xBC\xC3\x9F \xE8\xA1\x9B\xE6\x98\x9F";  // "...üß 衛星"
// A hex escape takes in every hex digit after it, so a letter from a to f must not directly follow
// one; here "t", "-" and "." end them.
constexpr char kNonAsciiName[] = "Sp\xC3\xA4tzle-\xD0\xA1\xD0\xBF\xD1\x83\xD1\x82\xD0\xBD\xD0\xB8\xD0\xBA.tle";  // "Spätzle-Спутник.tle"
// Text mode on Windows would write the lone \n as \r\n and read \r\n back as \n; the last two
// bytes are not valid UTF-8, so decoding the content would show too.
constexpr char kMixedLineEnds[] = "ISS (ZARYA)\r\n1 25544U\n2 25544\r\n\xB0\xFF";

// Counts direct entries only, without "." and ".."; the {} becomes a default-constructed iterator,
// which marks the end.
std::size_t EntriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(WindowsFiles, NonAsciiPathsLoadAndSaveTheExactBytes) {
    OperatingSystem system;
    TempFolder folder;
    std::filesystem::create_directory(folder.Root() / PathFromUtf8(kNonAsciiFolder));
    // The folder has to exist first: saving into a missing one is refused, as a later test checks.
    const std::string path = folder.Path(std::string(kNonAsciiFolder) + "/" + kNonAsciiName);

    SaveTextToFile(system, path, kMixedLineEnds);
    EXPECT_EQ(ReadBytes(path), kMixedLineEnds);
    SaveTextToFile(system, path, "replaced\n");  // over the file that is there now
    EXPECT_EQ(ReadBytes(path), "replaced\n");

    // Written without the code under test, so loading is checked on its own; the temporary stream
    // closes at the end of this statement, before the file is opened.
    std::ofstream(PathFromUtf8(path), std::ios::binary) << kMixedLineEnds;
    std::string text;
    EXPECT_TRUE(ReadToEnd(*system.OpenInput(path), 1024, text));
    EXPECT_EQ(text, kMixedLineEnds);
    EXPECT_EQ(EntriesIn(folder.Root() / PathFromUtf8(kNonAsciiFolder)), 1u);
}

TEST(WindowsFiles, AFailedSaveIsReportedAndKeepsTheOldFile) {
    testing::FaultInjectionSystem system;
    system.writeFailsAfter = 0;
    TempFolder folder;
    const std::string path = folder.Write(kNonAsciiName, "the previous element set");
    try {
        SaveTextToFile(system, path, "new");
        // FAIL returns from the test, so the checks below run only after a FileError.
        FAIL() << "the failed write was not reported";
    } catch (const FileError& error) {
        EXPECT_THAT(error.what(), HasSubstr(kNonAsciiName));
        EXPECT_THAT(error.what(), HasSubstr("No space left on device"));
    }
    EXPECT_EQ(ReadBytes(path), "the previous element set");
    EXPECT_EQ(EntriesIn(folder.Root()), 1u);
}

TEST(WindowsFiles, RefusesWhatCannotBeReplaced) {
    OperatingSystem system;
    TempFolder folder;
    const std::string readOnly = folder.Write("read-only.tle", "kept");
    std::filesystem::permissions(PathFromUtf8(readOnly), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const struct {
        const char* name;
        std::string path;
    } kCases[] = {
        {"a read-only file", readOnly},
        {"a folder", folder.Path("")},
        {"a missing folder", folder.Path("no such folder/out.tle")},
        {"bytes that are not UTF-8", testing::Utf8Of(folder.Root()) + "/bad \xFF name.tle"},
    };
    // EXPECT_THROW carries on after a failure, so every case runs and the message names the one
    // that failed.
    for (const auto& refused : kCases) {
        EXPECT_THROW(SaveTextToFile(system, refused.path, "new"), FileError) << refused.name;
    }
    EXPECT_EQ(ReadBytes(readOnly), "kept");
    EXPECT_EQ(EntriesIn(folder.Root()), 1u);
    // Windows can refuse to delete a read-only file, so write permission returns before the folder
    // goes out of scope.
    std::filesystem::permissions(PathFromUtf8(readOnly), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

TEST(WindowsFiles, AMissingFileIsNotOpened) {
    OperatingSystem system;
    TempFolder folder;
    EXPECT_THROW(system.OpenInput(folder.Path(kNonAsciiName)), FileNotFound);
    EXPECT_THROW(system.OpenInput(""), FileNotFound);
}

}  // namespace
}  // namespace velmora
