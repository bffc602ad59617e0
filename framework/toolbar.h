// CToolBar: a control bar made on the system toolbar control. Its buttons come from a toolbar resource (type
// 241: the image size and one command id per button, 0 for a separator) and one bitmap strip whose mask colour
// becomes transparent. Docked along a horizontal edge or floating the buttons lie in rows (a button with
// TBBS_WRAPPED ends a row); docked along a vertical edge they lie in one column. A click sends WM_COMMAND with
// the button's id to the bar's owner (the frame), tooltips show the part after "\n" of the string resource of
// the button's id, and at idle time each button takes its enabled and checked state from the frame's routing.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "framework/barlayout.h"
#include "framework/controlbar.h"

// Button styles of SetButtonInfo / GetButtonStyle: the low word is the button kind, the high word its state.
constexpr UINT TBBS_BUTTON = TBSTYLE_BUTTON;
constexpr UINT TBBS_SEPARATOR = TBSTYLE_SEP;
constexpr UINT TBBS_CHECKBOX = TBSTYLE_CHECK;
constexpr UINT TBBS_GROUP = TBSTYLE_GROUP;
constexpr UINT TBBS_CHECKGROUP = TBSTYLE_CHECKGROUP;
constexpr UINT TBBS_DROPDOWN = TBSTYLE_DROPDOWN;  // the owner hears TBN_DROPDOWN when the arrow is pressed
constexpr UINT TBBS_CHECKED = MAKELONG(0, TBSTATE_CHECKED);
constexpr UINT TBBS_INDETERMINATE = MAKELONG(0, TBSTATE_INDETERMINATE);
constexpr UINT TBBS_PRESSED = MAKELONG(0, TBSTATE_PRESSED);
constexpr UINT TBBS_HIDDEN = MAKELONG(0, TBSTATE_HIDDEN);
constexpr UINT TBBS_WRAPPED = MAKELONG(0, TBSTATE_WRAP);
constexpr UINT TBBS_DISABLED = MAKELONG(0, TBSTATE_ENABLED);  // inverted: set when the button is NOT enabled

class CToolBar : public CControlBar {
    FW_DECLARE_DYNAMIC(CToolBar)
    FW_DECLARE_MESSAGE_MAP()
public:
    CToolBar();
    ~CToolBar() override;

    // `style`: window style and bar style (CBRS_*); `ctrlStyle`: toolbar-control styles (TBSTYLE_FLAT, ...).
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = FW_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect borders = CRect(0, 0, 0, 0), UINT id = FW_IDW_TOOLBAR);

    // Buttons and bitmap of toolbar resource `id` (the bitmap of the same id, light grey transparent).
    BOOL LoadToolBar(UINT id);
    // The image strip: bitmap resource `id` cut into images of the current image size, `mask` transparent.
    BOOL LoadBitmap(UINT id, COLORREF mask = RGB(192, 192, 192));
    BOOL SetBitmap(HBITMAP bitmap, COLORREF mask = RGB(192, 192, 192));
    // Button size (image size + 7 x 7 at least) and image size.
    void SetSizes(SIZE button, SIZE image);
    CSize GetButtonSize() const { return m_sizeButton; }
    CSize GetImageSize() const { return m_sizeImage; }
    // Replaces all buttons: each non-zero id gets the next image, 0 a separator. With null ids, `count` plain
    // buttons without id or image are made, for SetButtonInfo to fill.
    BOOL SetButtons(const UINT* ids, int count);
    // Replaces all buttons with these, each as SetButtonInfo would leave it, in one pass: the control
    // neither repaints nor lays itself out per button.
    struct ButtonInfo {
        UINT id;
        UINT style;
        int image;
    };
    BOOL SetButtons(const ButtonInfo* buttons, int count);

    int GetCount() const override;
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, LPRECT rect) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
    void SetButtonInfo(int index, UINT id, UINT style, int image);
    HWND GetToolTips() const { return reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS)); }

    // ----- layout -----
    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC* dc);
    // Over a button the control handles the click; elsewhere docking is toggled.
    void OnLButtonDblClk(UINT flags, CPoint point);

    int m_nMRUWidth = 32767;  // the floating width last committed (LM_COMMIT)

protected:
    // Lays the buttons out in rows with the wrap flags of `wraps` (one per button) and returns the size of the
    // bar, borders included.
    CSize ApplyLayout(const std::vector<bool>& wraps, BOOL horz);
    std::vector<FwToolItem> MeasureItems() const;
    // The wraps that the program set through SetButtonStyle (TBBS_WRAPPED), kept apart from the ones a vertical
    // layout puts on every button.
    std::vector<bool> m_wraps;
    // Whether the last layout was a vertical one (a wrap on every button): buttons set anew get the wraps of
    // that layout at once, so that the next layout changes nothing (each wrap changed alone lays the control
    // out again).
    bool m_laidOutVertically = false;
    CSize m_sizeButton = CSize(23, 22);
    CSize m_sizeImage = CSize(16, 15);
    HIMAGELIST m_hImageList = nullptr;
    // Fills a tooltip request from the string resources; TRUE when the id has a text.
    BOOL FillToolTip(NMHDR* header);
};

// The command state of one toolbar button while it is updated.
class FwToolCmdUI : public FwBarCmdUI {
public:
    void Enable(BOOL on) override;
    void SetCheck(int check) override;

    // The button as the update pass read it, so that the handlers' calls do not ask the control again;
    // kept in step with what they change.
    TBBUTTON m_button = {};
    bool m_buttonRead = false;

private:
    bool CurrentButton(TBBUTTON& b);
};
