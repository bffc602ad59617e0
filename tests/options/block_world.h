// What the block window tests share: a synthetic market in a scratch user folder with the fixture's
// blocks, the test's host of the block windows, and a script of steps run from a timer inside the modal
// loops the windows open (each step waits until its window is there).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/blocks.h"
#include "core/categories.h"
#include "core/key_wizard.h"
#include "core/stock_table.h"
#include "options/block_windows_host.h"
#include "tests/app/window_capture.h"
#include "tests/core/market_test_util.h"
#include "tools/fixture/blocks_fixture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_shell_host.h"

class TestBlockHost : public IBlockWindowsHost {
public:
    void SaveBlockDirectory() override { ++directorySaves; }
    void RefreshStockTree() override { ++treeRefreshes; }
    CStockDataMgr& Stocks() override { return *stocks; }
    const KeyWizardSources& WizardSources() override { return sources; }
    void ShowStock(const char* code, int market) override { shown.push_back(std::to_string(market) + code); }

    int directorySaves = 0;
    int treeRefreshes = 0;
    std::vector<std::string> shown;
    KeyWizardSources sources;
    CStockDataMgr* stocks = nullptr;
};

struct BlockWorld {
    MessageRecorder messages;
    MarketFolder market;
    std::unique_ptr<CStockDataMgr> table = std::make_unique<CStockDataMgr>();
    ScopedValue<std::vector<BlockCfgRecord>> keepBlocks{LiveState().blockCfg, fixture::FixtureBlockCfg()};
    ScopedValue<bool> keepPrompt{LiveState().addBlockPrompt, false};
    TestBlockHost host;

    BlockWorld()
    {
        EXPECT_EQ(table->LoadStockTables(false), 1);
        g_StockData = table.get();
        host.stocks = table.get();
    }
    ~BlockWorld() { g_StockData = nullptr; }

    std::string BlockPath(const std::string& shortName) const
    {
        return market.Path(("blocknew\\" + shortName + ".blk").c_str());
    }
    std::string BlockText(const std::string& shortName) const
    {
        const std::vector<char> bytes = ReadAll(BlockPath(shortName));
        return std::string(bytes.begin(), bytes.end());
    }
    void SetBlockText(const std::string& shortName, const std::string& text) const
    {
        WriteFileOfText(BlockPath(shortName), text.c_str());
    }
    std::vector<int> Read(int listNumber) const
    {
        std::vector<int16_t> out(kMaxBlockStocks);
        out.resize(static_cast<size_t>(ReadUserBlock(listNumber, out.data())));
        return std::vector<int>(out.begin(), out.end());
    }
    std::string Key(int stock) const { return FormatBlockKey(*g_StockData->GetStockByIndex(stock)); }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const ShownMessage& m : messages.Shown()) texts.push_back(m.text);
        return texts;
    }
};

// Steps run in order from a thread timer, so that they go on inside the modal loops that earlier
// steps open. A step runs once its condition holds; Run returns when every step ran or the deadline
// passed (then the windows the script waits for are cancelled, so that no loop is left open).
class ModalScript {
public:
    void Then(std::function<void()> act)
    {
        Add([] { return true; }, std::move(act));
    }
    void Add(std::function<bool()> ready, std::function<void()> act)
    {
        m_steps.push_back({std::move(ready), std::move(act)});
    }
    // Waits for a top-level window of this caption in this thread.
    void OnWindow(const std::string& caption, std::function<void(HWND)> act)
    {
        auto found = std::make_shared<HWND>(nullptr);
        Add([caption, found] { return (*found = FindThreadWindow(caption)) != nullptr; },
            [found, act] { act(*found); });
    }
    // Runs `start` (which may open a modal window) and then pumps until the script is done.
    void Run(const std::function<void()>& start, DWORD deadlineMs = 20000)
    {
        Current() = this;
        m_deadline = GetTickCount() + ScaledDeadline(deadlineMs);
        const UINT_PTR timer = SetTimer(nullptr, 0, 30, Tick);
        start();
        PumpUntil([&] { return m_next >= m_steps.size(); }, deadlineMs);
        KillTimer(nullptr, timer);
        Current() = nullptr;
        if (!Done()) ADD_FAILURE() << "the script stopped before step " << m_next << " of " << m_steps.size();
    }
    bool Done() const { return m_next == m_steps.size(); }

    static HWND FindThreadWindow(const std::string& caption)
    {
        struct Search {
            std::string caption;
            HWND found;
        } search{caption, nullptr};
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND h, LPARAM p) -> BOOL {
                auto* s = reinterpret_cast<Search*>(p);
                char text[256] = "";
                GetWindowTextA(h, text, sizeof text);
                if (IsWindowVisible(h) && IsWindowEnabled(h) && s->caption == text) {
                    s->found = h;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    static ModalScript*& Current()
    {
        static ModalScript* current = nullptr;
        return current;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        ModalScript* script = Current();
        if (!script) return;
        if (GetTickCount() >= script->m_deadline) {

            // Whatever modal window is still open gets Cancel, so the test ends with a failure.
            if (HWND active = GetActiveWindow()) PostMessageA(active, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        if (script->m_next >= script->m_steps.size() || !script->m_steps[script->m_next].ready()) return;
        const size_t step = script->m_next++;
        script->m_steps[step].act();
    }

    std::vector<Step> m_steps;
    size_t m_next = 0;
    DWORD m_deadline = 0;
};

// Types the texts into the name dialog and presses OK.
inline void FillNameDialog(HWND dialog, const char* name, const char* shortName)
{
    SetDlgItemTextA(dialog, 1290, name);
    if (shortName) SetDlgItemTextA(dialog, 1037, shortName);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// The window painted as it stands now, written for a look after the test.
inline void Snapshot(HWND window, const char* name)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    GdiFlush();
    // The display server draws what it was sent a moment later: only the picture waits for it.
    // The system hands what was drawn to the display while it looks at the queue; nothing is taken
    // from it here, so that a script's next step cannot start inside this one.
    MSG msg;
    for (int i = 0; i < 15; ++i) {
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        Sleep(10);
    }
    CaptureWindow(window, name);
}
