#include "cli/omm_run.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "cli/line_messages.h"
#include "cli/omm_report.h"
#include "files/file_errors.h"
#include "files/output_file.h"
#include "files/positioned_reading.h"
#include "files/prefaulted_buffer.h"
#include "omm/document_shift.h"
#include "omm/form_detection.h"
#include "omm/json_records.h"

namespace velmora::cli {
namespace {

// Far more than the first line of any message or element set; past it the input is
// taken as an element-set text.
constexpr std::size_t kDetectionBytes = 64 * 1024;
constexpr std::size_t kReadBlockBytes = 1 << 16;
constexpr char kMessageKind[] = "a mean-elements message";

std::optional<omm::OmmForm> FormNamed(const std::string& name) {
    for (omm::OmmForm form : {omm::OmmForm::Json, omm::OmmForm::Csv, omm::OmmForm::Xml, omm::OmmForm::Kvn}) {
        if (name == omm::FormName(form)) return form;
    }
    return std::nullopt;
}

std::string TooLargeMessage(const std::string& name) {
    return "'" + name + "' is larger than " + std::to_string(kMaxOmmFileBytes / (1024 * 1024)) +
           " MiB and cannot be " + kMessageKind + "; nothing was written.";
}

static_assert(MappedText::kZeroBytesAfter >= omm::kZeroPaddingBytes, "the JSON reader reads a mapped text in place");

// A message read whole, followed by zero bytes: its records are all checked before
// anything is written. A regular file is mapped, other input read into memory.
struct WholeMessage {
    std::optional<MappedText> mapped;
    PrefaultedBuffer buffer;
    std::size_t size = 0;
    omm::MessageText Text() const {
        return omm::MessageText{mapped ? mapped->Text() : std::string_view(buffer.Data(), size), true};
    }
};

// Reads the rest of the input into one allocation that doubles as it fills, and puts
// zero bytes after the text.
void ReadIntoMemory(RunInput& input, WholeMessage& message) {
    constexpr std::size_t kFirstCapacity = 1 << 20;
    message.buffer = PrefaultedBuffer(kFirstCapacity);
    for (;;) {
        if (message.buffer.Capacity() - message.size < kReadBlockBytes + omm::kZeroPaddingBytes) {
            PrefaultedBuffer larger(2 * message.buffer.Capacity());
            std::memcpy(larger.Data(), message.buffer.Data(), message.size);
            message.buffer = std::move(larger);
        }
        const std::size_t count = input.Source().ReadSome(
            message.buffer.Data() + message.size, message.buffer.Capacity() - message.size - omm::kZeroPaddingBytes);
        if (count == 0) break;
        message.size += count;
        if (message.size > kMaxOmmFileBytes) throw FileError(TooLargeMessage(input.DisplayName()));
    }
    std::memset(message.buffer.Data() + message.size, 0, omm::kZeroPaddingBytes);
}

// A regular file's bytes from where the input starts in it, read at offsets as they are
// needed: a catalog is read into a small buffer part by part, and read again for the
// output, instead of kept whole.
class FilePieces : public omm::MessagePieces {
public:
    FilePieces(RunInput& input, const struct stat& status, std::uint64_t first)
        : m_descriptor(input.Descriptor()), m_name(input.DisplayName()), m_status(status), m_first(first),
          m_size(static_cast<std::size_t>(static_cast<std::uint64_t>(status.st_size) - first)) {}

    std::size_t Size() const override { return m_size; }
    void CopyAt(std::size_t offset, char* into, std::size_t count) const override {
        if (ReadAt(m_descriptor, m_first + offset, into, count, m_name) != count) ThrowChanged();
    }
    void CheckUnchanged() const override {
        struct stat now {};
        if (::fstat(m_descriptor, &now) != 0 || now.st_size != m_status.st_size ||
            now.st_mtime != m_status.st_mtime || ModificationNanoseconds(now) != ModificationNanoseconds(m_status)) {
            ThrowChanged();
        }
    }

private:
    static long ModificationNanoseconds([[maybe_unused]] const struct stat& status) {
#ifdef _WIN32
        return 0;
#else
        return status.st_mtim.tv_nsec;
#endif
    }
    [[noreturn]] void ThrowChanged() const {
        throw FileError("'" + m_name + "' changed while it was read; run again once it is written.");
    }

    int m_descriptor;
    std::string m_name;
    struct stat m_status;
    std::uint64_t m_first;
    std::size_t m_size;
};

// How the input is read: a regular file's JSON catalog at offsets, anything else whole.
struct MessageInput {
    std::optional<FilePieces> file;
    WholeMessage whole;
};

MessageInput ReadMessageInput(RunInput& input, omm::OmmForm form, bool wholeText) {
    MessageInput message;
    struct stat status {};
    if (::fstat(input.Descriptor(), &status) == 0 && S_ISREG(status.st_mode)) {
        if (static_cast<std::uint64_t>(status.st_size) > kMaxOmmFileBytes) {
            throw FileError(TooLargeMessage(input.DisplayName()));
        }
        if (form == omm::OmmForm::Json && !wholeText) {
            if (const std::optional<std::uint64_t> first = input.WholeFileStart(status)) {
                message.file.emplace(input, status, *first);
                return message;
            }
        }
        if (std::optional<MappedText> mapped = input.MapWhole(status)) {
            message.whole.mapped.emplace(std::move(*mapped));
            return message;
        }
    }
    ReadIntoMemory(input, message.whole);
    return message;
}

omm::ShiftPlan PlanOf(const CliOptions& options, const UtcTimeSource& clock) {
    omm::ShiftPlan plan;
    plan.shiftSeconds = UserShiftSecondsOf(options);
    plan.fixChecksums = options.fixChecksums;
    if (options.nowUtc) plan.targetInstant = UtcInstant{*options.nowUtc, options.nowNanoseconds};
    if (options.realTime) plan.targetInstant = UtcInstant{clock(), 0};
    return plan;
}

int MoveMessage(omm::OmmForm form, const omm::MessagePieces& message, const std::string& name,
                const CliOptions& options, ErrorStream& err, const UtcTimeSource& clock) {
    const omm::ShiftPlan plan = PlanOf(options, clock);
    const std::size_t parts = form == omm::OmmForm::Json ? omm::JsonPartsFor(message.Size()) : 1;
    omm::DocumentShift shift;
    try {
        shift = omm::ShiftDocument(form, message, plan, options.json, parts);
    } catch (const omm::OmmFormatError& error) {
        err << kProgram << name << ": not a mean-elements message in " << omm::FormName(form) << ": " << error.what()
            << '\n';
        return kExitFailure;
    }
    LineMessages warnings(err, kWarning + name + ": ");
    for (const std::string& warning : shift.warnings) warnings.Report(warning);
    warnings.Finish();
    if (!shift.problems.empty()) {
        LineMessages messages(err, kProgram + name + ": ");
        for (const std::string& problem : shift.problems) messages.Report(problem);
        messages.Finish();
        return kExitFailure;
    }
    message.CheckUnchanged();
    const std::optional<omm::MessageText> whole = message.Whole();
    if (options.json) {
        const std::string adjusted = shift.Adjusted(whole->text);
        if (options.outputPath) {
            OutputFile output = OpenTextOutput(options);
            output.Write(adjusted);
            output.Commit();
        }
        OutputFile report = OutputFile::StandardOutput();
        report.Write(OmmJsonReport(form, plan.targetInstant.has_value(), shift, adjusted));
        report.Commit();
        return kExitSuccess;
    }
    OutputFile output = OpenTextOutput(options);
    if (whole) {
        // The text's own bytes and the shift's new values stay in place until the commit.
        shift.ForEachPiece(whole->text, [&output](std::string_view piece) { output.WriteLasting(piece); });
    } else {
        shift.ForEachPiece(
            message, [&output](std::string_view piece) { output.WriteLasting(piece); },
            [&output] { output.WriteOutLasting(); });
    }
    message.CheckUnchanged();
    output.Commit();
    return kExitSuccess;
}

}  // namespace

std::optional<int> RunIfMeanElementsMessage(RunInput& input, const CliOptions& options, ErrorStream& err,
                                            const UtcTimeSource& clock) {
    std::optional<omm::OmmForm> form;
    if (options.format) {
        form = FormNamed(*options.format);
        if (!form) return std::nullopt;  // tle
    } else {
        form = omm::DetectOmmForm(input.ReadAhead(kDetectionBytes, omm::CanTellForm));
        if (!form) return std::nullopt;
    }
    // A report holds the whole adjusted text, so its input is read whole too.
    const MessageInput message = ReadMessageInput(input, *form, options.json);
    if (message.file) return MoveMessage(*form, *message.file, input.DisplayName(), options, err, clock);
    return MoveMessage(*form, omm::TextPieces(message.whole.Text()), input.DisplayName(), options, err, clock);
}

}  // namespace velmora::cli
