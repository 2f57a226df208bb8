#pragma once
// Menu 128 and accelerators 128 of the main window, and its document strings.

#include <wx/accel.h>
#include <wx/defs.h>

#include <iterator>

#include "ui/app_ids.h"

namespace velmora::resources {

// The caption of every message box and the name of the settings.
inline constexpr char kApplicationTitle[] = "Quen";
// Shown from creation to the end; no document name is ever added.
inline constexpr char kMainWindowTitle[] = "Velmora";
// The vendor part of the per-user settings key on Windows.
inline constexpr char kSettingsVendor[] = "Local AppWizard-Generated Applications";

struct MenuItem {
    const char* label;  // nullptr for a separator
    int id;
};

struct Menu {
    const char* title;
    const MenuItem* items;
    int count;
};

inline constexpr MenuItem kFileMenuItems[] = {
    {"&Open TLE\tCtrl+O", ui::kFileOpenCommand.windowId},
    {"&Save Adjusted TLE\tCtrl+S", ui::kFileSaveCommand.windowId},
    {"Save Adjusted TLE &As...", ui::kFileSaveAsCommand.windowId},
    {nullptr, 0},
    {"E&xit", ui::kAppExitCommand.windowId},
};
inline constexpr MenuItem kAboutMenuItems[] = {
    {"About Velmora", ui::kAppAboutCommand.windowId},
};
inline constexpr Menu kMainMenu[] = {
    {"&File", kFileMenuItems, static_cast<int>(std::size(kFileMenuItems))},
    {"&About", kAboutMenuItems, static_cast<int>(std::size(kAboutMenuItems))},
};

struct Accelerator {
    int flags;  // wxACCEL_*
    int key;    // WXK_* or a character
    int id;
};

// The clipboard and undo keys are listed so they do nothing outside a text field; in a
// focused field the field's own clipboard action answers them.
inline constexpr Accelerator kMainAccelerators[] = {
    {wxACCEL_CTRL, 'N', ui::kFileNewCommand.windowId},
    {wxACCEL_CTRL, 'O', ui::kFileOpenCommand.windowId},
    {wxACCEL_CTRL, 'S', ui::kFileSaveCommand.windowId},
    {wxACCEL_CTRL, 'Z', ui::kEditUndoCommand.windowId},
    {wxACCEL_CTRL, 'X', ui::kEditCutCommand.windowId},
    {wxACCEL_CTRL, 'C', ui::kEditCopyCommand.windowId},
    {wxACCEL_CTRL, 'V', ui::kEditPasteCommand.windowId},
    {wxACCEL_ALT, WXK_BACK, ui::kEditUndoCommand.windowId},
    {wxACCEL_SHIFT, WXK_DELETE, ui::kEditCutCommand.windowId},
    {wxACCEL_CTRL, WXK_INSERT, ui::kEditCopyCommand.windowId},
    {wxACCEL_SHIFT, WXK_INSERT, ui::kEditPasteCommand.windowId},
    {wxACCEL_NORMAL, WXK_F6, ui::kNextPaneCommand.windowId},
    {wxACCEL_SHIFT, WXK_F6, ui::kPreviousPaneCommand.windowId},
};

}  // namespace velmora::resources
