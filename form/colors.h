#pragma once
// Colour values as the form stores them: red in the lowest byte, then green, then blue.

#include <cstdint>

namespace velmora {

using ColorValue = std::uint32_t;

constexpr ColorValue Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr std::uint32_t RedOf(ColorValue c) { return c & 0xFFu; }
constexpr std::uint32_t GreenOf(ColorValue c) { return (c >> 8) & 0xFFu; }
constexpr std::uint32_t BlueOf(ColorValue c) { return (c >> 16) & 0xFFu; }

// Every colour the system gives a field.
constexpr ColorValue kEditedYellow = Rgb(255, 255, 0);        // a value just changed or set
constexpr ColorValue kInactiveGrey = Rgb(170, 170, 170);      // a delta field not in use
constexpr ColorValue kInactiveTextGrey = Rgb(68, 68, 68);     // text on inactive grey
constexpr ColorValue kNegativeRed = Rgb(255, 51, 51);         // a value below zero
constexpr ColorValue kNonNegativeGreen = Rgb(34, 255, 34);    // a value of zero or more
constexpr ColorValue kLoadedTextBlue = Rgb(187, 204, 255);    // the loaded element set
constexpr ColorValue kAdjustedTextGreen = Rgb(187, 204, 136); // the adjusted element set
constexpr ColorValue kBlack = Rgb(0, 0, 0);                   // text of a field in use

constexpr ColorValue SignColor(double value) { return value < 0 ? kNegativeRed : kNonNegativeGreen; }

}  // namespace velmora
