#pragma once
// Icon 128: the main window's icon, also shown in the About box.

#include <wx/icon.h>

namespace velmora::ui {

wxIcon MakeAppIcon();

}  // namespace velmora::ui
