// The settings in a per-user file of the XDG layout.

#include "ui/settings.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "resources/main_menu.h"

namespace velmora::ui {
namespace {

constexpr char kSettingsFolder[] = "velmora";
constexpr char kSettingsFileName[] = "velmora.conf";
// Where earlier versions kept the settings: read once if the new file does not exist yet.
constexpr char kEarlierSettingsFolder[] = "Local AppWizard-Generated Applications";
constexpr char kEarlierSettingsFileName[] = "Quen.conf";

wxString UserConfigFile(const char* folder, const char* name) {
    // XDG layout: $XDG_CONFIG_HOME, or ~/.config when it is unset.
    wxStandardPaths& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    wxFileName file(paths.GetUserConfigDir(), name);
    file.AppendDir(folder);
    return file.GetFullPath();
}

std::unique_ptr<wxConfigBase> OpenSettingsFile(const wxString& path) {
    return std::make_unique<wxFileConfig>(resources::kApplicationTitle, resources::kSettingsVendor, path, wxString(),
                                          wxCONFIG_USE_LOCAL_FILE);
}

}  // namespace

wxString SettingsFilePath() { return UserConfigFile(kSettingsFolder, kSettingsFileName); }

wxString EarlierSettingsFilePath() { return UserConfigFile(kEarlierSettingsFolder, kEarlierSettingsFileName); }

std::unique_ptr<wxConfigBase> OpenSettingsToRead() {
    const wxString current = SettingsFilePath();
    if (wxFileName::FileExists(current)) return OpenSettingsFile(current);
    const wxString earlier = EarlierSettingsFilePath();
    return OpenSettingsFile(wxFileName::FileExists(earlier) ? earlier : current);
}

std::unique_ptr<wxConfigBase> OpenSettingsToWrite() {
    const wxFileName file(SettingsFilePath());
    if (!file.DirExists() && !wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) return nullptr;
    return OpenSettingsFile(file.GetFullPath());
}

}  // namespace velmora::ui
