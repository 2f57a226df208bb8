/*
 * Whole-number arithmetic on an array of 32-bit words, lowest word first, with 64-bit
 * intermediates carrying between words. The operations work in place and keep the top word
 * nonzero, which the zero test, the bit length and the comparison rely on. Words at or above
 * m_size hold no meaningful value, so an operation that grows the number must set the new words
 * itself. Growth goes through CheckRoom before anything is stored beyond the old size. Decimal
 * output divides a copy repeatedly and leaves the number itself unchanged.
 */
#include "core/big_unsigned.h"

#include <algorithm>
#include <stdexcept>

namespace velmora {
namespace {

constexpr int kWordBits = 32;
// The largest power of ten in a word, for multiplying and dividing nine digits at a time.
constexpr std::uint32_t kNineDigits = 1000000000;
constexpr int kNineDigitsExponent = 9;

}  // namespace

BigUnsigned::BigUnsigned(std::uint64_t value) {
    while (value != 0) {
        m_words[m_size++] = static_cast<std::uint32_t>(value);
        value >>= kWordBits;
    }
}

BigUnsigned::BigUnsigned(const BigUnsigned& other) { *this = other; }

BigUnsigned& BigUnsigned::operator=(const BigUnsigned& other) {
    m_size = other.m_size;
    std::copy_n(other.m_words.begin(), m_size, m_words.begin());
    return *this;
}

int BigUnsigned::BitLength() const {
    if (m_size == 0) return 0;
    int bits = static_cast<int>(m_size - 1) * kWordBits;
    for (std::uint32_t top = m_words[m_size - 1]; top != 0; top >>= 1) ++bits;
    return bits;
}

bool BigUnsigned::Bit(int index) const {
    const auto word = static_cast<std::size_t>(index / kWordBits);
    // Positions above the number read as zero bits; the size test comes first so that an unset
    // word is never read.
    return word < m_size && (m_words[word] >> (index % kWordBits) & 1) != 0;
}

void BigUnsigned::CheckRoom(std::size_t words) {
    if (words > kMaxWords) throw std::length_error("BigUnsigned: more than kMaxBits bits");
}

// Needed after any step that can clear the top word; a value of zero ends with no words at all.
void BigUnsigned::Trim() {
    while (m_size > 0 && m_words[m_size - 1] == 0) --m_size;
}

void BigUnsigned::MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; i < m_size; ++i) {
        // This cannot overflow: (2^32 - 1) * (2^32 - 1) plus a carry of at most 2^32 - 1 is still
        // below 2^64.
        const std::uint64_t product = std::uint64_t{m_words[i]} * factor + carry;
        m_words[i] = static_cast<std::uint32_t>(product);
        carry = product >> kWordBits;
    }
    if (carry != 0) {
        CheckRoom(m_size + 1);
        m_words[m_size++] = static_cast<std::uint32_t>(carry);
    }
    Trim();  // a factor of zero
}

void BigUnsigned::MultiplyByPowerOfTen(int exponent) {
    constexpr std::uint32_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    // Whole groups of nine zeros go first, leaving an exponent of 0 to 8 as the table index. An
    // exponent of 20 multiplies by 10^9 twice and then by 100.
    for (; exponent >= kNineDigitsExponent; exponent -= kNineDigitsExponent) MultiplyAdd(kNineDigits);
    MultiplyAdd(kPowers[exponent]);
}

void BigUnsigned::ShiftLeft(int bits) {
    if (m_size == 0 || bits == 0) return;
    const auto words = static_cast<std::size_t>(bits / kWordBits);
    const int rest = bits % kWordBits;
    // True when the top word loses bits upwards and one more word is needed. The test on rest also
    // avoids a shift by 32, which is undefined for a 32-bit word.
    const bool spills = rest != 0 && m_words[m_size - 1] >> (kWordBits - rest) != 0;
    const std::size_t size = m_size + words + (spills ? 1 : 0);
    CheckRoom(size);
    // The loop only ORs bits into this word, so its unset content has to be cleared first.
    if (spills) m_words[size - 1] = 0;
    for (std::size_t i = m_size; i-- > 0;) {  // from the top: each word moves up onto words already moved
        const std::uint64_t word = std::uint64_t{m_words[i]} << rest;
        if (word >> kWordBits != 0) m_words[i + words + 1] |= static_cast<std::uint32_t>(word >> kWordBits);
        m_words[i + words] = static_cast<std::uint32_t>(word);
    }
    std::fill(m_words.begin(), m_words.begin() + static_cast<std::ptrdiff_t>(words), 0u);
    m_size = size;
}

void BigUnsigned::ShiftRight(int bits) {
    const auto words = static_cast<std::size_t>(bits / kWordBits);
    const int rest = bits % kWordBits;
    // Every bit is shifted out, which leaves zero.
    if (words >= m_size) {
        m_size = 0;
        return;
    }
    for (std::size_t i = 0; i + words < m_size; ++i) {
        std::uint64_t word = m_words[i + words] >> rest;
        // The low bits of the next higher word fill the space at the top. Going upwards is what
        // keeps that word unmodified until it has been read.
        if (rest != 0 && i + words + 1 < m_size) word |= std::uint64_t{m_words[i + words + 1]} << (kWordBits - rest);
        m_words[i] = static_cast<std::uint32_t>(word);
    }
    m_size -= words;
    Trim();
}

void BigUnsigned::Subtract(const BigUnsigned& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < m_size; ++i) {
        // A negative difference borrows 2^32 from the next word. Taking 1 from 2^32 gives -1 in
        // the low word, stored as 2^32 - 1, and the borrow then clears the high word.
        std::int64_t difference = std::int64_t{m_words[i]} - borrow - (i < other.m_size ? other.m_words[i] : 0);
        borrow = difference < 0 ? 1 : 0;
        m_words[i] = static_cast<std::uint32_t>(difference + (borrow << kWordBits));
    }
    Trim();
}

std::uint32_t BigUnsigned::Divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = m_size; i-- > 0;) {
        // The remainder is below the divisor, so each quotient fits in one word. The divisor must
        // not be zero.
        const std::uint64_t current = remainder << kWordBits | m_words[i];
        m_words[i] = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
}

char* BigUnsigned::WriteDecimal(char* end) const {
    // Nine digits at a time from the lowest.
    char* start = end;
    BigUnsigned rest = *this;
    do {
        std::uint32_t group = rest.Divide(kNineDigits);
        const bool highest = rest.IsZero();  // written without its leading zeros
        // Lower groups are padded to nine digits and the highest is not: 12000000034 splits into
        // 34, written as 000000034, and then 12.
        for (int i = 0; i < kNineDigitsExponent && (group != 0 || !highest); ++i) {
            *--start = static_cast<char>('0' + group % 10);
            group /= 10;
        }
    } while (!rest.IsZero());
    if (start == end) *--start = '0';
    return start;
}

int Compare(const BigUnsigned& a, const BigUnsigned& b) {
    // Without zero words at the top, the number with more words is the larger one.
    if (a.m_size != b.m_size) return a.m_size < b.m_size ? -1 : 1;
    for (std::size_t i = a.m_size; i-- > 0;) {
        if (a.m_words[i] != b.m_words[i]) return a.m_words[i] < b.m_words[i] ? -1 : 1;
    }
    return 0;
}

}  // namespace velmora
