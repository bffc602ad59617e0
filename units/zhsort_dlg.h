// CZhsortDlg ("综合排名"): the modeless window of the nine ranking boards of one category, 3 x 3 (layout 0)
// or boards 0, 1, 3 and 5 in a row (layout 1), opened from the main menu's composite-ranking commands. It
// holds the boards as the composite ranking unit does (CRankBoards), asks the quote host with its own
// request id (window id 9) and refreshes on its timer 1; a double click or Enter opens the selected stock.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "net/logic/answer_sinks.h"
#include "net/window_ids.h"
#include "ui/caption_dialog.h"
#include "units/panels/zhsort_boards.h"

class CHostCodec;
class CMarketSession;
struct STOCKRECORD;
struct UserIniSettings;

namespace units {

// What the dialog needs of the main frame.
class IZhsortDlgHost {
public:
    virtual ~IZhsortDlgHost() = default;
    virtual CMarketSession& Session() = 0;
    // The loaded settings: "ZFPeriod", "HQRefreshTime", the layout (zhStyle), "SimpleMode", "BigStatusBar".
    virtual UserIniSettings& User() = 0;
    // The quote host's codec; null while the client has none.
    virtual CHostCodec* Codec() = 0;
    virtual HWND MainWindow() = 0;
    virtual void ShowStock(const STOCKRECORD& stock) = 0;
    // The after-hours download runs, or the light-traffic edition is away from the trading hours: the timer
    // asks nothing.
    virtual bool RefreshPaused() = 0;
    // The main menu's "综合排名" submenu at the screen point, owned by the main window.
    virtual void ShowRankingMenu(POINT screen) = 0;
    // The window's close (Esc, its close box): the frame that owns it destroys it.
    virtual void CloseRankingWindow(HWND window) = 0;
};

constexpr UINT kZhsortDlgTimer = 1;
constexpr UINT kZhsortDlgAnswerType = 148;
constexpr UINT kCmdRankingNineBoards = 33117;  // "3行3列"
constexpr UINT kCmdRankingFourBoards = 33118;  // "1行4列"

class CZhsortDlg : public CCaptionButtonDlg, public IAnswerTaker {
    FW_DECLARE_MESSAGE_MAP()
public:
    static constexpr int kWindowId = WID_RANKING_DIALOG;

    // The window takes the answers of its window id from `answers` while it lives.
    CZhsortDlg(IZhsortDlgHost& host, CAnswerSinks& answers, int category, CWnd* parent = nullptr);

    // Creates the modeless window (resource 379).
    BOOL CreateModeless(CWnd* parent);
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void TakeAnswer(const HostAnswer& answer) override;
    void CreateCaptionButtons() override;
    void OnCaptionButton1() override;
    void OnCaptionButton2() override;

    // Messages 198 and 203 of the main frame: the speed minutes or the category changed.
    void SpeedMinutesChanged();
    void SetCategory(int category);
    // A category command of the main frame: another category is set and loaded; the category shown
    // already asks the host nothing.
    void ChooseCategory(int category);
    int Category() const { return m_boards.Category(); }
    // The message the main frame sends when the speed boards' minutes ("ZFPeriod") changed.
    static constexpr UINT kSpeedMinutesMessage = 198;
    // Applies the layout (0 or 1) and refreshes.
    void SetLayout(int layout);
    int Layout() const { return m_layoutId; }
    void Refresh();
    // Arrow keys and Enter as the window takes them; true when handled.
    bool OnKey(UINT key);

    // For the tests.
    int Selected() const { return m_selected; }
    bool BoardsReady() const { return m_ready; }
    int RequestsSent() const { return m_requests; }
    int AnswersTaken() const { return m_answers; }
    uint16_t RequestId() const { return m_requestId; }
    const panels::CRankBoards& Boards() const { return m_boards; }
    const panels::RankRect& BoardRect(int board) const { return m_rects[board]; }
    int HitTest(POINT p) const;
    void OnTimerTick();

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnTimer(UINT_PTR id);
    void OnShowWindow(BOOL show, UINT status);
    void OnSize(UINT type, int cx, int cy);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnCancel() override;
    void PostNcDestroy() override;
    LRESULT OnSpeedMinutes(WPARAM, LPARAM);
    LRESULT OnCategoryMessage(WPARAM, LPARAM);
    LRESULT OnShownTexts(WPARAM, LPARAM to);

private:
    void ApplyLayout();
    void BuildNames();
    void PlaceBoards(int width, int height);
    void PaintBoards(HDC memory, const RECT& client);
    void DrawBoard(CDC& dc, int board);
    void ShowSelected();
    void RestartTimer();
    bool Online() const;

    IZhsortDlgHost& m_host;
    panels::CRankBoards m_boards;
    std::array<std::string, panels::kRankBoardCount> m_names;
    panels::RankDialogLayout m_layout;
    int m_layoutId = 0;
    panels::RankRect m_rects[panels::kRankBoardCount];
    int m_selected = 0;
    bool m_ready = true;
    bool m_inTimer = false;
    uint16_t m_requestCounter = 0;
    uint16_t m_requestId = 0;
    int m_requests = 0;
    int m_answers = 0;
    CAnswerSinks& m_sinks;
    CAnswerSinks::Registration m_answerSink;
};

}  // namespace units
