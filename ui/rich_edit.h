// CSkinRichEdit: the read-only rich-text viewer of the text panes. Its font is the user's third (news) font, its
// text and background colours come from the colour scheme, it paints its own background and its right button
// shows a sub-menu of the shared text-pane menu resource instead of the system's edit menu.
//
// Owners create it (style 0x50210844), call SetMenuIndex, may change m_colorVariant, and call ResetFont; again
// whenever the fonts or the scheme change.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/controls.h"
#include "net/server_info.h"
#include "ui/draw_tools.h"

// The shared right-button menu of the text panes, and the toolbar whose icons its items show.
constexpr UINT IDR_TEXT_PANE_MENU_RESOURCE = 181;
constexpr UINT IDR_TEXT_PANE_MENU_ICONS = 128;
// The text pane's sub-menu, which ends with "权息资料", and the first command of the host's extra entries.
constexpr int kTextPaneSubMenu = 3;
constexpr UINT kFirstExtraEntryCommand = 33688;

class CSkinRichEdit : public CRichEditCtrl {
    FW_DECLARE_DYNAMIC(CSkinRichEdit)
    FW_DECLARE_MESSAGE_MAP()
public:
    CSkinRichEdit();
    ~CSkinRichEdit() override;

    // The sub-menu the right button shows; negative: the control's own right-button handling.
    void SetMenuIndex(int index) { m_menuIndex = index; }
    int GetMenuIndex() const { return m_menuIndex; }
    // The extra entries the quote host named at login (at most three names of up to nine characters).
    void SetExtraEntries(const HostServerInfo& info);
    const std::vector<std::string>& GetExtraEntries() const { return m_extraEntries; }
    // The user's third font, the variant's colours and read-only mode, from the settings of the drawing pools.
    void ResetFont(const DrawToolsSettings& settings);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetBackgroundColor() const { return m_background; }
    CFont& GetOwnFont() { return m_font; }

    // 1: colours 32 (text) and 33 (background) of the scheme; 0: colour 18 and colour 0.
    int m_colorVariant = 1;

protected:
    // Shows the pop-up at a screen point, owned by `owner`.
    virtual void TrackMenu(CMenu* menu, CPoint screen, CWnd* owner);

    void OnRButtonUp(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);

    CFont m_font;
    int m_menuIndex = 0;
    std::vector<std::string> m_extraEntries;
    COLORREF m_textColor = 0;
    COLORREF m_background = 0xFFFFFF;
};
