#include "ui/main_frame.h"

#include <wx/accel.h>
#include <wx/display.h>
#include <wx/menu.h>

#include <algorithm>
#include <vector>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "resources/main_menu.h"
#include "ui/app_icon.h"
#include "ui/notice_line.h"
#include "ui/quen_doc.h"
#include "ui/quen_view.h"

namespace {

// A new main window starts at three quarters of its display, centred on it; the form's
// initial update then shrinks it to the form.
constexpr int kInitialScreenShare = 4;
constexpr int kInitialScreenShareTaken = 3;
// The lowest the form's area gets: room for a vertical scroll bar beside the horizontal one.
constexpr int kSmallestViewHeight = 80;

wxMenuBar* MakeMenuBar() {
    auto* menuBar = new wxMenuBar;
    for (const auto& menu : velmora::resources::kMainMenu) {
        auto* items = new wxMenu;
        for (int index = 0; index < menu.count; ++index) {
            const auto& item = menu.items[index];
            if (item.label == nullptr)
                items->AppendSeparator();
            else
                items->Append(item.id, item.label);
        }
        menuBar->Append(items, menu.title);
    }
    return menuBar;
}

wxAcceleratorTable MakeAccelerators() {
    std::vector<wxAcceleratorEntry> entries;
    for (const auto& key : velmora::resources::kMainAccelerators) entries.emplace_back(key.flags, key.key, key.id);
    return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

// wxGTK gives a menu item of a standard id whose label names no shortcut the toolkit's
// stock one (Exit gets Ctrl+Q). The menus have exactly the shortcuts their labels list,
// so those are taken off again. Windows adds none.
void RemoveStockShortcuts([[maybe_unused]] wxMenuBar& menuBar) {
#ifdef __WXGTK__
    for (size_t index = 0; index < menuBar.GetMenuCount(); ++index) {
        for (wxMenuItem* item : menuBar.GetMenu(index)->GetMenuItems()) {
            GtkWidget* widget = item->GetMenuItem();
            if (item->IsSeparator() || item->GetItemLabel().Contains('\t') || widget == nullptr) continue;
            GList* closures = gtk_widget_list_accel_closures(widget);
            for (GList* node = closures; node != nullptr; node = node->next) {
                auto* closure = static_cast<GClosure*>(node->data);
                GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
                if (group == nullptr) continue;
                const GtkAccelKey* key = gtk_accel_group_find(
                    group, [](GtkAccelKey*, GClosure* found, gpointer wanted) -> gboolean { return found == wanted; },
                    closure);
                if (key != nullptr) gtk_widget_remove_accelerator(widget, group, key->accel_key, key->accel_mods);
            }
            g_list_free(closures);
        }
    }
#endif
}

bool IsInside(const wxObject* object, const wxWindow* ancestor) {
    for (auto* window = dynamic_cast<const wxWindow*>(object); window != nullptr; window = window->GetParent())
        if (window == ancestor) return true;
    return false;
}

}  // namespace

CMainFrame::CMainFrame(CQuenDoc& document, velmora::System& system)
    : m_document(document), m_system(system), m_wndToolBar(system) {}

bool CMainFrame::Create() {
    if (!wxFrame::Create(nullptr, wxID_ANY, velmora::resources::kMainWindowTitle, wxDefaultPosition, wxDefaultSize,
                         wxDEFAULT_FRAME_STYLE))
        return false;
    // The display the window is on; the main display when it is on none yet (no display
    // need cover the desktop's origin).
    const wxRect screen = wxDisplay(this).GetClientArea();
    SetSize(screen.width * kInitialScreenShareTaken / kInitialScreenShare,
            screen.height * kInitialScreenShareTaken / kInitialScreenShare);
    m_view = new CQuenView(this, m_system);
#ifdef __WXGTK__
    // GTK's overlay scroll bars show only while the pointer moves over the form: a window
    // smaller than the form looked cut off, with no sign that it scrolls. Classic bars
    // show as soon as the form does not fit.
    if (GTK_IS_SCROLLED_WINDOW(m_view->GetHandle()))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(m_view->GetHandle()), false);
#endif

    if (!m_wndToolBar.Create(this, wxID_ANY)) return false;
    if (!m_wndToolBar.LoadToolBar(velmora::ui::kMainResourceNumber)) return false;
    SetToolBar(&m_wndToolBar);
    KeepWithinDisplay();
    // Again once a window manager has put its frame around the window, and whenever
    // the window is resized or moved to another display.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        KeepWithinDisplay();
    });

    // One line of notices about the loaded set (see form_notices.h). Menu help would
    // write over them; the menus have none.
    SetStatusBar(new CNoticeLine(this));
    SetStatusBarPane(-1);

    SetMenuBar(MakeMenuBar());
    RemoveStockShortcuts(*GetMenuBar());
    SetAcceleratorTable(MakeAccelerators());
    SetIcon(velmora::ui::MakeAppIcon());
    Centre(wxBOTH);
#ifdef __WXGTK__
    // wxGTK would hold the first showing back until the window manager has told the size
    // of its frame, keep the outer size and take the frame out of the client area: the
    // form was cut off, and GTK was asked to lay the bars out in a window of 2 x 1 pixels
    // on the way (its warnings on standard error). Shown at once, the window keeps its
    // client size and grows by the frame when the window manager names it.
    m_deferShow = false;
#endif
    return true;
}

void CMainFrame::KeepWithinDisplay() {
    const wxRect area = wxDisplay(this).GetClientArea();
    // What the window takes beside the form's area: its frame, and its menu bar, clock
    // bar and status line.
    const wxSize beside = GetSize() - GetClientSize();
    // The window never gets narrower than the clock bar, so the clock always shows whole,
    // nor lower than the form's scroll bars can be laid out in (GTK warns on standard
    // error of a scroll bar given less than its smallest length); never beyond the work
    // area either.
    const wxSize minimum(std::min(m_wndToolBar.GetBestSize().x + beside.x, area.width),
                         std::min(FromDIP(kSmallestViewHeight) + beside.y, area.height));
    if (minimum != m_minimumSize) {
        m_minimumSize = minimum;
        SetMinSize(minimum);
    }
    // Nor does it ask for more than the work area; where the form does not fit, it scrolls.
    wxSize size = GetSize();
    size.DecTo(area.GetSize());
    if (size != GetSize() && !IsMaximized() && !IsFullScreen()) SetSize(size);
}

bool CMainFrame::TryBefore(wxEvent& event) {
    if (event.GetEventType() == wxEVT_MENU) {
        // A command raised inside the form has already been offered to it on its way up.
        if (m_view != nullptr && !IsInside(event.GetEventObject(), m_view) &&
            m_view->ProcessWindowEventLocally(event))
            return true;
        if (m_document.ProcessEventLocally(event)) return true;
    }
    return wxFrame::TryBefore(event);
}
