/*
 * Builds the icon from XPM data compiled into the program.
 */
#include "ui/app_icon.h"

#include "resources/velmora_icon.xpm"

namespace velmora::ui {

wxIcon MakeAppIcon() { return wxIcon(velmora_icon_xpm); }

}  // namespace velmora::ui
