// The skinned rich edit.
#include "ui/rich_edit.h"

#include <richedit.h>

#include <cstring>

#include "framework/app.h"
#include "ui/new_menu.h"

FW_IMPLEMENT_DYNAMIC(CSkinRichEdit, CRichEditCtrl)

FW_BEGIN_MESSAGE_MAP(CSkinRichEdit, CRichEditCtrl)
    FW_ON_WM_RBUTTONUP()
    FW_ON_WM_ERASEBKGND()
FW_END_MESSAGE_MAP()

CSkinRichEdit::CSkinRichEdit() = default;

CSkinRichEdit::~CSkinRichEdit() { m_font.DeleteObject(); }

// Replaces the former names; a count of zero or less leaves the list empty.
void CSkinRichEdit::SetExtraEntries(const HostServerInfo& info)
{
    m_extraEntries.clear();
    int count = info.extraEntryCount;
    if (count > 3) count = 3;
    for (int n = 0; n < count; ++n) {
        const char* name = info.extraEntryNames[n];
        // The bounded length also copes with a name that fills all nine characters and has no
        // terminating zero.
        m_extraEntries.emplace_back(name, strnlen(name, 9));
    }
}

// Needs the window, as font, colours and read-only state are sent to it as messages. Painting is
// off meanwhile, so that the half-changed states don't flicker; the Invalidate at the end shows
// the result.
void CSkinRichEdit::ResetFont(const DrawToolsSettings& settings)
{
    SetRedraw(FALSE);
    m_font.DeleteObject();
    const UserFontSetting& user = settings.fonts[2];
    const bool nt = settings.platformIsNT;
    const BYTE charset = nt && ::lstrcmpiA(user.face, "System") == 0 ? ANSI_CHARSET : DEFAULT_CHARSET;
    m_font.CreateFont(user.height, 0, 0, 0, user.weight, 0, 0, 0, charset, 0, 0, nt ? ANTIALIASED_QUALITY : 0, 0,
                      user.face);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.m_hObject), TRUE);
    SendMessage(EM_SETREADONLY, TRUE);
    const COLORREF* colours = settings.scheme.colors;
    m_textColor = m_colorVariant == 1 ? colours[32] : colours[18];
    m_background = m_colorVariant == 1 ? colours[33] : colours[0];
    CHARFORMATA format = {};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR | CFM_CHARSET;
    // With CFM_COLOR in the mask, a zero here also switches off the automatic colour, which would
    // override crTextColor.
    format.dwEffects = 0;
    format.crTextColor = m_textColor;
    format.bCharSet = GB2312_CHARSET;
    SetDefaultCharFormat(format);
    // Text the control already holds, and the insertion point of an empty control, take the colour too: some
    // rich edits keep the format of the existing runs for new text instead of the default one.
    SendMessage(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
    // FALSE selects the given colour instead of the system's window colour.
    SetBackgroundColor(FALSE, m_background);
    SetRedraw(TRUE);
    Invalidate(FALSE);
}

void CSkinRichEdit::TrackMenu(CMenu* menu, CPoint screen, CWnd* owner)
{
    menu->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, owner);
}

void CSkinRichEdit::OnRButtonUp(UINT, CPoint point)
{
    if (m_menuIndex >= 0) {
        // Loaded anew for each click, so the extra entries appended below never pile up.
        CNewMenu menu;
        if (menu.LoadMenu(IDR_TEXT_PANE_MENU_RESOURCE)) {
            menu.LoadToolBar(IDR_TEXT_PANE_MENU_ICONS);
            CMenu* sub = menu.GetSubMenu(m_menuIndex);
            auto* popup = dynamic_cast<CNewMenu*>(sub);
            if (sub) {
                if (m_menuIndex == kTextPaneSubMenu) {
                    for (size_t n = 0; n < m_extraEntries.size(); ++n) {
                        // Three names take the commands 33688, 33689 and 33690, in the order of
                        // the list.
                        const UINT id = kFirstExtraEntryCommand + static_cast<UINT>(n);
                        // A sub-menu that is a CNewMenu gets owner-drawn entries like its others;
                        // a plain one takes ordinary strings.
                        if (popup)
                            popup->AppendODMenu(MF_STRING, id, m_extraEntries[n].c_str());
                        else
                            sub->AppendMenu(MF_STRING, id, m_extraEntries[n].c_str());
                    }
                }
                CPoint screen = point;
                // The click comes in client coordinates, while the menu is placed in screen
                // coordinates.
                ClientToScreen(&screen);
                CWnd* mainWindow = FwGetMainWnd();
                TrackMenu(sub, screen, mainWindow ? mainWindow : GetParent());
            }
        }
    }
    Default();
}

// Returning TRUE tells Windows that the background is done, so it isn't erased again in another
// colour.
BOOL CSkinRichEdit::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_background);
    return TRUE;
}
