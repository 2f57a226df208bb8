#pragma once
// Where the desktop program keeps its settings (the recent-file list, the preview
// pages): in the registry on Windows (settings_msw.cpp), in a per-user file elsewhere
// (settings_gtk.cpp). ui/CMakeLists.txt builds the one for its toolkit.

#include <wx/confbase.h>
#include <wx/string.h>

#include <memory>

namespace velmora::ui {

// The settings to read at start.
std::unique_ptr<wxConfigBase> OpenSettingsToRead();
// The settings to write at exit; nothing when their place cannot be made (they are a
// convenience: a failure costs only the list).
std::unique_ptr<wxConfigBase> OpenSettingsToWrite();

// The per-user settings file: "$XDG_CONFIG_HOME/velmora/velmora.conf" (~/.config when
// unset); empty on Windows, whose settings live in the registry.
wxString SettingsFilePath();
// Where earlier versions kept them; read at start while the file above does not exist.
// Empty on Windows.
wxString EarlierSettingsFilePath();

}  // namespace velmora::ui
