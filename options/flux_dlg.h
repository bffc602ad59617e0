// CFluxDlg ("网络流量统计"): the bytes the host connections received and sent since the counting began,
// with start, pause and reset, kept across runs in "FluxInfo.dat" of the user folder. Under the traffic
// limit (connect.cfg [Other] LittleFluxVersion) the counting cannot be paused or reset, starts again in
// every new month and closes the client once the month's traffic passes MaxFluxCount.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/framework.h"
#include "options/logic/flux_state.h"

struct TrafficCounters;

// Command ids of the dialog (res/options_tools_res.h has the controls).
constexpr UINT kFluxStartCommand = 32923;
constexpr UINT kFluxResetCommand = 32924;

struct FluxSettings {
    bool limitOn = false;             // LittleFluxVersion
    int64_t maxFluxCount = 19200000;  // MaxFluxCount: the month's allowance in bytes
    std::string userFolder;           // ends with a backslash
};

// What the dialog asks of the application when the month's allowance is used up.
class IFluxHost {
public:
    // Tells the user (message box owned by the main window), then closes the client without the exit
    // questions.
    virtual void TrafficLimitReached(const std::string& message) = 0;

protected:
    ~IFluxHost() = default;
};

class CFluxDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CFluxDlg(CWnd* parent, const FluxSettings& settings, TrafficCounters& counters, IFluxHost& host);
    ~CFluxDlg() override;

    // The modeless dialog, hidden; the caller shows it.
    BOOL CreateModeless(CWnd* parent);
    BOOL OnInitDialog() override;
    // "隐藏": hides; the counting goes on.
    void OnCancel() override;
    void OnOK() override {}

    bool Counting() const { return m_counting; }
    bool StartUnset() const { return m_startUnset; }
    const FluxTime& StartTime() const { return m_start; }
    uint32_t SavedReceived() const { return m_savedReceived; }
    uint32_t SavedSent() const { return m_savedSent; }
    // One tick of the timer with the given local time (the timer passes the clock's).
    void Tick(const FluxTime& now);

    static std::string StatePath(const std::string& userFolder) { return userFolder + "FluxInfo.dat"; }

protected:
    void OnTimer(UINT_PTR id);
    void OnStartPause();
    void OnReset();
    void OnDestroy();

private:
    bool LoadState();
    void WriteState();
    void Reset(const FluxTime& now);
    void ShowTexts();
    void SetItem(int id, const std::string& text);

    FluxSettings m_settings;
    TrafficCounters& m_counters;
    IFluxHost& m_host;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    bool m_counting = false;
    bool m_startUnset = true;
    FluxTime m_start;
    FluxTime m_now;
    // The half minute whose tick wrote the state file last (FluxHalfMinute).
    int64_t m_writtenHalfMinute = -1;
    uint32_t m_savedReceived = 0;
    uint32_t m_savedSent = 0;
};

// The local time as the dialog keeps it.
FluxTime FluxLocalNow();
