// The settings in the registry: HKEY_CURRENT_USER\Software\<vendor>\<application title>,
// where such programs keep theirs.

#include "ui/settings.h"

#include <wx/buffer.h>
#include <wx/msw/regconf.h>

#include "resources/main_menu.h"

namespace velmora::ui {
namespace {

std::unique_ptr<wxConfigBase> OpenRegistrySettings() {
    return std::make_unique<wxRegConfig>(resources::kApplicationTitle, resources::kSettingsVendor);
}

}  // namespace

wxString SettingsFilePath() { return wxString(); }

wxString EarlierSettingsFilePath() { return wxString(); }

std::unique_ptr<wxConfigBase> OpenSettingsToRead() { return OpenRegistrySettings(); }

std::unique_ptr<wxConfigBase> OpenSettingsToWrite() { return OpenRegistrySettings(); }

}  // namespace velmora::ui
