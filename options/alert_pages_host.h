// What the alert settings pages need of the application: the alert records, the formula engine, the
// stock table, the stock picker, the current view, the radar engine's history window and the user's
// answers. The application fills a CClientAlertPagesHost; tests derive their own.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "settings/column_files.h"
#include "base/optional_ref.h"
#include "framework/framework.h"
#include "options/logic/alert_page_rules.h"

class CalcInterface;
class CMarketSession;
struct KeyWizardSources;

struct AlertStockInfo {
    int index = -1;
    std::string code;
    int market = 0;
    std::string name;
    float prevClose = 0;
};

class IAlertPagesHost {
public:
    virtual ~IAlertPagesHost() = default;
    // The records the pages copy from and back into (owned by the application).
    virtual ColumnTables& Columns() = 0;
    // The formula engine, null before login.
    virtual CalcInterface* Calc() = 0;
    // The user folder ("srvwarn.dat" lies there), with its trailing separator or without.
    virtual std::string UserFolder() = 0;

    virtual bool FindStock(const char* code, int market, AlertStockInfo& out) = 0;
    virtual bool StockAt(int index, AlertStockInfo& out) = 0;
    // The multi-select stock picker: true on OK with the chosen stocks in the picker's order.
    virtual bool PickStocks(CWnd* parent, std::vector<AlertStockInfo>& picked) = 0;
    virtual void ShowStockInView(const char* code, int market) = 0;
    // The continuous-big-volume window saved by the radar page: the engine keeps at least that many minutes.
    virtual void RaiseRadarHistory(int minutes) = 0;

    virtual int Message(CWnd* parent, const char* text, unsigned flags) = 0;
    // The modal run of a dialog the pages open (the price and condition dialogs, the usage text).
    virtual INT_PTR RunDialog(CDialog& dialog) = 0;
    // The sound file chooser: true with a path.
    virtual bool ChooseSoundFile(CWnd* parent, std::string& path) = 0;
    virtual void PlaySoundFile(const char* path) = 0;
};

// What only the frame knows, for the running client's host.
class IAlertPagesFrame {
public:
    virtual void ShowStockInView(const char* code, int market) = 0;
    virtual void RaiseRadarHistory(int minutes) = 0;
    // The frame's message box (its caption).
    virtual int Message(HWND owner, const char* text, unsigned flags) = 0;

protected:
    ~IAlertPagesFrame() = default;
};

// What the running client's host is built from.
struct AlertPagesServices {
    CMarketSession& session;
    ColumnTables& columns;
    // The formula engine; absent before login.
    OptionalRef<CalcInterface> calc;
    std::string userFolder;
    const KeyWizardSources& wizardSources;
    IAlertPagesFrame& frame;
};

// The running client's host: the stock table of the market session, the stock picker over the keyboard
// wizard's sources, the frame's message boxes and the system's file dialog.
class CClientAlertPagesHost : public IAlertPagesHost {
public:
    explicit CClientAlertPagesHost(const AlertPagesServices& services) : m_services(services) {}

    ColumnTables& Columns() override { return m_services.columns; }
    CalcInterface* Calc() override { return m_services.calc.Get(); }
    std::string UserFolder() override { return m_services.userFolder; }
    bool FindStock(const char* code, int market, AlertStockInfo& out) override;
    bool StockAt(int index, AlertStockInfo& out) override;
    bool PickStocks(CWnd* parent, std::vector<AlertStockInfo>& picked) override;
    void ShowStockInView(const char* code, int market) override { m_services.frame.ShowStockInView(code, market); }
    void RaiseRadarHistory(int minutes) override { m_services.frame.RaiseRadarHistory(minutes); }
    int Message(CWnd* parent, const char* text, unsigned flags) override;
    INT_PTR RunDialog(CDialog& dialog) override { return dialog.DoModal(); }
    bool ChooseSoundFile(CWnd* parent, std::string& path) override;
    void PlaySoundFile(const char* path) override;

private:
    const AlertPagesServices m_services;
};
