// The share-reform dialogs over a store of six records: the analysis list's rows, cells and title, the
// filters of the ">>" menu, the detail pane of the chosen row, the open event showing the row's stock, the
// keys it routes, and the information window's coloured report.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/blowfish.h"
#include "info/reform_dialogs.h"
#include "res/reform_dialogs_res.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"

using namespace info;

namespace {

// Packs one record at fixed byte offsets with memcpy, since the fields from 9 onward are
// unaligned. A six-digit code leaves byte 6 as its terminator; a code longer than seven characters
// would run into the market byte at 7. Bytes not written here stay zero.
std::vector<uint8_t> ReformBytes(const char* code, int market, int state, int32_t a, int32_t t, int type, float ratio,
                                 float cash, float p0, float p1, float callRatio, float callPrice)
{
    std::vector<uint8_t> b(kReformRecordBytes, 0);
    std::memcpy(b.data(), code, std::strlen(code));
    b[7] = static_cast<uint8_t>(market);
    b[8] = static_cast<uint8_t>(state);
    std::memcpy(b.data() + 9, &a, 4);
    std::memcpy(b.data() + 13, &t, 4);
    // The date follows from the state, so each expected date can be worked out: state 5 gives
    // 20060306, the text expected in column 10 of row 0.
    const int32_t date = 20060301 + state;
    std::memcpy(b.data() + 33, &date, 4);
    std::memcpy(b.data() + 37, &p0, 4);
    std::memcpy(b.data() + 41, &p1, 4);
    b[45] = static_cast<uint8_t>(type);
    std::memcpy(b.data() + 46, &ratio, 4);
    std::memcpy(b.data() + 50, &cash, 4);
    std::memcpy(b.data() + 54, &callRatio, 4);
    std::memcpy(b.data() + 58, &callPrice, 4);
    return b;
}

// Turns plain bytes into the form ReadReformFiles takes, under the first 13 bytes of kReformKey.
std::vector<uint8_t> Enciphered(std::vector<uint8_t> plain)
{
    const CBlowfish cipher(reinterpret_cast<const uint8_t*>(kReformKey), 13);
    // Whole 8-byte blocks are enciphered, and the last one to eight bytes always stay plain: 16
    // bytes give 15 / 8 * 8 = 8 enciphered, 17 give 16. The empty check matters because size() - 1
    // is unsigned and would wrap to a huge length.
    if (!plain.empty()) cipher.Encrypt(plain.data(), (plain.size() - 1) / 8 * 8);
    return plain;
}

// Builds the store through the real reader, so the tests cover deciphering and parsing too. The
// order of the add calls sets the record indexes the tests rely on: 000001 is record 0, 600002 is
// record 4.
ReformStore SampleStore()
{
    std::vector<uint8_t> records;
    auto add = [&records](const std::vector<uint8_t>& r) { records.insert(records.end(), r.begin(), r.end()); };
    add(ReformBytes("000001", 0, 5, 10000, 5000, 0, 3.0f, 0, 10, 12, 0, 0));
    add(ReformBytes("000002", 0, 2, 8000, 4000, 1, 2.0f, 1.5f, 8, 9, 1.0f, 4.5f));
    add(ReformBytes("600000", 1, 5, 6000, 3000, 2, 0.5f, 0, 5, 6, 0, 0));
    add(ReformBytes("600001", 1, 3, 9000, 6000, 3, 4.0f, 0, 7, 7.5f, 0, 0));
    add(ReformBytes("600002", 1, 5, 0, 2000, 0, 3.0f, 0, 6, 6.5f, 0, 0));
    add(ReformBytes("999999", 1, 9, 100, 100, 9, 1.0f, 0, 1, 1, 0, 0));  // not in the stock table
    // Each scheme text follows a line of ### with the market digit and the code. The last three
    // records have no section here.
    const std::string text = "###0000001\n每10股送3股\n###0000002\n  每10股送2股派1.5元 \n###1600000\n缩股方案\n";
    ReformStore store;
    ReadReformFiles(Enciphered(records), Enciphered({text.begin(), text.end()}), store);
    return store;
}

// Stands in for the program around the dialogs: answers quotes from a fixed table and notes each
// call, so a test can check what a dialog asked for.
class CTestReformHost : public IReformHost {
public:
    // The index is set to -1 before the lookup, so an unknown stock returns with both the index
    // and the quote marked as missing.
    ReformStockQuote StockQuote(const std::string& code, int market, int* stockIndex) override
    {
        static const std::map<std::string, int> known = {
            {"0000001", 1}, {"0000002", 2}, {"1600000", 3}, {"1600001", 4}, {"1600002", 5}};
        // The key is the market digit before the code: market 1 with 600000 looks up "1600000" and
        // gives index 3. These indexes are one higher than the record indexes, so mixing up the
        // two shows in a test.
        const auto found = known.find(std::to_string(market) + code);
        ReformStockQuote q;
        *stockIndex = -1;
        if (found == known.end()) return q;
        *stockIndex = found->second;
        q.found = true;
        q.name = "股票" + std::to_string(found->second);
        q.lastPrice = 10 + found->second;
        q.previousClose = 9;
        q.tradableShares = 4000;
        return q;
    }
    void ShowStock(int stockIndex) override { shown.push_back(stockIndex); }
    void TypeToActiveView(char c) override { typed += c; }
    void RefreshQuotesIfDue(int minutes) override { refreshMinutes = minutes; }
    // Returns the member itself, so the tests compare colours with the same scheme the dialog was
    // given.
    const DrawToolsSettings& Look() override { return look; }
    void AnalyseClosed(CDialog&) override { ++closed; }

    DrawToolsSettings look = DefaultDrawToolsSettings();
    std::vector<int> shown;
    std::string typed;
    int refreshMinutes = 0;
    int closed = 0;
};

}  // namespace

TEST(ReformAnalyse, ListsEveryRecordThenFilters)
{
    const ReformStore store = SampleStore();
    CTestReformHost host;
    CReformAnalyseDlg dlg(host, store, nullptr);
    ASSERT_TRUE(dlg.CreateModeless());
    dlg.ShowWindow(SW_SHOW);
    ASSERT_NE(dlg.List(), nullptr);
    // Opening the list has already asked the host for a quote refresh, with a limit of 10 minutes.
    EXPECT_EQ(host.refreshMinutes, 10);
    CVListCtrlEx& list = *dlg.List();
    EXPECT_EQ(list.GetRowCount(), 6);
    // The scheme's colours by their roles: titles and texts readable on the background, the selected row on
    // the highlight background, the grid in the frame colour.
    ZListColors colors;
    list.GetColors(&colors);
    const ColorScheme& scheme = host.look.scheme;
    EXPECT_EQ(colors.colors[kZListColorBack], scheme.colors[0]);
    EXPECT_EQ(colors.colors[kZListColorHeaderBack], scheme.colors[0]);
    EXPECT_EQ(colors.colors[kZListColorHeaderText], scheme.colors[7]);
    EXPECT_EQ(colors.colors[kZListColorText], scheme.colors[9]);
    EXPECT_EQ(colors.colors[kZListColorNumber], scheme.colors[7]);
    EXPECT_EQ(colors.colors[kZListColorSelectedBack], scheme.colors[10]);
    EXPECT_EQ(colors.colors[kZListColorGrid], scheme.colors[1]);
    EXPECT_EQ(dlg.TitleText(), "股权改革方案一览表 (全部:6)");
    char title[128] = {};
    ::GetDlgItemTextA(dlg.m_hWnd, IDC_REFORM_TITLE, title, sizeof title);
    EXPECT_STREQ(title, "股权改革方案一览表 (全部:6)");
    EXPECT_STREQ(list.GetCellText(0, 0), "股票1");
    EXPECT_STREQ(list.GetCellText(0, 1), "3.00");
    EXPECT_STREQ(list.GetCellText(0, 5), "3.000");
    // 3 shares per 10 on T = 5000 of A = 10000: 0.3 * 5000 / 10000 = 15.00 percent.
    EXPECT_STREQ(list.GetCellText(0, 6), "15.00");
    EXPECT_STREQ(list.GetCellText(0, 9), "方案已实施");
    EXPECT_STREQ(list.GetCellText(0, 10), "20060306");
    EXPECT_STREQ(list.GetCellText(1, 3), "认购");
    EXPECT_STREQ(list.GetCellText(2, 4), "0.50");
    // Type 2 is worked out differently: the sum used for row 0 would give 2.50 here, not 50.00.
    EXPECT_STREQ(list.GetCellText(2, 6), "50.00");
    EXPECT_STREQ(list.GetCellText(4, 6), "0.00");  // A = 0
    for (int c = 0; c < kReformColumnCount; ++c)
        EXPECT_STREQ(list.GetCellText(5, c), "") << c;  // not in the stock table: empty cells
    // Without a filter, row and record index are the same; under a filter they differ, so rows
    // must go through RecordOfRow.
    EXPECT_EQ(dlg.RecordOfRow(3), 3);

    // 方案已实施 (command 9406) lists the three records of state 5.
    dlg.SendMessage(WM_COMMAND, ID_REFORM_FILTER_FIRST + 6, 0);
    // Filter n lists state n - 1, and filter 0 lists everything. State 5 is held by records 0, 2
    // and 4.
    EXPECT_EQ(dlg.Filter(), 6);
    EXPECT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(dlg.TitleText(), "股权改革方案一览表 (方案已实施:3)");
    for (int row = 0; row < 3; ++row) EXPECT_EQ(store.records[static_cast<size_t>(dlg.RecordOfRow(row))].state, 5);
    // The record of state 9 is not listed here either, so only the unfiltered list shows it.
    dlg.SendMessage(WM_COMMAND, ID_REFORM_FILTER_FIRST + 7, 0);  // 其他: state 6, none here
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(dlg.TitleText(), "股权改革方案一览表 (其他:0)");
    dlg.SendMessage(WM_COMMAND, ID_REFORM_FILTER_FIRST, 0);
    EXPECT_EQ(list.GetRowCount(), 6);

    // Closing must tell the host exactly once. The test host only counts the call, so the test
    // destroys the window itself.
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(host.closed, 1);
    dlg.DestroyWindow();
}

TEST(ReformAnalyse, ChosenRowShowsItsSchemeAndOpensItsStock)
{
    const ReformStore store = SampleStore();
    CTestReformHost host;
    CReformAnalyseDlg dlg(host, store, nullptr);
    ASSERT_TRUE(dlg.CreateModeless());
    ::SetWindowPos(dlg.m_hWnd, nullptr, 40, 40, 900, 560, SWP_NOZORDER);
    dlg.ShowWindow(SW_SHOW);
    ASSERT_NE(dlg.List(), nullptr);
    // The detail pane may follow the selection only after messages are handled, hence the pumped
    // wait before its text is read.
    dlg.List()->SetSelectedRow(1);
    EXPECT_TRUE(PumpUntil([&] { return dlg.DetailText().find("每10股送2股派1.5元") != std::string::npos; }, 5000));
    // rfind with position 0 tests for a prefix: the warrant lines come before the scheme text.
    EXPECT_EQ(dlg.DetailText().rfind("权证信息:", 0), 0u) << dlg.DetailText();
    // The ratio 1.0 and price 4.5 come from the record's call fields. The exercise date reads 0,
    // not the 20060303 stored at offset 33, so it is a separate field.
    EXPECT_NE(dlg.DetailText().find("认购比例:1.000 行权价格:4.500 行权日期:0"), std::string::npos);
    dlg.List()->SetSelectedRow(2);
    // Compared whole: a record without a warrant gets no warrant heading, and the line break
    // ending the section is gone.
    EXPECT_TRUE(PumpUntil([&] { return dlg.DetailText() == "缩股方案"; }, 5000)) << dlg.DetailText();

    // wParam carries the row. Row 2 is record 2, stock 600000, which the host knows as index 3.
    dlg.SendMessage(kUmReformOpen, 2, 0);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], 3);
    dlg.List()->SetSelectedRow(5);
    dlg.SendMessage(kUmReformOpen, 5, 0);  // no stock: nothing shown
    EXPECT_EQ(host.shown.size(), 1u);

    // Keys: a digit goes to the active view, an arrow to the list.
    MSG key = {dlg.m_hWnd, WM_KEYDOWN, '6', 0, 0, {0, 0}};
    // A true result means the dialog consumed the key. Main-row and numpad digits both arrive as
    // plain characters, so '6' and VK_NUMPAD0 add up to "60".
    EXPECT_TRUE(dlg.PreTranslateMessage(&key));
    key.wParam = VK_NUMPAD0;
    EXPECT_TRUE(dlg.PreTranslateMessage(&key));
    EXPECT_EQ(host.typed, "60");
    dlg.List()->SetSelectedRow(2);
    key.wParam = VK_DOWN;
    EXPECT_TRUE(dlg.PreTranslateMessage(&key));
    EXPECT_TRUE(PumpUntil([&] { return dlg.List()->GetSelectedRow() == 3; }, 5000));

    // Row 1 has both warrant and scheme text, so the picture shows the fullest detail pane. The
    // wait and the capture are not asserted and cannot fail the test.
    dlg.List()->SetSelectedRow(1);
    PumpUntil([&] { return Painted(dlg.m_hWnd); }, 5000);
    PumpFor(300);
    CaptureWindow(dlg.m_hWnd, "reform_analyse");
    dlg.DestroyWindow();
}

TEST(ReformInfo, ColouredReportOfOneStock)
{
    const ReformStore store = SampleStore();
    CTestReformHost host;
    // The 1 is a record index, not the host's stock index: record 1 is 000002, which the host
    // names 股票2.
    CReformInfoDlg dlg(host, store, 1, nullptr);
    ASSERT_TRUE(dlg.Create(IDD_REFORM_INFO));
    dlg.ShowWindow(SW_SHOW);
    // The report is filled some time after the window is shown, so the text, caption and segment
    // colours are read only after this wait.
    ASSERT_TRUE(PumpUntil([&] { return !dlg.ReportText().empty(); }, 5000));
    const std::string text = dlg.ReportText();
    EXPECT_EQ(text.rfind("股票名称: 股票2", 0), 0u) << text;
    EXPECT_NE(text.find("股改类型: 直接送流通股"), std::string::npos);
    EXPECT_NE(text.find("附权证  : 认购权证"), std::string::npos);
    EXPECT_NE(text.find("每10股送2股派1.5元"), std::string::npos);
    char caption[64] = {};
    ::GetWindowTextA(dlg.m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "股改信息(000002)");
    const ColorScheme& scheme = host.look.scheme;
    // Segments are checked against entries of the host's scheme, not fixed RGB values, so a change
    // to the default colours does not break the test.
    EXPECT_EQ(dlg.SegmentColor(0), scheme.colors[32]);
    EXPECT_EQ(dlg.SegmentColor(5), scheme.colors[31]);
    EXPECT_EQ(dlg.SegmentColor(3), scheme.colors[3]);
    EXPECT_EQ(dlg.SegmentColor(4), scheme.colors[6]);
    PumpUntil([&] { return Painted(dlg.m_hWnd); }, 5000);
    PumpFor(300);
    CaptureWindow(dlg.m_hWnd, "reform_info");
    dlg.DestroyWindow();
}
