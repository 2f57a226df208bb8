#include "conversion/tle_layout.h"

#include <algorithm>
#include <cstdlib>
#include <locale.h>
#include <stdexcept>

namespace velmora {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';

// Takes a title or line 1 piece starting at `start`: up to and including the next line
// feed, or kMaxLinePieceLength characters. Returns false when the text ends first.
bool TakeLinePiece(std::string_view text, std::size_t start, std::string& piece, std::size_t& next) {
    if (start > text.size()) return false;
    const std::size_t available = text.size() - start;
    const std::string_view rest = text.substr(start, std::min(available, kMaxLinePieceLength));
    const std::size_t lineFeed = rest.find(kLineFeed);
    if (lineFeed != std::string_view::npos) {
        piece.assign(rest.substr(0, lineFeed + 1));
    } else if (rest.size() == kMaxLinePieceLength) {
        piece.assign(rest);
    } else {
        return false;  // the piece runs into the end of the text
    }
    next = start + piece.size();
    return true;
}

// The part of a piece that holds columns: everything before its line end.
std::size_t ContentLength(std::string_view piece) {
    std::size_t length = piece.size();
    if (length > 0 && piece[length - 1] == kLineFeed) {
        --length;
        if (length > 0 && piece[length - 1] == kCarriageReturn) --length;
    }
    return length;
}

locale_t CLocale() {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale;
}

}  // namespace

std::string_view PieceContent(std::string_view piece) { return piece.substr(0, ContentLength(piece)); }

TlePieces SplitTle(std::string_view text) {
    TlePieces pieces;
    std::size_t next = 0;
    if (!TakeLinePiece(text, 0, pieces.title, next)) {
        throw std::invalid_argument(
            "The element set is incomplete: the text ends within its first line "
            "(a title line, line 1 and line 2 are needed).");
    }
    if (!TakeLinePiece(text, next, pieces.line1, next)) {
        throw std::invalid_argument(
            "The element set is incomplete: the text ends before line 2 begins "
            "(a title line, line 1 and line 2 are needed).");
    }
    // Line 2 may end one short of its 69 columns: the end of the text counts as its last one.
    const std::size_t available = text.size() - next;
    if (available + 1 < kLine2PieceLength) {
        throw std::invalid_argument("The element set ends before line 2 is complete: line 2 has " +
                                    std::to_string(available) + " characters, at least " +
                                    std::to_string(kLine2PieceLength - 1) + " are needed.");
    }
    pieces.line2.assign(text.substr(next, std::min(available, kLine2PieceLength)));
    return pieces;
}

std::string_view FieldText(std::string_view piece, TleField field) {
    const std::size_t start = field.firstColumn - 1;
    const std::size_t content = ContentLength(piece);
    if (start >= content) return {};
    return piece.substr(start, std::min(field.width, content - start));
}

double ReadNumber(std::string_view text) {
    const std::string terminated(text);
    return strtod_l(terminated.c_str(), nullptr, CLocale());  // atof is strtod without an end
}

int ReadInteger(std::string_view text) {
    const std::string terminated(text);
    return std::atoi(terminated.c_str());  // digits and signs do not depend on the locale
}

double ReadFieldNumber(std::string_view piece, TleField field) { return ReadNumber(FieldText(piece, field)); }

int ReadFieldInteger(std::string_view piece, TleField field) { return ReadInteger(FieldText(piece, field)); }

void WriteField(std::string& piece, TleField field, std::string_view value) {
    WriteField(piece.data(), piece.size(), field, value);
}

void WriteField(char* piece, std::size_t length, TleField field, std::string_view value) {
    const std::size_t start = field.firstColumn - 1;
    const std::size_t content = ContentLength(std::string_view(piece, length));
    if (start >= content) return;
    const std::size_t count = std::min({field.width, content - start, value.size()});
    value.copy(piece + start, count);
}

}  // namespace velmora
