// The desktop program's entry point.
#include "ui/quen_app.h"

wxIMPLEMENT_APP(CQuenApp);
