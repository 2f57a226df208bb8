#pragma once
// The About box's template: every control in template order, placed in dialog units
// (a quarter of the dialog font's average character width, an eighth of its height).

namespace velmora::resources {

enum class AboutControlKind { Icon, OkButton, GroupBox, Label };

struct AboutControl {
    AboutControlKind kind;
    const char* text;
    int x, y, width, height;
};

inline constexpr char kAboutCaption[] = "About The Velmora";
inline constexpr int kAboutWidth = 328;
inline constexpr int kAboutHeight = 185;

// Where people can send what they find; it names no person on purpose.
inline constexpr char kAboutContactLine[] = "Report problems and ideas on the Velmora issue tracker.";

inline constexpr AboutControl kAboutControls[] = {
    {AboutControlKind::Icon, "", 11, 17, 21, 20},
    {AboutControlKind::OkButton, "OK", 271, 7, 50, 16},
    {AboutControlKind::GroupBox, "Accuracy", 7, 47, 314, 39},
    {AboutControlKind::Label,
     "This convertor adjusts the TLE into the future or past by altering ONLY the Epoch Time", 21, 57, 289, 8},
    {AboutControlKind::Label,
     "and Right Ascension (RAAN). This convertor is only accurate for a TLE that needs", 22, 65, 281, 8},
    {AboutControlKind::Label,
     "conversion because the launch of satellite was delayed in time from the expected.", 22, 73, 282, 8},
    {AboutControlKind::GroupBox, "Features", 7, 88, 314, 47},
    {AboutControlKind::Label, "Application features:", 21, 97, 68, 8},
    {AboutControlKind::Label, "1. Leap years are the years divisible by four, 1960 to 2056.", 29, 106, 216, 8},
    {AboutControlKind::GroupBox, "Contact information", 7, 142, 314, 36},
    {AboutControlKind::Label, kAboutContactLine, 27, 156, 206, 8},
    {AboutControlKind::Label, "Description of Bugs or just cudos would be appreciated!", 27, 165, 179, 8},
    {AboutControlKind::Label, "2. You can drag and drop a TLE file onto the application and it will", 29, 113, 210, 8},
    {AboutControlKind::Label, "automatically open the file and process.", 38, 121, 128, 8},
};

}  // namespace velmora::resources
