// What tells a file from another, on every system: two openings of one file are the same
// file, a write shows as a change, and a file put in place of another is another file.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "files/file_identity.h"
#include "files/file_reading.h"
#include "temp_folder.h"

namespace velmora {
namespace {

using testing::PathFromUtf8;
using testing::TempFolder;

TEST(FileIdentity, TellsFilesApartAndShowsAChange) {
    TempFolder folder;
    const std::string path = folder.Write("sat.tle", "first");
    std::optional<FileIdentity> before;
    {
        const OpenFile one = OpenForReading(path);
        const OpenFile again = OpenForReading(path);
        const OpenFile other = OpenForReading(folder.Write("other.tle", "first"));
        before = IdentityOf(one.Descriptor());
        ASSERT_TRUE(before);
        EXPECT_EQ(before->kind, FileKind::Regular);
        EXPECT_EQ(before->size, 5u);
        EXPECT_TRUE(IdentityOf(again.Descriptor())->Unchanged(*before));
        EXPECT_TRUE(IdentityOfPath(path)->Unchanged(*before));
        EXPECT_FALSE(IdentityOf(other.Descriptor())->SameFile(*before));

        std::ofstream(PathFromUtf8(path), std::ios::binary | std::ios::app) << " and more";
        const std::optional<FileIdentity> written = IdentityOf(one.Descriptor());
        EXPECT_TRUE(written->SameFile(*before));
        EXPECT_FALSE(written->Unchanged(*before));
    }
    // Another file put in its place: the path names another file now.
    std::filesystem::copy_file(PathFromUtf8(path), PathFromUtf8(path + ".new"));
    std::filesystem::rename(PathFromUtf8(path + ".new"), PathFromUtf8(path));
    EXPECT_FALSE(IdentityOfPath(path)->SameFile(*before));
    EXPECT_FALSE(IdentityOfPath(folder.Path("missing.tle")));
}

}  // namespace
}  // namespace velmora
