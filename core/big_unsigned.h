#pragma once
// A whole number of up to 4096 bits, for the exact conversions between decimal text and
// doubles: every double is m * 2^e, and every decimal text d * 10^k, so both ways are
// whole-number arithmetic once the numbers are large enough to hold the exact values.
// Fixed room and no allocation.

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {

class BigUnsigned {
public:
    static constexpr int kMaxBits = 4096;

    explicit BigUnsigned(std::uint64_t value = 0);
    // Only the words in use are copied.
    BigUnsigned(const BigUnsigned& other);
    BigUnsigned& operator=(const BigUnsigned& other);

    bool IsZero() const { return m_size == 0; }
    // The number of bits up to the highest one set; 0 for zero.
    int BitLength() const;
    bool Bit(int index) const;

    // this * factor + addend.
    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend = 0);
    void MultiplyByPowerOfTen(int exponent);  // exponent >= 0
    void ShiftLeft(int bits);
    void ShiftRight(int bits);  // drops the bits shifted out
    // this - other, where other <= this.
    void Subtract(const BigUnsigned& other);
    // Divides in place; returns the remainder.
    std::uint32_t Divide(std::uint32_t divisor);
    // Writes the decimal digits ("0" for zero) so that they end before `end`, in a buffer
    // with room for kMaxDecimalDigits before it; returns where they start.
    static constexpr std::size_t kMaxDecimalDigits = kMaxBits / 3 + 9;  // a digit holds more than three bits
    char* WriteDecimal(char* end) const;

    // -1, 0 or 1 as a is less than, equal to or greater than b.
    friend int Compare(const BigUnsigned& a, const BigUnsigned& b);

private:
    static constexpr std::size_t kMaxWords = kMaxBits / 32;
    // Throws std::length_error beyond kMaxWords: the callers keep their numbers within
    // kMaxBits, so this is a broken invariant, never a reachable input.
    static void CheckRoom(std::size_t words);
    void Trim();

    std::array<std::uint32_t, kMaxWords> m_words;  // the lowest first; only m_size of them are set
    std::size_t m_size = 0;                        // no zero word at the top
};

}  // namespace velmora
