// CTipDlg ("每日一帖"): one tip of the day from the text file "Tips.dat" (one tip per line), with
// previous and next; and CConnectInfoDlg ("信息"): the state of the host connections and of the
// local day data, repainted every five seconds.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/framework.h"

class CTipDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    // tipsPath: "Tips.dat" of the current folder. startTips and tipFilePos are user.ini's StartTips
    // and TipFilePos (the tip to show, from 0); the dialog changes them.
    CTipDlg(CWnd* parent, const std::string& tipsPath, bool& startTips, int& tipFilePos);
    ~CTipDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    bool showAtStart = false;
    std::string tipText;
    bool noFile = false;

protected:
    void OnNext();
    void OnPrevious();
    void ShowTip();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type);

private:
    FILE* m_file = nullptr;
    bool& m_startTips;
    int& m_tipFilePos;
};

// The tip of line *position (from 0) of the open file, read from its start; past the end the first
// line and *position 0; an empty file gives "Tips文件中没有内容。" and *position 0.
std::string ReadTip(FILE* file, int* position);

// What the status dialog shows, filled by the opener.
struct ConnectInfo {
    std::string title;  // the program title, in red at the top
    bool quoteOnline = false;
    std::string quoteHost;
    int quotePort = 0;
    bool hasDS = false;  // connect.cfg [Other] HasDS: the extended-market line
    bool extOnline = false;
    std::string extHost;
    int extPort = 0;
    bool relay = false;         // the relay channel is in use
    bool urgentNotice = false;  // "查看通告" is offered
    int infoMenuCount = 0;      // information-menu items; the urgent notice is the last
    std::string marketFolder;   // the market-data folder, ends with "\"
};

class CConnectInfoDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CConnectInfoDlg(CWnd* parent, ConnectInfo info);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    int dayFirst = 0;
    int dayLast = 0;
    // After OK from "查看通告": the function key that opens the urgent notice.
    std::string noticeKey;

    // The lines below the title, in order.
    std::vector<std::string> Lines() const;

protected:
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnNotice();

private:
    ConnectInfo m_info;
};

// The function key of information item n: "7n" up to 9, ".7nn" above (functions 701-720).
std::string InfoItemKey(int item);

// The dates of the first and last record of a stock's local day file ("%s%s\lday\%s%s.day" with
// SZ, SH or DS): the last, *first the first; 0 (and *first 0) without a whole record.
int GetLocalDayDataRange(const std::string& marketFolder, int market, const char* code, int* first);
// Days from the first to the last record of "000001" in market 1; 0 without data.
int GetLocalDayDataSpan(const std::string& marketFolder);
