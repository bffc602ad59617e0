// CMovingInfoWnd: the marquee, a borderless strip owned by the main frame that scrolls either the
// information items (text with an optional web link) or the quotes of up to 80 self-selected stocks,
// on one line from right to left or on four lines (a fixed header of the two market indexes and
// three rows) from bottom to top. Its settings live in [movinginfo] of the user's settings document,
// which the application writes back at exit; the decisions that need no window are marquee_layout.h.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/logic/marquee_layout.h"
#include "framework/framework.h"
#include "ui/draw_tools.h"

struct AppState;
class CIniDocument;
struct QuoteKey;

constexpr UINT_PTR kMarqueeTimer = 9029;

// The 16-pixel font of the information items (a face with the Chinese glyphs).
HFONT CreateMarqueeItemFont();

class CMovingInfoWnd : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    // state: the run's state (the link to the quote host, the self-selected stocks); settings: the user's
    // settings document; hasMovingInfo: user.ini [Other] HasMovingInfo.
    CMovingInfoWnd(const AppState& state, CIniDocument& settings, bool& hasMovingInfo);
    ~CMovingInfoWnd() override;

    // Set by the owner before it creates the window.
    std::string sysMark;  // connect.cfg [Other] SysMark, shown in the header
    ColorScheme colors = DefaultDrawToolsSettings().scheme;
    std::vector<MovingInfoItem> items;  // emptied and refilled by the owner
    int AddInfoItem(const MovingInfoItem& item) { return ::AddInfoItem(items, item); }

    // Modeless, from dialog 562, owned by `owner`.
    BOOL CreateStrip(CWnd* owner);
    // Hides the strip and remembers its place (the hide button does the same).
    void HideStrip();
    // The content changed (items or the self-selected list): positions again.
    void Reload();

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    // For tests and the owner.
    bool MultiLine() const { return m_multiLine; }
    bool ShowsQuotes() const { return m_showInfo == false; }
    bool PauseStyle() const { return m_scroller.pauseStyle; }
    bool TopMost() const { return m_topMost; }
    int SpaceMs() const { return m_space; }
    int StopTicks() const { return m_stop; }
    int LineHeight() const { return m_lineHeight; }
    int StripWidth() const { return m_width; }
    const MarqueeScroller& Scroller() const { return m_scroller; }
    // The frame's 12-second poll while the strip is shown: the keys of the first 80 self-selected
    // stocks in list order (room for kMarqueeMaxStocks); 0 when the list is empty.
    int SelfSelectPollKeys(QuoteKey* keys) const;
    // The stocks of the quote content, in list order (at most 80).
    const std::vector<int>& QuoteStocks() const { return m_quoteStocks; }
    void ToggleLayout();
    // The settings button's work after the dialog's OK.
    void ApplySettings(const MovingSettings& chosen);
    // Runs timer 9029 once.
    void Step() { OnTimer(kMarqueeTimer); }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    void OnSettings();
    void OnLayoutButton() { ToggleLayout(); }
    void OnHide() { HideStrip(); }

private:
    void Layout(bool resizeWindow);
    void ComputePositions();
    void RememberPlace();
    int ItemAtPoint(CPoint point) const;
    void SetLayoutTip();
    void PaintHeader(HDC dc);
    void PaintInfoItems(HDC dc, const MarqueeRect& area, bool vertical);
    void PaintQuotes(HDC dc, const MarqueeRect& area, bool vertical);
    void PaintQuote(HDC dc, int stockIndex, int x, int y, bool multiLineColumns);
    void PaintIndex(HDC dc, const char* code, int market, int labelX, const char* label);

    const AppState& m_state;
    CIniDocument& m_settings;
    bool& m_hasMovingInfo;
    CButton m_hideButton, m_settingsButton, m_layoutButton;
    HBITMAP m_icons[4] = {};  // settings, hide, to multi-line, to single-line
    HWND m_tooltip = nullptr;
    bool m_multiLine = false;
    bool m_showInfo = true;
    int m_space = 50;
    int m_stop = 50;
    int m_lineHeight = 14;
    int m_width = kMarqueeDefaultWidth;
    MarqueeLayout m_layout;
    MarqueeScroller m_scroller;
    std::vector<int> m_quoteStocks;
    bool m_inTimer = false;
    bool m_initialised = false;
    bool m_topMost = false;
    bool m_sizing = false;
};
