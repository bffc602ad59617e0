// CProgressWnd: the progress box of long jobs that run on the GUI thread: lines of status text, a gradient
// progress bar and a Cancel button, with the percentage in the caption. In its modal state the main window is
// disabled; the job calls PeekAndPump between steps so that the box stays responsive, and stops once it
// returns true (the user pressed Cancel, or Esc when the job allows it).
#pragma once

#include <windows.h>

#include "framework/controls.h"
#include "ui/tip_link_progress.h"

class CProgressWnd : public CWnd {
    FW_DECLARE_DYNAMIC(CProgressWnd)
    FW_DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT IDC_PROGRESS_TEXT = 11;
    static constexpr UINT IDC_PROGRESS_BAR = 501;
    static constexpr UINT IDC_PROGRESS_CANCEL = 10;

    CProgressWnd();
    // Creates and shows the window at once (owned by `parent` or, without one, by the main window).
    CProgressWnd(CWnd* parent, const char* caption, BOOL smooth = FALSE);
    ~CProgressWnd() override;

    BOOL Create(CWnd* parent, const char* caption, BOOL smooth = FALSE);
    BOOL GoModal(const char* caption = "Progress", BOOL smooth = FALSE);
    void SetRange(int lower, int upper, int step = 1);
    int SetStep(int step);
    int SetPos(int position);
    int StepIt();
    BOOL SetText(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    BOOL PeekAndPump(BOOL cancelOnEsc = TRUE);
    BOOL DestroyWindow() override;

    BOOL Cancelled() const { return m_cancelled; }
    BOOL IsModalState() const { return m_modal; }
    int GetPos() const { return m_pos; }
    void Show();
    void Hide();
    CGradientProgress& Bar() { return m_bar; }
    CWnd& CancelButton() { return m_cancel; }
    CStatic& StatusText() { return m_text; }

protected:
    void InitDefaults();
    void UpdateLayout(int lines, int width);
    void OnCancel();
    void OnClose();
    BOOL OnEraseBkgnd(CDC* dc);
    CWnd* MainWindow() const;

    BOOL m_cancelled = FALSE;
    BOOL m_modal = FALSE;
    int m_pos = 0;
    int m_lastPercent = 0;
    int m_step = 1;
    int m_upper = 100;
    int m_lower = 0;
    int m_lines = 2;
    CStatic m_text;
    CGradientProgress m_bar;
    CButton m_cancel;
    CString m_caption;
    CString m_cancelText;
    CFont m_font;
};
