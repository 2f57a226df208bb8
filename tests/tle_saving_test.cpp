// Saving the adjusted element set: exact bytes, and a failure that is reported and
// never costs the user the file that was there before.

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>
#include <sys/stat.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "fault_injection_system.h"
#include "files/system.h"
#include "form/tle_saving.h"
#include "recording_form.h"
#include "temp_folder.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::FaultInjectionSystem;
using testing::ReadBytes;
using testing::RecordingForm;
using testing::TempFolder;

// Counts the direct entries of a folder by walking to the default-constructed end iterator. Hidden
// names count too, so a temporary left beside a target shows up whatever it is called.
std::size_t EntriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(SaveTextToFile, WritesExactlyTheBytes) {
    OperatingSystem system;
    TempFolder folder;
    // The space after the last escape is needed: an "e" directly behind it would be read as one
    // more hexadecimal digit.
    const std::string bytes = "T\r\n1 line\n2 \xB0\xFF end";  // line ends and high bytes as they are
    SaveTextToFile(system, folder.Path("out.tce"), bytes);
    EXPECT_EQ(ReadBytes(folder.Path("out.tce")), bytes);

    // Five bytes replace five thousand, so a save that wrote over the old file without shortening
    // it would leave a tail of the old text.
    const std::string longer = folder.Write("longer.tce", std::string(5000, 'x'));
    SaveTextToFile(system, longer, "short");
    EXPECT_EQ(ReadBytes(longer), "short");

    // Saving nothing must still create a file, since asking the size of a missing one throws.
    SaveTextToFile(system, folder.Path("empty.tce"), "");
    EXPECT_EQ(std::filesystem::file_size(folder.Path("empty.tce")), 0u);
    EXPECT_EQ(EntriesIn(folder.Root()), 3u);  // no temporary file left behind
}

TEST(SaveTextToFile, KeepsThePermissionsOfTheFileItReplaces) {
    OperatingSystem system;
    TempFolder folder;
    const std::string path = folder.Write("shared.tce", "old");
    ::chmod(path.c_str(), 0640);
    // The replacement is a new file renamed over the old one, so the old mode has to be carried
    // over on purpose or the defaults for new files would apply.
    SaveTextToFile(system, path, "new");
    struct stat status {};
    ::stat(path.c_str(), &status);
    // The mask removes the bits for the file type and leaves the nine permission bits.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST(SaveTextToFile, SavingThroughALinkReplacesTheFileItNames) {
    OperatingSystem system;
    TempFolder folder;
    const std::string target = folder.Write("real.tce", "old");
    std::filesystem::create_symlink(target, folder.Path("link.tce"));
    // A rename onto the link's own name would replace the link with a regular file and leave the
    // target old, so the link must be followed before the temporary is put in place.
    SaveTextToFile(system, folder.Path("link.tce"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.tce")));
    EXPECT_EQ(ReadBytes(target), "new");
}

// A write that fails at once or after some bytes, or a rename that fails: the old file
// stays as it was and the replacement's temporary goes.
TEST(SaveTextToFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    TempFolder folder;
    const std::string path = folder.Write("sat.tce", "the previous element set");
    // An empty writeFailsAfter means that writing works, while 0 fails before any byte and 10 lets
    // ten bytes through first. The third row writes everything and fails only at the commit.
    const struct {
        const char* name;
        std::optional<std::size_t> writeFailsAfter;
        std::string writeFailure;
        std::optional<std::string> commitFailure;
    } kCases[] = {
        {"no space at the first byte", 0, testing::kNoSpace, std::nullopt},
        {"a short write, then an I/O error", 10, testing::kInputOutputError, std::nullopt},
        {"the rename into place fails", std::nullopt, "", testing::kInputOutputError},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new system for each case keeps the faults of one row out of the next. The folder is
        // shared, so each row also relies on the one before having left the old file intact.
        FaultInjectionSystem system;
        system.writeFailsAfter = c.writeFailsAfter;
        system.writeFailure = c.writeFailure;
        system.commitFailure = c.commitFailure;
        try {
            SaveTextToFile(system, path, "a new element set that never fully arrives");
            ADD_FAILURE() << "the save reported success";
        } catch (const FileError& error) {
            EXPECT_THAT(error.what(), HasSubstr(path));
            // Expects the reason from the stage that failed: the commit's if the row sets one,
            // otherwise the write's.
            EXPECT_THAT(error.what(), HasSubstr(c.commitFailure ? *c.commitFailure : c.writeFailure));
        }
        EXPECT_EQ(ReadBytes(path), "the previous element set");
        // The one entry is the old file itself, so any leftover temporary would make it two.
        EXPECT_EQ(EntriesIn(folder.Root()), 1u);
    }
}

// The rename itself refused by the disk: a folder has taken the target's place meanwhile.
TEST(SaveTextToFile, ARenameTheDiskRefusesLeavesNoTemporary) {
    OperatingSystem system;
    TempFolder folder;
    const std::string path = folder.Write("sat.tce", "old");
    // Runs the steps of a save by hand, because the target has to be swapped between the write and
    // the commit.
    std::unique_ptr<OutputFile> output = system.OpenOutput(path);
    output->Write("new");
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_THROW(output->Commit(), FileError);
    output.reset();  // as the failure unwinds
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // The one entry is the folder that took the target's place.
    EXPECT_EQ(EntriesIn(folder.Root()), 1u);
}

TEST(SaveTextToFile, ReportsPlacesThatCannotBeWritten) {
    OperatingSystem system;
    TempFolder folder;
    // Permission bits do not stop root, so root is given a place where the system itself refuses
    // new files. Other users get a folder that can be listed and entered but not written to.
    const std::string readOnlyFolder = ::geteuid() == 0 ? "/sys" : folder.Path("locked");
    if (::geteuid() != 0) {
        std::filesystem::create_directory(readOnlyFolder);
        ::chmod(readOnlyFolder.c_str(), 0555);
    }
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
    };
    // The rows fail at different points: some places refuse to be opened for writing, while the
    // full device opens and then refuses the bytes. Each must end in the same kind of error,
    // naming both path and reason. "ermission denied" leaves out its first letter so that either
    // case matches.
    const Case kCases[] = {
        {"folder that cannot be written", readOnlyFolder + "/sat.tce", "ermission denied"},
        {"missing folder", folder.Path("missing/sat.tce"), "No such file or directory"},
        {"a device that is full", "/dev/full", "No space left on device"},
        {"a folder as the target", folder.Root().string(), "Is a directory"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        try {
            SaveTextToFile(system, c.path, "element set");
            ADD_FAILURE() << "the save reported success";
        } catch (const FileError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.path));
            EXPECT_THAT(error.what(), HasSubstr(c.reason));
        }
    }
}

TEST(ChooseAndSaveAdjustedTle, PullsAsksAndWritesWhatTheAdjustedFieldHolds) {
    OperatingSystem system;
    TempFolder folder;
    ConversionState state;
    state.m_strModifiedTle = "converted";
    RecordingForm form;
    // Stands for the user editing the field after the conversion. The save must take its text from
    // the state after the pull, or it would write "converted".
    form.onPull = [&] {
        state.m_strModifiedTle = "edited by hand\r\n";
        return false;  // a time field held no number: the save still goes on
    };
    form.pathToSave = folder.Path("out.tce");
    ChooseAndSaveAdjustedTle(system, state, form);
    EXPECT_THAT(form.calls, ElementsAre("pull", "ask save"));
    EXPECT_EQ(form.requests[0].filter, "TCE Files (*.tce)|*.tce|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    EXPECT_EQ(form.requests[0].defaultExtension, ".tce");
    // The target is replaced without a further question, so the dialog has to ask about an
    // existing file.
    EXPECT_TRUE(form.requests[0].askBeforeReplacing);
    EXPECT_EQ(ReadBytes(folder.Path("out.tce")), "edited by hand\r\n");
}

TEST(ChooseAndSaveAdjustedTle, ATextThePullCouldNotTakeStopsTheSave) {
    OperatingSystem system;
    TempFolder folder;
    ConversionState state;
    state.m_strModifiedTle = "converted";
    RecordingForm form;
    form.onPull = [&] {
        // The pull returns false here just as in the test above, so its return value alone cannot
        // decide whether to save. This flag is what stops it.
        state.m_bTextNotTaken = true;  // the field holds a character its file's encoding has not
        return false;
    };
    // A usable path is set, so a save that wrongly went on would create a file and fail the count
    // below.
    form.pathToSave = folder.Path("out.tce");
    ChooseAndSaveAdjustedTle(system, state, form);
    EXPECT_THAT(form.calls, ElementsAre("pull"));  // the pull has told the user which character
    EXPECT_EQ(EntriesIn(folder.Root()), 0u);
}

TEST(ChooseAndSaveAdjustedTle, CancelWritesNothingAndAFailureIsShown) {
    OperatingSystem system;
    TempFolder folder;
    ConversionState state;
    RecordingForm form;
    // No path has been given to the form, which counts as a cancelled dialog.
    ChooseAndSaveAdjustedTle(system, state, form);
    EXPECT_THAT(form.calls, ElementsAre("pull", "ask save"));
    EXPECT_EQ(EntriesIn(folder.Root()), 0u);

    form.pathToSave = folder.Path("missing/out.tce");
    // SaveTextToFile throws for a missing folder, but here the error is caught and shown on the
    // form, so nothing may leave this call.
    ChooseAndSaveAdjustedTle(system, state, form);
    ASSERT_EQ(form.errors.size(), 1u);
    EXPECT_THAT(form.errors[0], HasSubstr("missing/out.tce"));
}

// The temporary is beside the target while it is written; after a commit or a drop only
// the target is there.
TEST(OutputFile, LeavesOnlyTheTargetWhetherCommittedOrDropped) {
    OperatingSystem system;
    TempFolder folder;
    const std::string path = folder.Write("sat.tce", "old");
    {
        const std::unique_ptr<OutputFile> dropped = system.OpenOutput(path);
        dropped->Write(std::string(3 * 1024 * 1024, 'x'));  // flushed to the temporary
        EXPECT_EQ(EntriesIn(folder.Root()), 2u);
    }
    // The dropped output went out of scope without a commit, which discards its three megabytes
    // and leaves the old file.
    EXPECT_EQ(ReadBytes(path), "old");
    const std::unique_ptr<OutputFile> kept = system.OpenOutput(path);
    kept->Write("new");
    kept->Commit();
    // Checked while the output object still exists: the commit puts the file in place, not the
    // destructor.
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(EntriesIn(folder.Root()), 1u);
}

// Whatever the sizes written, around and beyond the buffer's, the file holds every byte
// in order.
TEST(OutputFile, KeepsEveryByteInOrderWhateverTheSizesWritten) {
    OperatingSystem system;
    TempFolder folder;
    const std::string path = folder.Path("catalog.tle");
    const std::unique_ptr<OutputFile> output = system.OpenOutput(path);
    std::string expected;
    // The sizes lie on and next to 4096, 65536 and 262144, mixed with tiny pieces so that large
    // writes also start when the buffer is partly filled.
    for (const std::size_t size : {1u, 4095u, 3u, 4097u, 70000u, 65536u, 300000u, 10u, 262143u, 262144u, 5u}) {
        std::string piece(size, ' ');
        // The letter follows from the position in the whole file, not in the piece. The first
        // piece is "a" at position 0 and the second starts with "b" at position 1, so pieces lost
        // or swapped break the sequence.
        for (std::size_t i = 0; i < size; ++i) piece[i] = static_cast<char>('a' + (expected.size() + i) % 26);
        output->Write(piece);
        expected += piece;
    }
    output->Commit();
    EXPECT_EQ(ReadBytes(path), expected);
}

// The temporary is removed by the signals that end a process, which then ends as the
// signal says.
TEST(OutputFile, TheTemporaryGoesWithTheSignalThatEndsTheProcess) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(signal);
        TempFolder folder;
        const std::string path = folder.Write("sat.tce", "old");
        // The child uses this pipe to say that its temporary exists. A signal sent earlier could
        // arrive before there was anything to remove.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            OperatingSystem system;
            const std::unique_ptr<OutputFile> output = system.OpenOutput(path);
            output->Write(std::string(3 * 1024 * 1024, 'x'));
            [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
            // The child waits here until the signal ends it, so it never returns into the test
            // runner or runs the destructor that would remove the shared folder.
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end, so a child that dies early gives a read of 0
        // bytes and a failed assertion instead of an endless wait.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(EntriesIn(folder.Root()), 2u);  // the temporary is there while writing
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        // True only if the signal itself ended the process. A handler that removed the temporary
        // and then exited normally would fail here, and a parent shell could not tell that the run
        // was interrupted.
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(ReadBytes(path), "old");
        EXPECT_EQ(EntriesIn(folder.Root()), 1u);
    }
}

}  // namespace
}  // namespace velmora
