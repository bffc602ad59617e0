// CProgressWnd: the progress box of long jobs that run on the GUI thread: lines of status text, a gradient
// progress bar and a Cancel button, with the percentage in the caption. In its modal state the main window is
// disabled. The job runs in steps on the box's own timer (RunJob): each tick takes steps for a slice of time
// and then leaves the program's messages their turn, so nothing runs inside the job; Cancel (and Esc when the
// job allows it) ends it between two steps.
#pragma once

#include <windows.h>

#include <functional>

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
    BOOL DestroyWindow() override;
    // For a job that waits for workers of its own inside a call that must return its result: dispatches the
    // waiting messages and says whether the user cancelled. Every other job runs in RunJob's steps.
    BOOL PeekAndPump(BOOL cancelOnEsc = TRUE);

    // Runs the job: `step` is called on the box's timer, as many times a tick as a slice of time allows, until
    // it returns false (done) or the user cancels (the button, closing the box, Esc with cancelOnEsc). Then the
    // box is destroyed (the main window enabled again) and `finished` is called with whether the user
    // cancelled (it runs inside the box's last message and must not destroy this object). Destroying the box
    // or the object, or another RunJob, drops a running job without calling its `finished`. False when the box
    // has no window (nothing is called then).
    bool RunJob(std::function<bool()> step, std::function<void(bool cancelled)> finished, bool cancelOnEsc = true);
    bool JobRunning() const { return static_cast<bool>(m_jobStep); }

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
    void OnTimer(UINT_PTR id);
    BOOL OnEraseBkgnd(CDC* dc);
    BOOL PreTranslateMessage(MSG* msg) override;
    CWnd* MainWindow() const;
    // The job's end: the timer stops, the box goes, then `finished` (this object may be gone after it).
    void EndJob(bool cancelled);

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
    std::function<bool()> m_jobStep;
    std::function<void(bool)> m_jobFinished;
    bool m_jobCancelOnEsc = true;
};
