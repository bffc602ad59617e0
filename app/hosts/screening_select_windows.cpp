// The smart, custom and plug-in screening windows with what they ask of the shell.
#include "app/hosts/screening_select_windows.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "analysis/custom_select_dlg.h"
#include "analysis/plugin_select_dlg.h"
#include "analysis/smart_select_dlg.h"
#include "app/hosts/block_windows.h"
#include "app/hosts/frame_services.h"
#include "app/shell_state.h"
#include "core/logic/app_state.h"
#include "core/local_data_check.h"
#include "core/market_session.h"
#include "core/shell_host.h"
#include "core/outside_libraries.h"
#include "core/stock_table.h"
#include "info/rating_dialogs.h"
#include "libs/ZCalc/calc_interface.h"
#include "options/change_range_dlg.h"
#include "options/tool_dialogs.h"
#include "settings/win/shell_files.h"

// The dialog works on its own copies of the entries, so cancelling leaves the caller's list
// exactly as it was. On OK the list is rebuilt from the dialog's entries, in their order and
// number, which may differ from what went in. Names are copied as whole fixed-size fields, so the
// name arrays of ScreenRange and RangeEntry must keep the same size.
bool ChangeScreenRange(CWnd* parent, std::vector<ScreenRange>& entries)
{
    CChangeRangeDlg dialog(parent);
    for (const ScreenRange& r : entries) {
        RangeEntry e;
        e.kind = r.kind;
        e.number = r.number;
        std::memcpy(e.name, r.name, sizeof e.name);
        dialog.m_entries.push_back(e);
    }
    if (dialog.DoModal() != IDOK) return false;
    entries.clear();
    for (const RangeEntry& e : dialog.m_entries) {
        ScreenRange r;
        r.kind = e.kind;
        r.number = e.number;
        std::memcpy(r.name, e.name, sizeof r.name);
        entries.push_back(r);
    }
    return true;
}

// Turns the chooser's list number into the numbering of the quote table by subtracting 2: list
// number 0 gives -2, 1 gives -1 and 5 gives user block 3. A negative answer from the chooser
// becomes -3, which no list number can produce, so callers can tell a cancel from a block.
int ChooseScreenBlock(IFrameServices& frame, CWnd* parent)
{
    const int block = RunChooseBlock(frame, parent);
    return block < 0 ? -3 : block - 2;
}

namespace {

// Passed to RequestAutoRefresh by both host classes, so the three windows ask for a refresh on the
// same terms.
constexpr int kSelectRefreshMinutes = 10;

// What the three windows share: the range and block dialogs, the local data check, the close notice.
class CSelectWindowsHost : public ICustomSelectHost {
public:
    explicit CSelectWindowsHost(IFrameServices& frame) : m_frame(frame) {}
    bool ChangeRange(CWnd* parent, std::vector<ScreenRange>& entries) override
    {
        return ChangeScreenRange(parent, entries);
    }
    int ChooseBlock(CWnd* parent) override { return ChooseScreenBlock(m_frame, parent); }
    // The parent is dereferenced for its handle, so a null parent is not allowed here.
    bool LocalDataReady(CWnd* parent, int kind) override { return CheckLocalData(parent->m_hWnd, kind); }
    void Closed(CWnd* dialog) override { m_frame.CloseToolWindow(dialog->m_hWnd); }
    void RefreshQuotesIfDue() override { m_frame.RequestAutoRefresh(kSelectRefreshMinutes); }
    // Edits a copy of the condition in the dialog's own structure and writes it back only on OK,
    // so a cancelled dialog leaves the entry unchanged.
    bool EditCustomCondition(CWnd* parent, const SelFigureInfo& figure, CustomScreenEntry& entry, bool modify) override
    {
        // The two structures are declared separately and copied byte for byte. The assertion
        // compares only their sizes, so a change to the field order of one has to be made in the
        // other as well.
        static_assert(sizeof(CustomScreenEntry) == sizeof(CustomCondEntry), "the same 60-byte condition");
        CustomFigure row;
        row.name = figure.name;
        row.id = static_cast<uint16_t>(figure.id);
        row.valueType = CustomFigureWhole(figure.id) ? 1 : 0;
        row.unit = figure.unit;
        CustomCondEntry edited;
        std::memcpy(static_cast<void*>(&edited), static_cast<const void*>(&entry), sizeof edited);
        CCustomCondDlg dialog(row, &edited, parent);
        // The dialog's flag has the opposite sense of the parameter: modify false means a new
        // condition is being added.
        dialog.addMode = !modify;
        if (dialog.DoModal() != IDOK) return false;
        std::memcpy(static_cast<void*>(&entry), static_cast<const void*>(&edited), sizeof entry);
        return true;
    }

protected:
    IFrameServices& m_frame;
};

// The host base is listed first because C++ builds bases in that order: the dialog base receives a
// reference to a host that already exists, and the host is destroyed only after the dialog.
class CShellCustomSelectDlg : private CSelectWindowsHost, public CCustomSelectDlg {
public:
    explicit CShellCustomSelectDlg(IFrameServices& frame)
        : CSelectWindowsHost(frame),
          CCustomSelectDlg(static_cast<ICustomSelectHost&>(*this), frame.Session(), &frame.Window())
    {}
};

// Same base order as the custom window, for the same reason. The dialog hands its usage text to
// ShowUsageNote, which this class overrides.
class CShellPluginSelectDlg : private CSelectWindowsHost, public CPluginSelectDlg {
public:
    explicit CShellPluginSelectDlg(IFrameServices& frame)
        : CSelectWindowsHost(frame),
          CPluginSelectDlg(static_cast<IConditionSelectHost&>(*this), frame.Session(), &frame.Window())
    {}

protected:
    // 插件注释 in the usage-note dialog, read only; a plug-in's bare line feeds become line breaks of the edit.
    void ShowUsageNote(const std::string& caption, const std::string& text) override
    {
        info::CUsageNoteDlg note(this);
        note.caption = caption;
        for (size_t i = 0; i < text.size(); ++i) {
            // A carriage return is added only where none precedes the line feed: "a\nb" becomes
            // "a\r\nb", while "a\r\nb" stays as it is. Testing i == 0 first keeps text[i - 1] from
            // reading before the start of the string.
            if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) note.text += '\r';
            note.text += text[i];
        }
        note.DoModal();
    }
};

// The smart window has its own host interface: it chooses no ranges and always checks local data
// of kind 0, but it also shows blocks and stocks in the main views and saves its position on
// closing.
class CShellSmartHost : public ISmartSelectHost {
public:
    explicit CShellSmartHost(IFrameServices& frame) : m_frame(frame) {}
    bool LocalDataReady(CWnd* parent) override { return CheckLocalData(parent->m_hWnd, 0); }
    void RefreshQuotesIfDue() override { m_frame.RequestAutoRefresh(kSelectRefreshMinutes); }
    int ChooseBlock(CWnd* parent) override
    {
        const int block = RunChooseBlock(m_frame, parent);
        return block < 0 ? -3 : block - 2;
    }
    // The quote table's block kinds are the list numbers minus 2: -2 the self-selected stocks, -1 the condition
    // stocks, 0-99 the user blocks.
    void ShowBlock(int listNumber) override { m_frame.Shell().ShowBlockInGrid(listNumber - 2); }
    void ShowStock(int stock) override
    {
        const STOCKRECORD* s = m_frame.Session().StockData().GetStockByIndex(stock);
        // An index without a stock record is ignored, and no view is opened.
        if (!s) return;
        ComViewRequest request;
        request.code = s->code;
        request.market = s->market;
        m_frame.Shell().OpenComView(request);
    }
    // Stores the position in the in-memory user.ini, under the keys OpenAtSavedPlace reads, and
    // then writes the whole document to disk. CloseToolWindow comes last because this host is a
    // base of the dialog being closed, so nothing here should touch the object afterwards.
    void Closed(CWnd* dialog, int top, int left) override
    {
        ShellState& state = m_frame.Settings();
        state.userIni.SetInt("OTHER", "ZNTOP", top);
        state.userIni.SetInt("OTHER", "ZNLEFT", left);
        CFileWriteReport report;
        report.Write(UserFile(m_frame.Session().State(), "user.ini"), state.userIni.Text());
        m_frame.CloseToolWindow(dialog->m_hWnd);
    }

protected:
    IFrameServices& m_frame;
};

// The engine lives as long as its dialog: it is the first base, made before the dialog and gone after it.
struct CSmartEngineHolder {
    CSmartSelect engine;
};

// The base order carries the lifetimes: the engine and the host exist before the dialog base takes
// references to them, and both outlast it.
class CShellSmartSelectDlg : private CSmartEngineHolder, private CShellSmartHost, public CSmartSelectDlg {
public:
    explicit CShellSmartSelectDlg(IFrameServices& frame)
        : CShellSmartHost(frame),
          CSmartSelectDlg(engine, static_cast<ISmartSelectHost&>(*this), frame.Session(), &frame.Window())
    {}
    // False when the calculation was declined; else the window opens once the engine is filled.
    bool Calculate()
    {
        // Without a calculation library nothing is started, and the caller sees the same false as
        // for a declined run.
        CalcInterface* calc = GetCalcInterface();
        if (!calc) return false;
        SmartSelectSetup setup;
        setup.cachePath = UserFile(m_frame.Session().State(), "CleCache.Tmp");
        setup.dataDate = m_frame.Session().State().dataDate;
        m_calc =
            std::make_unique<CSmartSelectCalc>(m_frame.Session(), engine, static_cast<ISmartSelectHost&>(*this), *calc);
        // Begin has three outcomes. Filled means the engine already has its data, so the window
        // opens now and the result is that of opening it. Running also returns true, although no
        // window exists yet; the callback finishes the job through Calculated. Declined falls out
        // of the switch to false. The callback captures this, so the object must stay alive while
        // the run goes on.
        switch (m_calc->Begin(&m_frame.Window(), setup, [this](bool filled) { Calculated(filled); })) {
        case CSmartSelectCalc::Start::Filled: return OpenAtSavedPlace();
        case CSmartSelectCalc::Start::Running: return true;
        case CSmartSelectCalc::Start::Declined: break;
        }
        return false;
    }

private:
    // The position must be read before Open, which creates the window. With no saved entry both
    // values are 0.
    bool OpenAtSavedPlace()
    {
        ShellState& state = m_frame.Settings();
        m_savedTop = state.userIni.GetInt("OTHER", "ZNTOP", 0);
        m_savedLeft = state.userIni.GetInt("OTHER", "ZNLEFT", 0);
        return Open(&m_frame.Window());
    }
    // The run's end: the window over the engine, or (nothing calculated) this object goes from its slot.
    void Calculated(bool filled)
    {
        // Reached only through the callback, after the frame was given the object, so a failure
        // cannot be returned to Calculate's caller and the frame has to drop the window. Nothing
        // may follow DropToolWindow, since this object may no longer exist.
        if (!filled || !OpenAtSavedPlace()) m_frame.DropToolWindow(static_cast<CWnd*>(this));
    }

    // Declared in the most derived class, so it is destroyed before the bases, and with them the
    // engine and host it was given.
    std::unique_ptr<CSmartSelectCalc> m_calc;
};

}  // namespace

CWnd* OpenSmartSelectWindow(IFrameServices& frame)
{
    // The unique_ptr destroys the dialog, its engine and its run if Calculate fails. On success
    // release hands ownership to the caller, so the pointer returned must end up in the frame's
    // tool-window slot.
    auto dialog = std::make_unique<CShellSmartSelectDlg>(frame);
    if (!dialog->Calculate()) return nullptr;
    return dialog.release();
}

CWnd* OpenCustomSelectWindow(IFrameServices& frame)
{
    // Ownership passes to the caller only once the window has opened; a failed Open destroys the
    // dialog and gives null.
    auto dialog = std::make_unique<CShellCustomSelectDlg>(frame);
    if (!dialog->Open(&frame.Window())) return nullptr;
    return dialog.release();
}

CWnd* OpenPluginSelectWindow(IFrameServices& frame)
{
    // Follows the same ownership rule as the custom window.
    auto dialog = std::make_unique<CShellPluginSelectDlg>(frame);
    if (!dialog->Open(&frame.Window())) return nullptr;
    return dialog.release();
}
