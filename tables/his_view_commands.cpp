// The report view's commands and their menu states: pages, categories and blocks, the reports' own
// commands, opening a stock, marks, blocks, the batch dialog and the export.
#include "tables/his_view.h"
#include "tables/grid_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/logic/app_state.h"
#include "core/bitmap_file.h"
#include "core/categories.h"
#include "core/message_box.h"
#include "core/shell_host.h"
#include "core/stock_table.h"
#include "framework/cmdtarget.h"
#include "framework/seams.h"
#include "tables/grid_batch_dlg.h"
#include "tables/report_dialogs.h"
#include "ui/select_stock_dlg.h"

namespace {

// The five ranges are inclusive at both ends and do not overlap, so BlockOfCommand may test them
// in any order. Widening one means checking it against its neighbours: the combined, concept and
// user ranges follow each other without a gap.
constexpr int kFirstRegion = 9123, kLastRegion = 9154;          // blocks 100-131
constexpr int kFirstIndustry = 9201, kLastIndustry = 9252;      // blocks 200-251
constexpr int kFirstCombined = 33696, kLastCombined = 33795;    // blocks 400-499
constexpr int kFirstConcept = 33796, kLastConcept = 33895;      // blocks 300-399
constexpr int kFirstUserBlock = 33896, kLastUserBlock = 33995;  // blocks 0-99

// The block sub-index a block command chooses; -1 for other commands.
int BlockOfCommand(int id)
{
    // Each offset is the range's first command minus its first block: 9123 - 100 = 9023, so
    // command 9130 gives block 107. The combined commands lie below the concept commands, but
    // their blocks lie above them (33696 gives 400, 33796 gives 300), so the ranges need separate
    // offsets.
    if (id >= kFirstRegion && id <= kLastRegion) return id - 9023;
    if (id >= kFirstIndustry && id <= kLastIndustry) return id - 9001;
    if (id >= kFirstCombined && id <= kLastCombined) return id - 33296;
    if (id >= kFirstConcept && id <= kLastConcept) return id - 33496;
    if (id >= kFirstUserBlock && id <= kLastUserBlock) return id - 33896;
    // Block 0 is a valid result (command 33896), so callers must compare with >= 0 instead of
    // testing for nonzero.
    return -1;
}

}  // namespace

// Decides what OnCmdMsg keeps for this view. A command that is missing here goes on to CView even
// if RunCommand or UpdateCommand has a branch for it, so a new command has to be added in both
// places.
bool CHisView::IsViewCommand(int id)
{
    // The last range, 33069 to 33076, takes in the day, date range, strength parameter and
    // set-benchmark commands, which is why the switch below does not name them.
    if ((id >= HC_HOT_BLOCKS && id <= HC_PERIOD_LAST) || (id >= HC_FIRST_CATEGORY && id <= HC_LAST_CATEGORY) ||
        (id >= kHotBlockCategoryCommand && id < kHotBlockCategoryCommand + 6) || BlockOfCommand(id) >= 0 ||
        (id >= HC_CLEAR_MARK && id <= HC_LAST_MARK) || (id >= HC_CHOOSE_DAY && id <= HC_SET_BENCHMARK))
        return true;
    switch (id) {
    case HC_PERIOD_REPORTS:
    case HC_NEXT_CATEGORY:
    case HC_AUTO_PAGE:
    case HC_OPEN:
    case HC_CHOOSE_BENCHMARK:
    case HC_ADD_INDICATOR:
    case HC_CHANGE_INDICATOR:
    case HC_DELETE_INDICATOR:
    case HC_STOCK_BLOCKS:
    case HC_ADD_TO_BLOCK:
    case HC_REMOVE_FROM_BLOCK:
    case HC_BATCH:
    case HC_EXPORT:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_PREVIEW:
    case HC_OPEN_BLOCK: return true;
    default: return false;
    }
}

BOOL CHisView::OnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo)
{
    const int command = static_cast<int>(id);
    if (IsViewCommand(command) && (code == FW_CN_COMMAND || code == FW_CN_UPDATE_COMMAND_UI)) {
        // With handlerInfo set, the framework only asks who would handle the command. The view
        // names itself as the target and must not run anything.
        if (handlerInfo) {
            handlerInfo->target = this;
            return TRUE;
        }
        // For an update, extra carries the CCmdUI of the menu or toolbar item; for a plain command
        // it is not used.
        if (code == FW_CN_UPDATE_COMMAND_UI) return UpdateCommand(command, static_cast<CCmdUI*>(extra)) ? TRUE : FALSE;
        return RunCommand(command) ? TRUE : FALSE;
    }
    return CView::OnCmdMsg(id, code, extra, handlerInfo);
}

// Gives null when no stock is current, so callers have to test the result before using it.
STOCKRECORD* CHisView::CurrentStockRecord() const
{
    const int stock = GetCurrentStock();
    return stock >= 0 ? session.StockData().GetStockByIndex(stock) : nullptr;
}

bool CHisView::UpdateCommand(int id, CCmdUI* ui)
{
    if (!ui) return false;
    const bool stockPage = currentPage != 0;
    // The value -2 matches neither a category (0 to 17) nor the -1 that stands for a block list,
    // so nothing is checked by accident when page 0 leaves these untouched.
    int shownType = -2, shownSub = -2;
    if (stockPage) Page(currentPage)->GetType(&shownType, &shownSub);
    if (id >= HC_HOT_BLOCKS && id < HC_PERIOD_FIRST) {
        ui->SetCheck(currentPage == id - HC_HOT_BLOCKS);
    } else if (id >= HC_PERIOD_FIRST && id <= HC_PERIOD_LAST) {
        ui->SetCheck(currentPage == 3 && period->Kind() == id - HC_PERIOD_FIRST);
    } else if (id == HC_PERIOD_REPORTS) {
        ui->SetCheck(currentPage == 3);
    } else if (id >= HC_FIRST_CATEGORY && id <= HC_LAST_CATEGORY) {
        // The category check follows the list the shown grid reports, while the block check
        // further down follows the view's own reportType and reportSubIndex, without regard to the
        // page.
        ui->SetCheck(stockPage && shownType == id - HC_FIRST_CATEGORY);
    } else if (id >= kHotBlockCategoryCommand && id < kHotBlockCategoryCommand + 6) {
        ui->SetCheck(hot->Category() == id - kHotBlockCategoryCommand);
    } else if (BlockOfCommand(id) >= 0) {
        ui->SetCheck(reportType == -1 && reportSubIndex == BlockOfCommand(id));
    } else if (id >= HC_CLEAR_MARK && id <= HC_LAST_MARK) {
        const STOCKRECORD* s = CurrentStockRecord();
        ui->Enable(s != nullptr);
        // Marks count from the clear command: 33673 is checked when the stock's mark is 3. The
        // clear command itself never gets a check, even for a stock with mark 0.
        ui->SetCheck(s && id != HC_CLEAR_MARK && s->mark == id - HC_CLEAR_MARK);
    } else {
        switch (id) {
        case HC_AUTO_PAGE: ui->SetCheck(autoPage); break;
        case HC_ADD_INDICATOR:
            // Adding needs both a free slot and the dialog. RunReportCommand tests the same two
            // conditions again before it edits.
            ui->Enable(TheSortIndicators.count != kMaxSortIndicators && static_cast<bool>(services.indicatorEditor));
            break;
        case HC_CHANGE_INDICATOR: ui->Enable(static_cast<bool>(services.indicatorEditor)); break;
        case HC_DELETE_INDICATOR: ui->Enable(TheSortIndicators.count > 1); break;
        case HC_OPEN:
        case HC_STOCK_BLOCKS:
        case HC_REMOVE_FROM_BLOCK: ui->Enable(GetCurrentStock() >= 0); break;
        case HC_OPEN_BLOCK: ui->Enable(currentPage == 0 && hot->CurrentBlockId() >= 0); break;
        case HC_ADD_TO_BLOCK:
        case HC_BATCH: ui->Enable(stockPage); break;
        case HC_CHOOSE_BENCHMARK: ui->Enable(static_cast<bool>(services.keyWizard)); break;
        default: break;
        }
    }
    // Commands without a branch above keep the state the item came with, but still count as
    // handled, so routing ends here.
    return true;
}

void CHisView::OpenCurrentStock(int flag)
{
    const STOCKRECORD* s = CurrentStockRecord();
    if (!s || currentPage == 0 || !HasShell()) return;
    CReportGridUnit* grid = Page(currentPage);
    char code[10] = {};
    // At most 8 characters are copied into a zeroed buffer of 10, so the text is terminated even
    // when the record's code fills all 8 without a terminator.
    std::memcpy(code, s->code, strnlen(s->code, 8));
    // At least one element is allocated, so data() points to real storage even when the grid has
    // no rows.
    std::vector<short> rows(static_cast<size_t>(std::max(grid->RowCount(), 1)));
    const int count = grid->GetStockList(rows.data());
    // The code, the row list and the caption in the request point into this function's locals, so
    // they are valid only until it returns.
    ComViewRequest request;
    request.kind = 1;
    request.code = code;
    request.market = s->market;
    request.command = flag;
    request.stocks = rows.data();
    request.stockCount = count;
    // This is the stock's index in the stock table, not its row in the list passed along.
    request.position = s->index;
    const std::string caption = grid->GetTitle();
    request.caption = caption.c_str();
    Shell().OpenComView(request);
}

// Returns true as soon as the command belongs here, even if there was no stock to act on. False
// means only that the id is not a stock command, and RunCommand then tries RunReportCommand.
bool CHisView::RunStockCommand(int id)
{
    STOCKRECORD* s = CurrentStockRecord();
    if (id >= HC_CLEAR_MARK && id <= HC_LAST_MARK) {
        if (s) {
            SetStockMark(s, id == HC_CLEAR_MARK ? 0 : id - HC_CLEAR_MARK);
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        }
        return true;
    }
    switch (id) {
    case HC_OPEN: OpenCurrentStock(0); return true;
    case HC_STOCK_BLOCKS:
        if (s)
            if (HWND main = ::GetAncestor(m_hWnd, GA_ROOT))
                ::SendMessageA(main, kHisStockBlocks, static_cast<WPARAM>(s->index), 0);
        return true;
    case HC_ADD_TO_BLOCK:
    case HC_REMOVE_FROM_BLOCK:
        if (s && currentPage != 0 && HasShell()) {
            char code[10] = {};
            std::memcpy(code, s->code, strnlen(s->code, 8));
            if (id == HC_ADD_TO_BLOCK)
                Shell().RunAddToBlockDialog(code, s->market);
            else
                Shell().RunStockBlocksDialog(code, s->market);
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        }
        return true;
    case HC_BATCH: {
        if (currentPage == 0) return true;
        CReportGridUnit* grid = Page(currentPage);
        std::vector<short> shown;
        // The grid's last visible row can lie past the end of a short list, so the loop stops at
        // the last real row: with 5 rows and LastRow() 19 it takes rows 0 to 4.
        for (int r = grid->FirstRow(); r <= std::min(grid->LastRow(), grid->RowCount() - 1); ++r)
            shown.push_back(grid->Item(r));
        CBatchOperateDlg dialog(session, this);
        dialog.SetStocks(shown.data(), static_cast<int>(shown.size()));
        dialog.m_removalForbidden = true;
        dialog.m_listCode = reportType;
        dialog.m_categoryCode = reportSubIndex;
        dialog.DoModal();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return true;
    }
    default: return false;
    }
}

bool CHisView::RunReportCommand(int id)
{
    switch (id) {
    case HC_TODAY_HOT:
        // Equal start and end dates make a range of one day. On other pages the command does
        // nothing but still counts as handled.
        if (currentPage == 0) hot->SetDateRange(session.State().todayDate, session.State().todayDate);
        return true;
    case HC_PERIOD_RANGE:
    case HC_HOT_RANGE: {
        // Each range command works only on its own page. The period range on page 3 makes both
        // comparisons false and continues; on page 1 the first comparison is true and the command
        // ends.
        if ((id == HC_PERIOD_RANGE) != (currentPage == 3) || (id == HC_HOT_RANGE) != (currentPage == 0)) return true;
        CSelectDateDlg dialog(this);
        dialog.m_singleDay = false;
        dialog.m_start = id == HC_PERIOD_RANGE ? period->StartDate() : hot->StartDate();
        dialog.m_end = id == HC_PERIOD_RANGE ? period->EndDate() : hot->EndDate();
        if (dialog.DoModal() == IDOK) {
            if (id == HC_PERIOD_RANGE)
                period->SetDateRange(dialog.m_start, dialog.m_end);
            else
                hot->SetDateRange(dialog.m_start, dialog.m_end);
        }
        return true;
    }
    case HC_STRENGTH_PARAMS: {
        // The dialog is handed no array, so a change is found by comparing the shared Intervals
        // with this copy. Pressing OK without a change then costs no recomputation.
        int before[5];
        std::copy(CStrongReportUnit::Intervals, CStrongReportUnit::Intervals + 5, before);
        CIntervalParamDlg dialog(this);
        if (dialog.DoModal() == IDOK && !std::equal(before, before + 5, CStrongReportUnit::Intervals))
            strength->Recompute();
        return true;
    }
    case HC_SET_BENCHMARK: strength->SetBenchmarkCurrentRow(); return true;
    case HC_CHOOSE_BENCHMARK:
        if (services.keyWizard) {
            CSelectGPDlg picker(session.StockData(), session.State(), services.keyWizard->sources, this);
            picker.m_singleSelection = 1;
            picker.m_captionMode = 2;
            // The count and the vector are separate members, and front() on an empty vector is
            // undefined, so both are tested.
            if (picker.DoModal() == IDOK && picker.m_resultCount > 0 && !picker.m_results.empty())
                strength->SetBenchmark(picker.m_results.front());
        }
        return true;
    case HC_CHOOSE_DAY: {
        CSelectDateDlg dialog(this);
        dialog.m_singleDay = true;
        // Without a positive report date the dialog starts at today.
        dialog.m_start = history->ReportDate() > 0 ? history->ReportDate() : TodayYmd();
        if (dialog.DoModal() == IDOK) history->SetDate(0, dialog.m_start);
        return true;
    }
    case HC_NEXT_DAY:
    // The argument is a direction code, not a number of days: 1 steps forward, 2 steps back.
    case HC_PREVIOUS_DAY: history->StepDay(id == HC_NEXT_DAY ? 1 : 2); return true;
    case HC_CHANGE_INDICATOR:
    case HC_ADD_INDICATOR: {
        // The indicator-sort dialog edits the last slot, or a new one after it.
        const int slot = id == HC_ADD_INDICATOR ? TheSortIndicators.count : TheSortIndicators.count - 1;
        // With 3 indicators, changing edits slot 2 and adding edits slot 3. The test stops both an
        // empty table (slot -1) and a full one.
        if (slot < 0 || slot >= kMaxSortIndicators || !services.indicatorEditor) return true;
        TheSortIndicators.editedIndicator = slot;
        if (services.indicatorEditor->EditIndicator(this, slot)) {
            // The count grows only after OK, so a cancelled addition leaves the new slot outside
            // the list.
            if (id == HC_ADD_INDICATOR) ++TheSortIndicators.count;
            history->Rebuild();
        }
        return true;
    }
    case HC_DELETE_INDICATOR:
        // Deleting drops the last slot, and one indicator must remain. With 3 indicators the count
        // becomes 2 and the edited slot becomes 1.
        if (TheSortIndicators.count > 1) {
            --TheSortIndicators.count;
            TheSortIndicators.editedIndicator = TheSortIndicators.count - 1;
            history->Rebuild();
        }
        return true;
    default: return false;
    }
}

bool CHisView::RunCommand(int id)
{
    if (id >= HC_HOT_BLOCKS && id <= HC_PERIOD_LAST) {
        if (id < HC_PERIOD_FIRST)
            ShowPage(id - HC_HOT_BLOCKS, 0);
        else
            ShowPage(3, id - HC_PERIOD_FIRST);
        // These follow ShowPage because UpdateToolRect takes the corner cell from the page that is
        // current at that moment.
        TellToolbar();
        UpdateToolRect();
        return true;
    }
    if (id >= kHotBlockCategoryCommand && id < kHotBlockCategoryCommand + 6) {
        hot->SetCategory(id - kHotBlockCategoryCommand);
        return true;
    }
    if (id >= HC_FIRST_CATEGORY && id <= HC_LAST_CATEGORY) {
        // A list is a pair of sub-index and type, with -1 in the part that does not apply: a
        // category passes sub-index -1, a block passes type -1.
        ChooseList(-1, id - HC_FIRST_CATEGORY);
        return true;
    }
    if (BlockOfCommand(id) >= 0) {
        ChooseList(BlockOfCommand(id), -1);
        return true;
    }
    if (RunStockCommand(id) || RunReportCommand(id)) return true;
    switch (id) {
    case HC_NEXT_CATEGORY: StepCategory(true); return true;
    case HC_AUTO_PAGE:
        // Turning automatic paging off takes effect at once; turning it on needs the user's
        // confirmation.
        if (autoPage)
            autoPage = 0;
        else if (ConfirmAutoPageTurn(m_hWnd))
            autoPage = 1;
        return true;
    case HC_EXPORT: ExportCommand(); return true;
    case HC_OPEN_BLOCK: OpenHotBlock(); return true;
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT: OnFilePrint(); return true;
    case ID_FILE_PRINT_PREVIEW:
        ::UpdateWindow(m_hWnd);
        OnFilePrintPreview();
        return true;
    // This id has a check state in UpdateCommand but no action, so it is reported as handled
    // without doing anything.
    default: return id == HC_PERIOD_REPORTS;
    }
}

int CHisView::ExportPage(const char* path, int kind, bool allRows)
{
    CReportGridUnit* grid = Page(currentPage);
    if (!grid || !path) return 0;
    int written = 0;
    if (kind == kExportPicture) {
        // The picture is copied from the window itself, so the grid is repainted and the paint
        // carried out before the copy.
        grid->Repaint(false);
        ::UpdateWindow(m_hWnd);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        HDC screen = ::GetDC(m_hWnd);
        HDC dc = ::CreateCompatibleDC(screen);
        // The bitmap is made from the window's device context because a new memory context holds a
        // monochrome bitmap, and one made from it would have no colours.
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        ::BitBlt(dc, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
        HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        // The null brush makes Rectangle draw just the grey frame and leave the copied picture
        // inside it untouched.
        HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(dc, 0, 0, client.right, client.bottom);
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldPen);
        ::DeleteObject(pen);
        ::SelectObject(dc, old);
        // The bitmap has been selected out of the context by now. GDI does not delete a selected
        // bitmap, and GetDIBits requires an unselected one.
        written = SaveBitmapFile(bitmap, path) ? 1 : 0;
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        ::ReleaseDC(m_hWnd, screen);
    } else {
        written = grid->ExportRows(path, kind, allRows);
    }
    if (written && ShowMessageBox(m_hWnd, "导出成功,是否打开此文件?", MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
        char quoted[MAX_PATH + 4];
        // The quotes keep a path with spaces together as one name.
        std::snprintf(quoted, sizeof quoted, "\"%s\"", path);
        FwShellOpen(m_hWnd, quoted);
    }
    return written;
}

void CHisView::ExportCommand()
{
    ReportExportChoice choice;
    if (!services.shell.AskExport(this, "报表分析", &choice) || choice.path.empty()) return;
    // Scope 1 asks for all rows instead of the shown ones; ExportPage ignores this for a picture.
    ExportPage(choice.path.c_str(), ExportKindOf(choice), choice.scope == 1);
}

void CHisView::OpenHotBlock()
{
    const int block = hot->CurrentBlockId();
    if (block < 0) return;
    int sub = -1;
    int type = 0;
    CHotBlockReportUnit::BlockListType(block, sub, type);
    // The cast gives null both when no view could be opened and when the view is not a CGridView,
    // so one test covers both.
    auto* grid = dynamic_cast<CGridView*>(services.shell.OpenGridView());
    if (!grid) return;
    // The scroll position is reset before the list is set, so the block's list does not start at
    // the row the previous list was scrolled to.
    grid->Unit().SetTopRow(0);
    grid->Unit().SetGridTypeAndSort(sub, type, 0, 0, 0);
}
