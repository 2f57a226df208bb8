// What tells a file from another, on every system: two openings of one file are the same
// file, a write shows as a change, and a file put in place of another is another file.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "files/system.h"
#include "temp_folder.h"

namespace velmora {
namespace {

using testing::PathFromUtf8;
using testing::TempFolder;

TEST(FileIdentity, TellsFilesApartAndShowsAChange) {
    OperatingSystem system;
    TempFolder folder;
    const std::string path = folder.Write("sat.tle", "first");
    std::optional<FileIdentity> before;
    {
        const std::unique_ptr<InputFile> one = system.OpenInput(path);
        const std::unique_ptr<InputFile> again = system.OpenInput(path);
        const std::unique_ptr<InputFile> other = system.OpenInput(folder.Write("other.tle", "first"));
        before = one->Identity();
        ASSERT_TRUE(before);
        EXPECT_EQ(before->kind, FileKind::Regular);
        EXPECT_EQ(before->size, 5u);
        EXPECT_TRUE(again->Identity()->Unchanged(*before));
        EXPECT_TRUE(system.Identify(path)->Unchanged(*before));
        EXPECT_FALSE(other->Identity()->SameFile(*before));

        std::ofstream(PathFromUtf8(path), std::ios::binary | std::ios::app) << " and more";
        const std::optional<FileIdentity> written = one->Identity();
        EXPECT_TRUE(written->SameFile(*before));
        EXPECT_FALSE(written->Unchanged(*before));
    }
    // Another file put in its place: the path names another file now.
    std::filesystem::copy_file(PathFromUtf8(path), PathFromUtf8(path + ".new"));
    std::filesystem::rename(PathFromUtf8(path + ".new"), PathFromUtf8(path));
    EXPECT_FALSE(system.Identify(path)->SameFile(*before));
    EXPECT_FALSE(system.Identify(folder.Path("missing.tle")));
    // A folder is told as one, on every system.
    EXPECT_EQ(system.Identify(testing::Utf8Of(folder.Root()))->kind, FileKind::Folder);
}

}  // namespace
}  // namespace velmora
