// Loading element-set files: the name test, the read, the colours and the conversion,
// and the Open command and dropped files that lead to it.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "fault_injection_system.h"
#include "files/system.h"
#include "form/tle_conversion.h"
#include "form/tle_loading.h"
#include "recording_form.h"
#include "temp_folder.h"
#include "tle_fixtures.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using testing::kWorkedExample;
using testing::RecordingForm;
using testing::TempFolder;

// These four entries must appear in this order and with nothing between them, because the tests
// compare them as one unbroken run of recorded calls. Each entry is the plain text the form
// records for one colour call, so a change in its wording breaks every comparison here.
const std::vector<std::string> kLoadColours = {
    "bg 1000 RGB(187,204,255)", "bg 1003 RGB(187,204,136)", "bg 1012 RGB(255,255,0)", "bg 1013 RGB(255,255,0)"};
// A refused file: the emptied result is shown and both changes in days look unused again.
const std::vector<std::string> kClearedResult = {"push", "bg 1015 RGB(170,170,170)", "fg 1015 RGB(68,68,68)",
                                                 "bg 1001 RGB(170,170,170)", "fg 1001 RGB(68,68,68)"};

// The framework builds a new fixture for each test, so faults set on the system, recorded calls
// and loaded text never pass from one test to the next. Within a test they do build up, which is
// why the loops below clear them by hand.
class LoadingTest : public ::testing::Test {
protected:
    void Load(const std::string& path) { LoadTleFile(system, state, form, path); }
    // Searches for the four load colours as one contiguous run anywhere in the recorded calls. It
    // tells that some load in the test reached its colours, not that the last one did.
    bool Coloured() const {
        return std::search(form.calls.begin(), form.calls.end(), kLoadColours.begin(), kLoadColours.end()) !=
               form.calls.end();
    }
    testing::FaultInjectionSystem system;
    TempFolder folder;
    ConversionState state;
    RecordingForm form;
};

TEST_F(LoadingTest, RecognisesNamesByTheirLastThreeCharacters) {
    struct Case {
        const char* name;
        bool loads;
    };
    // Case matters, and the end of the name is compared without its dot. "sat.tl" ends in ".tl"
    // and so fails, while "te" has fewer than three characters and must be refused without reading
    // before its start.
    for (const Case& c : {Case{"sat.tle", true}, Case{"sat.tce", true}, Case{"sat.tse", true}, Case{"sat.the", true},
                          Case{"SAT.TLE", false}, Case{"sat.txt", false}, Case{"sat.tl", false}, Case{"te", false}}) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all rounds, so without this reset a refused name could still
        // show the flag and text of the round before.
        state = ConversionState{};
        form.calls.clear();
        // Every name gets the same valid contents, so only the name can decide the outcome.
        Load(folder.Write(c.name, kWorkedExample));
        EXPECT_EQ(state.m_bTleLoaded, c.loads ? 1 : 0);
        // A refusal puts the message into the field that otherwise holds the file's text, so
        // callers have to look at the flag to tell the two apart.
        EXPECT_EQ(state.m_strOriginalTle, c.loads ? kWorkedExample : kNotRecognizedMessage);
        if (!c.loads) {
            EXPECT_EQ(form.calls, kClearedResult);  // no load colours, no conversion
        }
    }
}

TEST_F(LoadingTest, AReadSetsTheFlagPushesColoursAndConverts) {
    Load(folder.Write("iss.tle", kWorkedExample));
    // Guards the indexed reads below: one push, four colours and one pull make six calls.
    ASSERT_GE(form.calls.size(), 6u);
    EXPECT_EQ(form.calls[0], "push");
    EXPECT_TRUE(std::equal(kLoadColours.begin(), kLoadColours.end(), form.calls.begin() + 1));
    EXPECT_EQ(form.calls[5], "pull");  // the conversion follows at once
    // Day 123.45678901 gives this text: .45678901 of a day is 10.96293624 hours, the remaining
    // .96293624 hour is 57.7761744 minutes, and .7761744 minute is 46.57 seconds.
    EXPECT_EQ(state.m_strOriginalEpoch, "123:10:57:46.57");
    EXPECT_EQ(state.m_strModifiedTle.size(), kWorkedExample.size() - 2);
}

TEST_F(LoadingTest, TextIsTakenUpToTheFirstZeroByteWithLineEndsUntouched) {
    // Mixes both kinds of line end in one text, so turning either kind into the other would show
    // in the comparison.
    const std::string mixed = "T\r\n" + testing::Line1("08", "123.45678901") + "\n" + testing::Line2("247.4627") + "\r\n";
    // The zero byte is built with an explicit length because a string literal holding it would be
    // taken as empty when appended.
    const std::string path = folder.Write("mixed.tle", mixed + std::string(1, '\0') + "after the zero");
    Load(path);
    EXPECT_EQ(state.m_strOriginalTle, mixed);
    system.readsAtMost = 7;  // a file that arrives a few bytes at a time reads the same
    Load(path);
    EXPECT_EQ(state.m_strOriginalTle, mixed);
}

// Reading whole gives the same text or the same refusal from a file, whose size is
// known before it is read, as from a pipe, whose size is found only by reading.
struct ReadResult {
    std::string text;
    bool whole = false;
    // Compares the text and the flag together, so a file and a pipe can be checked against each
    // other in one expectation.
    bool operator==(const ReadResult&) const = default;
};
// The test framework finds this by its name and argument type, so it must stay in the namespace of
// ReadResult. It prints a length because a failed comparison would otherwise dump megabytes of
// text.
void PrintTo(const ReadResult& result, std::ostream* out) {
    *out << "text of " << result.text.size() << " bytes, " << (result.whole ? "whole" : "too large");
}

// Drops whatever was gathered before a refusal. How much that is may depend on the kind of input,
// and two refusals should compare equal regardless.
ReadResult ReadUpTo(InputFile& input, std::uint64_t maxBytes) {
    ReadResult result;
    result.whole = ReadToEnd(input, maxBytes, result.text);
    if (!result.whole) result.text.clear();
    return result;
}

// The same bytes through a pipe, opened by its name and written by a thread while they
// are read.
ReadResult ReadPipe(System& system, const std::string& bytes, std::uint64_t maxBytes) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("no pipe");
    // Writing needs its own thread: a pipe holds only a limited amount, so a write of several
    // megabytes would block for good if the same thread were to read afterwards. Closing the write
    // end at the finish is what gives the reader its end of file.
    std::thread writer([&] {
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t count = ::write(ends[1], bytes.data() + at, bytes.size() - at);
            if (count <= 0) break;  // the reader has stopped
            // A write may take only part of what it is given, so the next one starts where this
            // one stopped.
            at += static_cast<std::size_t>(count);
        }
        ::close(ends[1]);
    });
    ReadResult result;
    {
        // The inner block releases this input before the original read end is closed. Both refer
        // to the same pipe, and a writer is only told that nobody reads once no read end is left.
        const std::unique_ptr<InputFile> input = system.OpenInput("/dev/fd/" + std::to_string(ends[0]));
        // Makes sure the name led to a pipe, since the comparison would prove nothing if both
        // sides were read as regular files.
        EXPECT_EQ(input->Identity()->kind, FileKind::Pipe);
        result = ReadUpTo(*input, maxBytes);
    }
    ::close(ends[0]);
    // Joined only after the read ends are gone. If the reader stopped early, a writer blocked on a
    // full pipe would otherwise never wake and the join would hang.
    writer.join();
    return result;
}

TEST(ReadToEnd, AFileAndAPipeGiveTheSameTextOrTheSameRefusal) {
    OperatingSystem system;
    TempFolder folder;
    constexpr std::uint64_t kLimit = 6 * 1024 * 1024;
    // The loop below stops at the first whole set past 5 MiB and 77 bytes, so the text goes beyond
    // that by less than one set.
    std::string large;  // many megabytes of sets
    while (large.size() < 5 * 1024 * 1024 + 77) large += kWorkedExample;
    const struct {
        const char* name;
        std::string bytes;
    } kCases[] = {
        {"empty", ""},
        {"one set", kWorkedExample},
        {"zero bytes kept", kWorkedExample + std::string(1, '\0') + kWorkedExample},
        {"many megabytes", large},
        {"exactly the largest size", std::string(kLimit, 'x')},
    };
    // The file's result is checked against the known bytes first and then serves as the expected
    // result for the pipe. Zero bytes survive here because cutting at the first one belongs to the
    // load, not to ReadToEnd.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Write("catalog.tle", c.bytes);
        const ReadResult fromFile = ReadUpTo(*system.OpenInput(path), kLimit);
        EXPECT_TRUE(fromFile.whole);
        EXPECT_EQ(fromFile.text, c.bytes);
        EXPECT_EQ(ReadPipe(system, c.bytes, kLimit), fromFile);
    }

    // One byte more is refused, whether the size is known beforehand or only found by reading.
    const std::string tooLarge(kLimit + 1, 'x');
    const ReadResult refused = ReadUpTo(*system.OpenInput(folder.Write("large.tle", tooLarge)), kLimit);
    EXPECT_FALSE(refused.whole);
    EXPECT_EQ(ReadPipe(system, tooLarge, kLimit), refused);
}

TEST_F(LoadingTest, AnEmptyFileLoadsAndThenFailsTheSplit) {
    // The name is accepted and the read succeeds with no bytes, so the flag, text and colours are
    // set before the conversion throws. The exception reaches the caller and does not undo them.
    EXPECT_THROW(Load(folder.Write("empty.tle", "")), ElementSetRefused);
    EXPECT_EQ(state.m_bTleLoaded, 1);
    EXPECT_EQ(state.m_strOriginalTle, "");
    EXPECT_TRUE(Coloured());
}

// A save after a refused load must not write the adjusted text of the file before it
// as if it were this file's.
TEST_F(LoadingTest, ARefusedConversionLeavesNoAdjustedTextOrEpochsOfTheFileBefore) {
    Load(folder.Write("iss.tle", kWorkedExample));
    // Without adjusted text from the first load, the emptiness checked below would prove nothing.
    ASSERT_NE(state.m_strModifiedTle, "");
    form.calls.clear();
    // The leading line end makes the first line blank, which the conversion refuses although the
    // rest is the valid example. The original text is kept as read.
    EXPECT_THROW(Load(folder.Write("blank first.tle", "\n" + kWorkedExample)), ElementSetRefused);
    EXPECT_EQ(state.m_strOriginalTle, "\n" + kWorkedExample);
    EXPECT_EQ(state.m_strModifiedTle, "");
    EXPECT_EQ(state.m_strOriginalEpoch, "");
    EXPECT_EQ(state.m_strModifiedEpoch, "");
    EXPECT_EQ(state.m_strUserDelta, kDeltaNotComputed);
    EXPECT_EQ(state.m_strRealTimeDelta, kDeltaNotComputed);
    // The form shows the emptied fields.
    ASSERT_GE(form.calls.size(), kClearedResult.size());
    // The clearing must be the last thing shown, so the comparison is made against the final five
    // calls and not searched for among them.
    EXPECT_TRUE(std::equal(kClearedResult.begin(), kClearedResult.end(), form.calls.end() - kClearedResult.size()));
}

TEST_F(LoadingTest, PathsOfAnyLengthLoad) {
    std::filesystem::path deep = folder.Root();
    // Each folder adds 61 characters with its separator, 366 in all, while every single name stays
    // short enough for the file system.
    for (int i = 0; i < 6; ++i) deep /= std::string(60, 'd');
    std::filesystem::create_directories(deep);
    const std::string path = (deep / "sat.tle").string();
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the load opens the file.
    std::ofstream(path, std::ios::binary) << kWorkedExample;
    ASSERT_GT(path.size(), 300u);
    Load(path);
    EXPECT_EQ(state.m_bTleLoaded, 1);
    EXPECT_EQ(state.m_strOriginalTle, kWorkedExample);
}

// A file that opens but cannot be taken into the form is reported and leaves the state
// exactly as the load before left it: the loaded text, the flag and every field.
TEST_F(LoadingTest, AFileThatOpensButCannotBeLoadedIsReportedAndChangesNothing) {
    const std::string oversized = folder.Path("catalog.tle");
    // Growing a one-byte file sets its size without writing the content, and one byte over is the
    // smallest size that must be refused.
    std::filesystem::resize_file(folder.Write("catalog.tle", "x"), kMaxFormFileBytes + 1);
    const std::string folderPath = folder.Path("folder.tle");
    std::filesystem::create_directory(folderPath);  // opens for reading, but is no file
    const struct {
        const char* name;
        std::string path;
        std::vector<const char*> says;
        std::optional<std::string> readFailure;
    } kCases[] = {
        {"one byte over the form's limit", oversized, {"catalog.tle", "larger than 1 MiB", "velmora-cli"}, {}},
        {"a folder with an element-set name", folderPath, {"folder.tle", "it is a folder, not a regular file"}, {}},
        {"a read that fails", folder.Write("bad sector.tle", kWorkedExample),
         {"Could not read '", "bad sector.tle': Input/output error; nothing was loaded."}, testing::kInputOutputError},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        state = ConversionState{};
        // The good load runs while no fault is set, giving the state that the failing load has to
        // leave alone.
        Load(folder.Write("good.tle", kWorkedExample));
        ASSERT_EQ(state.m_bTleLoaded, 1);
        const ConversionState before = state;
        form.calls.clear();
        form.errors.clear();

        // The fault is active for this one load only. Left set, it would also break the good load
        // of a following round.
        system.readFailure = c.readFailure;
        Load(c.path);
        system.readFailure.reset();
        // A single call means the form was neither pushed to, coloured nor pulled from.
        EXPECT_THAT(form.calls, ElementsAre("error"));
        ASSERT_EQ(form.errors.size(), 1u);
        for (const char* part : c.says) EXPECT_THAT(form.errors[0], ::testing::HasSubstr(part));
        EXPECT_EQ(state.m_strOriginalTle, before.m_strOriginalTle);
        EXPECT_EQ(state.m_bTleLoaded, 1);
        EXPECT_EQ(state.m_strModifiedTle, before.m_strModifiedTle);
        EXPECT_EQ(state.m_strOriginalEpoch, before.m_strOriginalEpoch);
    }
}

TEST_F(LoadingTest, AFileOfExactlyTheFormsLimitLoads) {
    std::string text = kWorkedExample;
    // The limit itself is allowed. The padding follows the set, and the conversion must accept it
    // too, since a refusal would throw out of the test.
    text.resize(kMaxFormFileBytes, ' ');
    Load(folder.Write("padded.tle", text));
    EXPECT_EQ(state.m_bTleLoaded, 1);
    EXPECT_EQ(state.m_strOriginalTle.size(), kMaxFormFileBytes);
    EXPECT_TRUE(form.errors.empty());
}

// A name that will not open, or opens as no regular file, is reported with the reason,
// and the set loaded before stays loaded for the next command.
TEST_F(LoadingTest, ANameThatWillNotOpenIsReportedWithTheReasonAndChangesNothing) {
    // The two links name each other, so following either one never reaches a file.
    const std::string loop = folder.Path("loop.tle");
    std::filesystem::create_symlink(folder.Path("other.tle"), loop);
    std::filesystem::create_symlink(loop, folder.Path("other.tle"));
    const std::string locked = folder.Write("locked.tle", kWorkedExample);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    struct Case {
        std::string path;
        const char* reason;
    };
    // Opening a named pipe for reading normally waits for a writer, and none ever comes here, so
    // the load must return without waiting.
    const std::string fifo = folder.Path("fifo.tle");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // "missing.txt" would fail the name test as well, yet the open error is expected: opening
    // comes before judging the name.
    std::vector<Case> cases = {{loop, "Too many levels of symbolic links"},
                               {folder.Path("missing.txt"), "No such file or directory"},
                               {"/dev/null", "it is a device, not a regular file"},
                               {fifo, "it is a named pipe (FIFO), not a regular file"}};
    if (::geteuid() != 0) cases.push_back({locked, "Permission denied"});  // root reads every file
    Load(folder.Write("iss.tle", kWorkedExample));
    const ConversionState loaded = state;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        form.calls.clear();
        form.errors.clear();
        Load(c.path);
        EXPECT_THAT(form.calls, ElementsAre("error"));
        ASSERT_EQ(form.errors.size(), 1u);
        EXPECT_THAT(form.errors[0], ::testing::HasSubstr("Could not open '" + c.path + "'"));
        EXPECT_THAT(form.errors[0], ::testing::HasSubstr(c.reason));
        EXPECT_EQ(state.m_bTleLoaded, 1);
        EXPECT_EQ(state.m_strOriginalTle, loaded.m_strOriginalTle);
        EXPECT_EQ(state.m_strModifiedTle, loaded.m_strModifiedTle);
    }
}

TEST_F(LoadingTest, OpenCommandPullsAsksAndLoads) {
    form.pathToOpen = folder.Write("iss.tce", kWorkedExample);
    ChooseAndLoadTleFile(system, state, form);
    // The pull comes before the question, so what the user typed is in the state even if the
    // dialog is then cancelled.
    EXPECT_EQ(form.calls[0], "pull");
    EXPECT_EQ(form.calls[1], "ask open");
    EXPECT_EQ(form.requests[0].filter, "TCE Files (*.tce)|*.tce|TLE Files (*.tle)|*.tle||");
    EXPECT_EQ(form.requests[0].defaultExtension, ".tce");
    EXPECT_EQ(state.m_bTleLoaded, 1);
}

TEST_F(LoadingTest, CancellingOpenChangesNothing) {
    state.m_strOriginalTle = "typed text";
    // An empty path stands for the user cancelling the dialog.
    form.pathToOpen.reset();
    ChooseAndLoadTleFile(system, state, form);
    EXPECT_THAT(form.calls, ElementsAre("pull", "ask open"));
    EXPECT_EQ(state.m_strOriginalTle, "typed text");
}

TEST_F(LoadingTest, DroppingAGoodFileThenARefusedOneKeepsTheFirstColours) {
    const std::vector<std::string> dropped = {folder.Write("good.tle", kWorkedExample),
                                              folder.Write("notes.txt", "hello")};
    LoadTleFiles(system, state, form, dropped);
    EXPECT_EQ(state.m_strOriginalTle, kNotRecognizedMessage);
    EXPECT_EQ(state.m_bTleLoaded, 0);
    // The refused second file empties the result but does not take back the colours of the first,
    // so the run is still found among the calls.
    EXPECT_TRUE(Coloured());
    ASSERT_GE(form.calls.size(), kClearedResult.size());
    EXPECT_TRUE(std::equal(kClearedResult.begin(), kClearedResult.end(), form.calls.end() - kClearedResult.size()));
    EXPECT_EQ(std::count(form.calls.begin(), form.calls.end(), "pull"), 2);  // only the conversion's pulls
}

TEST_F(LoadingTest, AConversionErrorInADropStopsTheNamesAfterIt) {
    const std::vector<std::string> dropped = {folder.Write("short.tle", "too short"),
                                              folder.Write("good.tle", kWorkedExample)};
    // The exception leaves LoadTleFiles at the first name, so the valid second file is never read
    // and the state keeps the text that failed.
    EXPECT_THROW(LoadTleFiles(system, state, form, dropped), ElementSetRefused);
    EXPECT_EQ(state.m_strOriginalTle, "too short");
}

}  // namespace
}  // namespace velmora
