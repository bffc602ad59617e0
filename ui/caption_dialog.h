// CCaptionButtonDlg: a dialog with two small labelled buttons in its own title bar, left of the system
// buttons. Each button shows an image of a strip bitmap and a short text, lights up under the mouse, shows a
// pressed image while held and reports a click through a virtual hook. Everything happens in the non-client
// area, through the dialog's message map, without child windows; a dialog without a caption behaves as a
// plain dialog.
//
// A derived dialog sets its buttons up in CreateCaptionButtons (CCaptionButton::Init, then ShowButton(1)) and
// reacts in OnCaptionButton1 and OnCaptionButton2. One that maps a message of this class's map itself (the
// paints, the caption's sizes, the mouse, WM_TIMER) calls this class's handler from its own.
#pragma once

#include <windows.h>

#include "framework/dialog.h"
#include "framework/imagelist.h"

class CCaptionButtonDlg;

// Drawing states of a caption button.
enum CaptionButtonState { CBS_NORMAL = 0, CBS_HOT = 1, CBS_PRESSED = 2, CBS_DISABLED = 3 };

class CCaptionButton {
public:
    CCaptionButton() = default;
    virtual ~CCaptionButton() = default;
    CCaptionButton(const CCaptionButton&) = delete;
    CCaptionButton& operator=(const CCaptionButton&) = delete;

    // Loads the strip of `count` images from bitmap resource `bitmapId` (`mask` transparent). `mode` 0: four
    // images (the four states); 1: eight, two sets of four, the second chosen by `alternate`. Not shown yet.
    BOOL Init(UINT bitmapId, int count, COLORREF mask, int mode, CCaptionButtonDlg* owner, int alternate,
              const char* text);
    // Shows or hides the button and repaints the owner's caption.
    void ShowButton(BOOL show);
    // Chooses the image set, keeping the drawing state.
    void SetImage(int alternate);
    // Mode 0 takes states 0-3, mode 1 states 0-7 (plus 4 with the alternate set); others change nothing.
    void SetDrawState(int state);
    int GetDrawState() const;
    BOOL IsEnabled() const { return GetDrawState() != CBS_DISABLED; }
    int GetImageIndex() const { return m_imageIndex; }

    void SetRect(const RECT& rect) { m_rect = rect; }
    const CRect& GetRect() const { return m_rect; }
    // `point` in the owner's window coordinates.
    BOOL HitTest(CPoint point) const { return m_rect.PtInRect(point); }
    void SetPressed(BOOL pressed) { m_pressed = pressed != FALSE; }
    BOOL IsPressed() const { return m_pressed; }
    BOOL IsShown() const { return m_shown; }
    const CString& GetText() const { return m_text; }

    // Draws the image and the text on the owner's window device context.
    void Draw(CDC* dc);
    void RepaintCaption();

private:
    CCaptionButtonDlg* m_owner = nullptr;
    CRect m_rect;
    int m_imageIndex = 0;
    int m_alternate = 0;
    bool m_pressed = false;
    bool m_shown = false;
    CImageList m_images;
    int m_mode = 0;
    CString m_text;
};

class CCaptionButtonDlg : public CDialog {
    FW_DECLARE_DYNAMIC(CCaptionButtonDlg)
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CCaptionButtonDlg(UINT templateId, CWnd* parent = nullptr);
    ~CCaptionButtonDlg() override;

    BOOL OnInitDialog() override;

    // The hooks, empty here.
    virtual void OnCaptionButton1() {}
    virtual void OnCaptionButton2() {}
    virtual void CreateCaptionButtons() {}

    // The cursor position relative to the dialog's window rectangle.
    CPoint GetCursorWindowPos() const;
    // Draws the shown buttons unless the dialog is minimised.
    void DrawButtons();
    // Sends WM_NCPAINT to the dialog with the guard set, then draws the buttons.
    void RepaintCaption();

    CCaptionButton m_button1;
    CCaptionButton m_button2;

protected:
    // Each handler leaves a dialog without a caption to the plain dialog's processing.
    LRESULT OnCaptionRepaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcCalcSizeMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcMouseMoveMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonDownMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcClickOnButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMoveMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUpMsg(WPARAM wParam, LPARAM lParam);
    // The hover timers put a button the cursor left back to normal.
    void OnTimer(UINT_PTR id);
    // The buttons' places in the title bar of a window `windowWidth` pixels wide.
    void PlaceButtons(int windowWidth);
    // Puts the shown, enabled buttons under the cursor into `state` (with `pressedOnly`, only those pressed
    // and not released) and restarts their hover timers; true when any changed.
    bool LightButtons(int state, bool pressedOnly);
    bool HasCaption() const { return (GetStyle() & WS_CAPTION) == WS_CAPTION; }
    bool ShowsButtons() const { return m_hWnd && HasCaption(); }

    bool m_paintGuard = false;
};
