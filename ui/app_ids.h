#pragma once
// The numbers of the program's commands, controls and resources in one place.
//
// The command numbers come from the resource scripts the program was first built
// with (57600 and up). wxGTK keeps window and menu ids below 32767, so each of those
// commands travels as the matching wx standard id; the original number stays next to
// it so both can be found from either side.

#include <wx/defs.h>

namespace velmora::ui {

struct CommandId {
    int resourceNumber;  // the number in the original resource script
    int windowId;        // the id wx carries it with
};
// wxGTK refuses window ids from here on.
inline constexpr int kLargestWindowId = 32766;

inline constexpr CommandId kFileNewCommand{57600, wxID_NEW};
inline constexpr CommandId kFileOpenCommand{57601, wxID_OPEN};
inline constexpr CommandId kFileSaveCommand{57603, wxID_SAVE};
inline constexpr CommandId kFileSaveAsCommand{57604, wxID_SAVEAS};
inline constexpr CommandId kAppAboutCommand{57664, wxID_ABOUT};
inline constexpr CommandId kAppExitCommand{57665, wxID_EXIT};
// Clipboard and undo keep wx's standard ids: a focused wx text field answers them with
// its own clipboard action, everything else has no handler for them.
inline constexpr CommandId kEditCopyCommand{57634, wxID_COPY};
inline constexpr CommandId kEditCutCommand{57635, wxID_CUT};
inline constexpr CommandId kEditPasteCommand{57637, wxID_PASTE};
inline constexpr CommandId kEditUndoCommand{57643, wxID_UNDO};
// wx has no pane-cycling ids; nothing in the program handles these two.
inline constexpr CommandId kNextPaneCommand{57680, wxID_HIGHEST + 1};
inline constexpr CommandId kPreviousPaneCommand{57681, wxID_HIGHEST + 2};

// The clock field of the tool bar. Its number is a window id above wxGTK's limit, so
// the field carries a wx id of its own.
inline constexpr CommandId kClockField{32774, wxID_HIGHEST + 3};
inline constexpr int kClockFieldId = kClockField.windowId;
// The tool bar's one button, always disabled. A tool id is no window id: it keeps its number.
inline constexpr int kBlankToolId = 32776;

// Number shared by the menu, accelerators, icon and tool bar resources.
inline constexpr int kMainResourceNumber = 128;
// The About box's dialog template.
inline constexpr int kAboutDialogNumber = 100;

}  // namespace velmora::ui
