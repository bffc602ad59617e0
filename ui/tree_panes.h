// The shared pieces of the tree panes: CSkinTreeCtrl, a tree control without a non-client area that tells
// its parent after each paint (so the parent can move its own scroll bar) and can paint over a custom
// background; CFrameTreeCtrl, the variant with a gradient background and a frame; GetVisibleItemByIndex,
// which maps a scroll position to an item; and CTreeBaseWnd, the panes' base window, which opens the
// keyboard wizard when the user starts typing.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "core/key_wizard.h"
#include "framework/framework.h"

// Posted by a CSkinTreeCtrl to its parent before each WM_PAINT is handled; wParam 0, lParam 0.
constexpr UINT UM_TREEPAINTED = WM_USER + 1150;

class CSkinTreeCtrl : public CTreeCtrl {
    FW_DECLARE_MESSAGE_MAP()
public:
    // doubleBuffer: paint into memory over DrawBackground, then to the screen in one transfer.
    explicit CSkinTreeCtrl(bool doubleBuffer = false) : m_doubleBuffer(doubleBuffer) {}

    virtual void DrawBackground(CDC* dc, int left, int top, int right, int bottom);
    bool IsDoubleBuffered() const { return m_doubleBuffer; }

protected:
    void OnPaint();
    LRESULT OnScrollMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcCalcSizeMsg(WPARAM wParam, LPARAM lParam);
    void OnNcPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnItemExpanding(NMHDR* header, LRESULT* result);
    void OnItemExpanded(NMHDR* header, LRESULT* result);

    bool m_doubleBuffer;
};

class CFrameTreeCtrl : public CSkinTreeCtrl {
public:
    explicit CFrameTreeCtrl(bool doubleBuffer = true) : CSkinTreeCtrl(doubleBuffer) {}
    void DrawBackground(CDC* dc, int left, int top, int right, int bottom) override;
};

// The n-th item (from 0) as the tree shows it: roots in order, the children of an expanded root, the
// children of an expanded child; deeper levels are not descended. Null when fewer items are shown.
HTREEITEM GetVisibleItemByIndex(const CTreeCtrl& tree, int n);

// What a window that opens the keyboard wizard needs from the application.
class IKeyWizardHost {
public:
    virtual const KeyWizardSources& GetKeyWizardSources() = 0;
    virtual IKeyWizardShell& GetKeyWizardShell() = 0;
    // The wizard's anchor: the bottom-right corner (screen) of the current view's window rectangle.
    virtual POINT GetKeyWizardAnchor() = 0;

protected:
    ~IKeyWizardHost() = default;
};

// True for the characters that open the wizard from a tree pane: digits, ASCII letters, '.' and '?'.
bool OpensKeyWizard(WPARAM character);

class CTreeBaseWnd : public CWnd {
public:
    explicit CTreeBaseWnd(IKeyWizardHost& host) : m_host(host) {}
    BOOL PreTranslateMessage(MSG* msg) override;
    bool IsWizardOpen() const { return m_wizardOpen; }

protected:
    IKeyWizardHost& m_host;
    bool m_wizardOpen = false;
};
