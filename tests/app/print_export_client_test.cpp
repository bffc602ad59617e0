// 数据导出, 打印 and 打印预览 as a user reaches them, in the running client against the stand-in hosts
// (tests/app/command_drive.h): the 系统 menu offers them, enabled, in the quote table, the K-line chart and the
// report view; its 打印预览 chosen by the keyboard over the K-line shows the chart on the preview's page, and
// its 数据导出 over the quote table writes the rows the table shows, cell by cell as it draws them.
#include "tests/app/command_drive.h"
#include "tests/app/shown_texts.h"
#include "tests/app/window_capture.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "res/tool_dialogs_res.h"

namespace {

using drive::Follows;
using drive::Row;

constexpr UINT kExport = 33233, kPrint = 57607, kPrintPreview = 57609;
constexpr UINT kKLineView = 33041;   // 技术分析: the composite view's K-line page of the current stock
constexpr UINT kReportView = 33068;  // 报表分析
constexpr char kSystemMenu = 'S';
constexpr UINT kCommunicationSettings = 9272;  // 通讯设置, an item of 系统

std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    size_t at = 0;
    while (at <= line.size()) {
        size_t end = line.find('\t', at);
        if (end == std::string::npos) end = line.size();
        cells.push_back(Trimmed(line.substr(at, end - at)));
        at = end + 1;
    }
    return cells;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        if (end > at) lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

bool IsCode(const std::string& text)
{
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The table's rows as it draws them: for each code under the caption 代码, the texts of its row from the code
// on, left to right (blank texts left out).
std::vector<std::vector<std::string>> ShownRows(const std::vector<ShownText>& texts)
{
    std::vector<std::vector<std::string>> rows;
    const ShownText* caption = FindShown(texts, "代码");
    if (!caption) return rows;
    for (const ShownText& code : texts) {
        if (code.y <= caption->y || std::abs(code.x - caption->x) > 2 || !IsCode(Trimmed(code.text))) continue;
        std::vector<const ShownText*> row;
        for (const ShownText& t : texts)
            if (std::abs(t.y - code.y) <= 2 && t.x >= code.x && !Trimmed(t.text).empty()) row.push_back(&t);
        std::sort(row.begin(), row.end(), [](const ShownText* a, const ShownText* b) { return a->x < b->x; });
        std::vector<std::string> cells;
        for (const ShownText* t : row) cells.push_back(Trimmed(t->text));
        rows.push_back(cells);
    }
    return rows;
}

std::string JoinedRow(const std::vector<std::string>& cells)
{
    std::string all;
    for (const std::string& c : cells) all += (all.empty() ? "" : " | ") + c;
    return all;
}

class PrintExportDrive : public testing::Test {
protected:
    void SetUp() override
    {
        d.beforeLogIn = [this](const std::string& folder) { home = folder; };
        std::string error;
        ASSERT_TRUE(d.Start("print_export_client", &error)) << error;
    }
    void TearDown() override { d.Stop(); }

    HWND Pane() const
    {
        HWND child = d.Active();
        return child ? GetDlgItem(child, 0xE900) : nullptr;
    }

    // Opens a view through the frame's command; true once the active view's caption starts with the words.
    bool OpenView(UINT command, const std::string& title)
    {
        PostMessageA(d.frame, WM_COMMAND, command, 0);
        return PumpUntil(
            [&] {
                // The report view may first say that it reads the downloaded day data (OK alone).
                if (HWND hint = FindProcessWindow(d.client.Id(), WindowIs::Dialog("提示")))
                    PostMessageA(hint, WM_COMMAND, IDOK, 0);
                return drive::CommandDrive::TitleOf(d.Active()).rfind(title, 0) == 0;
            },
            kWindowWaitMs);
    }

    // The K-line chart of the composite view has drawn its bars' moving average.
    bool ChartDrawn()
    {
        for (const ShownText& t : texts.Of(Pane(), 0)) {
            const std::string x = Trimmed(t.text);
            if (x.rfind("MA5:", 0) == 0 && x.size() > 4 && isdigit(static_cast<unsigned char>(x[4]))) return true;
        }
        return false;
    }

    drive::CommandDrive d;
    ShownTextsReceiver texts;
    std::string home;
};

}  // namespace

// The 系统 menu holds 数据导出, 打印 and 打印预览, enabled, over each of the three views that print and export.
TEST_F(PrintExportDrive, TheSystemMenuOffersThemOverTheTableTheChartAndTheReport)
{
    struct View {
        const char* name;
        UINT command;  // 0: the quote table of the login
        const char* title;
    };
    const View views[] = {{"the quote table", 0, "行情图-"},
                          {"the K-line chart", kKLineView, "组合图-"},
                          {"the report view", kReportView, "报表分析"}};
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        if (view.command) {
            ASSERT_TRUE(OpenView(view.command, view.title)) << drive::CommandDrive::TitleOf(d.Active());
        }
        // 系统 is the bar's popup of 通讯设置 (the first popup, or the second beside a maximized view's icon).
        const drive::ItemState system = d.BarState(kCommunicationSettings);
        ASSERT_TRUE(system.found) << "the main menu has no 通讯设置";
        for (UINT command : {kExport, kPrint, kPrintPreview}) {
            const drive::ItemState state = d.BarState(command);
            EXPECT_TRUE(state.found) << "the main menu has no item " << command;
            EXPECT_TRUE(state.found && state.top == system.top)
                << "item " << command << " is in the bar's popup " << state.top << ", 系统 is " << system.top;
            EXPECT_FALSE(state.grey) << "item " << command << " is grey";
        }
    }
}

// 打印预览 chosen in the 系统 menu by the keyboard over the K-line chart: the preview's page shows the chart,
// its background colour over a good part of the page and the chart's own colours on it.
TEST_F(PrintExportDrive, APrintPreviewOfTheKLineShowsTheChart)
{
    ASSERT_TRUE(OpenView(kKLineView, "组合图-")) << drive::CommandDrive::TitleOf(d.Active());
    ASSERT_TRUE(PumpUntil([&] { return ChartDrawn(); }, kWindowWaitMs)) << "the chart drew no bars";
    ASSERT_TRUE(PumpUntil([&] { return Painted(d.frame); }, kWindowWaitMs));
    // The chart's colours as the screen shows them, the most used first.
    const ScreenPicture chart = TakeScreenPicture(Pane());
    std::map<COLORREF, size_t> used;
    for (COLORREF c : chart.pixels) ++used[c];
    std::vector<std::pair<size_t, COLORREF>> byUse;
    for (const auto& [colour, n] : used) byUse.push_back({n, colour});
    std::sort(byUse.rbegin(), byUse.rend());
    ASSERT_GE(byUse.size(), 3u) << "the chart shows fewer than three colours";
    const COLORREF background = byUse[0].second;

    const Row row{"打印预览", kPrintPreview, Follows::Window, "打印预览"};
    std::string why;
    ASSERT_TRUE(d.ChooseByMenu(row, kSystemMenu, &why)) << why;
    // On a dark background the chart first asks whether to print all the same: yes.
    const WindowIs previewIs = WindowIs::OfClass("").CaptionHolding("打印预览").OwnedBy(d.frame);
    HWND preview = nullptr;
    PumpUntil(
        [&] {
            if (HWND ask = FindProcessWindow(d.client.Id(), WindowIs::MessageBoxSaying("背景太暗")))
                PostMessageA(ask, WM_COMMAND, IDOK, 0);
            return (preview = FindProcessWindow(d.client.Id(), previewIs)) != nullptr;
        },
        kWindowWaitMs);
    if (!preview) preview = ExpectWindow(d.client.Id(), previewIs);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Painted(preview); }, kWindowWaitMs));
    size_t onBackground = 0, chartColoured = 0;
    ScreenPicture page;
    const bool shown = PumpUntil(
        [&] {
            page = TakeScreenPicture(preview);
            onBackground = static_cast<size_t>(std::count(page.pixels.begin(), page.pixels.end(), background));
            chartColoured = 0;
            for (size_t k = 1; k < byUse.size() && k < 6; ++k)
                chartColoured += std::count(page.pixels.begin(), page.pixels.end(), byUse[k].second) > 0 ? 1 : 0;
            return !page.pixels.empty() && onBackground * 5 >= page.pixels.size() && chartColoured >= 2;
        },
        kWindowWaitMs);
    CaptureWindow(preview, "print_preview_kline");
    EXPECT_TRUE(shown) << "the preview shows the chart's background on " << onBackground << " of " << page.pixels.size()
                       << " pixels and " << chartColoured << " of the chart's next five colours";
    PostMessageA(preview, WM_CLOSE, 0, 0);
    ExpectClosed(preview);
}

// 数据导出 chosen in the 系统 menu by the keyboard over the quote table, as formatted text: the file holds
// the table's rows, each with the texts the table draws on that row, in their order.
TEST_F(PrintExportDrive, AnExportOfTheTableWritesTheRowsItShows)
{
    HWND pane = Pane();
    std::vector<std::vector<std::string>> shown;
    ASSERT_TRUE(PumpUntil(
        [&] {
            shown = ShownRows(texts.Of(pane, 0));
            return shown.size() >= 5 &&
                   std::all_of(shown.begin(), shown.end(), [](const auto& r) { return r.size() > 4; });
        },
        kWindowWaitMs))
        << "the table shows " << shown.size() << " rows";
    const std::string path = home + "table_export.txt";
    DeleteFileA(path.c_str());
    const Row row{"数据导出", kExport, Follows::Dialog, "数据导出"};
    std::string why;
    ASSERT_TRUE(d.ChooseByMenu(row, kSystemMenu, &why)) << why;
    HWND dialog = ExpectWindow(d.client.Id(), WindowIs::Dialog("数据导出"));
    ASSERT_NE(dialog, nullptr);
    HWND tabs = GetDlgItem(dialog, IDC_EXPORT_TABS);
    // The text format is the strip's first tab; one key at a time, the next once the last has moved it.
    LRESULT keyedAt = -2;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const LRESULT at = SendMessageA(tabs, TCM_GETCURSEL, 0, 0);
            if (at == 0) return true;
            if (at != keyedAt) PostMessageA(tabs, WM_KEYDOWN, VK_LEFT, 1);
            keyedAt = at;
            return false;
        },
        kWindowWaitMs))
        << "the export dialog stayed off its text tab";
    SendMessageA(GetDlgItem(dialog, IDC_EXPORT_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ExpectClosed(dialog);
    HWND box = ExpectWindow(d.client.Id(), WindowIs::MessageBoxSaying("导出成功,是否打开此文件?"));
    ASSERT_NE(box, nullptr);
    // The table as it stands once the export has been written, beside the file.
    const std::vector<std::vector<std::string>> atExport = ShownRows(texts.Of(pane, 0));
    CaptureWindow(d.frame, "table_export_screen");
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ExpectClosed(box);

    // The file is kept beside the screen's picture.
    CopyFileA(path.c_str(), (ScreensFolder() + "table_export.txt").c_str(), FALSE);
    const std::vector<std::string> lines = Lines(ReadText(path));
    ASSERT_GE(lines.size(), 2u) << "the export wrote " << lines.size() << " lines to " << path;
    const std::vector<std::string> captions = Cells(lines[0]);
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions[0], "代码");
    // Each row the table shows is a line of the file: its cells, the blank ones left out, begin with the texts
    // the table draws on the row.
    std::map<std::string, std::vector<std::string>> written;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells;
        for (const std::string& c : Cells(lines[i]))
            if (!c.empty()) cells.push_back(c);
        if (!cells.empty()) written[cells[0]] = cells;
    }
    ASSERT_FALSE(atExport.empty());
    EXPECT_EQ(written.size(), atExport.size()) << "the file's rows against the table's";
    for (const std::vector<std::string>& drawn : atExport) {
        const auto found = written.find(drawn[0]);
        ASSERT_NE(found, written.end()) << "the file has no row of " << drawn[0];
        const std::vector<std::string>& cells = found->second;
        const bool same = cells.size() >= drawn.size() && std::equal(drawn.begin(), drawn.end(), cells.begin());
        EXPECT_TRUE(same) << "the table draws  " << JoinedRow(drawn) << "\nthe file writes  " << JoinedRow(cells);
    }
}
