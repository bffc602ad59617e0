// CWarnGPDlg (dialog 263): the small modeless list of the alerts the client raised, in one of three
// modes: 0 the market radar's hits, 1 the conditional alerts' hits, 2 the host's server alerts (with
// the self-selected flag: only self-selected stocks, "自选股远程预警"). It refills from its host once a
// second after WM_ALERTHIT marked it changed; its buttons switch the alert kind, open the settings,
// analyse the selected stock and save the listed stocks as a block. Cancel asks the host to destroy it.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "framework/dialog.h"
#include "options/warn_list_host.h"
#include "res/alert_list_res.h"

class CWarnGPDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CWarnGPDlg(IWarnListHost& host, int mode, bool selfSelected, CWnd* parent);
    ~CWarnGPDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;      // Enter: analyse, like the default button
    void OnCancel() override;  // saves the place, then asks the host to close the window
    BOOL PreTranslateMessage(MSG* msg) override;

    int Mode() const { return m_mode; }
    bool SelfSelected() const { return m_selfSelected; }
    bool Dirty() const { return m_dirty; }
    HWND List() const { return ::GetDlgItem(m_hWnd, IDC_WARNGP_LIST); }
    // Takes the buffers again and fills the list (the timer does this when the list is marked changed).
    void Refill();
    void UpdateCaptions();
    // The buttons.
    void OnSwitch();
    void OnSettings();
    void OnAnalyse();
    void OnSaveAsBlock();

    // The size a list of each mode had when it was last closed in this run (both server lists share one).
    static SIZE RememberedSize[3];

private:
    LRESULT OnAlertHitMsg(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnAlertHit();
    void LayOut(int width, int height);
    void PlaceFromSettings();
    const char* PlaceSection() const;

    IWarnListHost& m_host;
    int m_mode;
    bool m_selfSelected;
    bool m_dirty = false;
    int m_lastCount = 0;  // records in the buffer at the last refill (modes 0 and 1)
    HIMAGELIST m_images = nullptr;
    HICON m_icon = nullptr;
};

// Creates and shows a list window (modeless, owned by `parent`); null when it cannot be made.
CWarnGPDlg* OpenWarnGPDlg(IWarnListHost& host, int mode, bool selfSelected, CWnd* parent);
