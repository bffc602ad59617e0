// CHqGridUnit: custom quote pages. Loading a section of the page file into the grid's columns and
// rows, the captions, widths, cells and sort keys of the page columns, and the page's information text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/logic/app_state.h"
#include "core/data_update.h"
#include "core/message_box.h"
#include "core/stock_table.h"
#include "tables/custom_page_file.h"
#include "tables/logic/grid_columns.h"
#include "tables/hq_grid_custom.h"
#include "tables/hq_grid_unit.h"
#include "tables/stock_page_context.h"

namespace {

// The market as the pages see it: the stock table and the standard columns' raw values.
class CGridPageContext : public CStockTablePageContext {
public:
    // The cell context is copied into the object, so callers may pass a temporary, as the methods
    // below do with Context().
    CGridPageContext(CStockDataMgr& stocks, const CellContext& cells) : CStockTablePageContext(stocks), m_cells(cells)
    {}

    // Gives page expressions the figure a standard column would show. For an unknown stock, a
    // column id out of range or a cell without a value it returns false and leaves the output
    // untouched.
    bool RawValue(int columnId, int stockIndex, double& value) const override
    {
        STOCKRECORD* stock = m_stocks.GetStockByIndex(stockIndex);
        if (!stock || columnId < 0 || columnId >= kColumnIds) return false;
        QUOTERECORD quote = {};
        DSQUOTEEXT ext = {};
        m_stocks.GetStockQuote(stock, &quote, nullptr, &ext);
        CellFormat format;
        float v = 0;
        if (!CellValue(columnId, stock, &quote, &ext, m_cells, &format, &v, nullptr)) return false;
        value = v;
        return true;
    }

private:
    CellContext m_cells;
};

}  // namespace

// Loads one section of a page file into the grid. The rights check comes before anything else, and
// the pending data update before the file is read, so that the page is taken from the updated
// files.
bool CHqGridUnit::LoadCustomPage(int page, int subPage)
{
    if (!pageHost) return false;
    if (!pageHost->CheckPageRights(hostWindow)) return false;
    HWND frame = mainWindow ? mainWindow : (hostWindow ? GetAncestor(hostWindow, GA_ROOT) : nullptr);
    if (pageHost->PageDataUpdatePending() && frame) {
        // The kind must be set before the message goes out. SendMessage waits for the handler, so
        // the loading below does not overtake the update.
        DataUpdateKindRequested() = DATA_UPDATE_PAGES;
        SendMessageA(frame, WM_COMMAND, kUpdatePageDataCommand, 0);
    }
    int fileNumber = 0;
    bool enciphered = false;
    if (!pageHost->PageFile(page, fileNumber, enciphered)) return false;
    // Both values are kept because PageInfoText later opens the information file with the same
    // number and the same cipher flag.
    pageFileNumber = fileNumber;
    pageEnciphered = enciphered;
    std::vector<char> text;
    switch (
        ReadCustomPageFile(CustomPagePath(MarketSession().State().userFolder, fileNumber, "dat"), enciphered, text)) {
    case CPR_MISSING:
    case CPR_EMPTY: return false;
    case CPR_DECIPHER_FAILED: ShowMessageBox(hostWindow, "数据处理失败", MBX_EXCLAMATION); return false;
    case CPR_OK: break;
    }
    std::vector<std::string> messages;
    const bool loaded =
        customPage.Load(text.data(), text.size(), subPage, CGridPageContext(Stocks(), Context()), messages);
    // Messages are shown whether or not the load succeeded, and the rows and columns are taken
    // over in both cases; only the return value tells the caller of a failure.
    for (const std::string& message : messages) ShowMessageBox(hostWindow, message.c_str(), MBX_EXCLAMATION);

    // Clears the whole table first. After a page of 300 rows, one of 40 would otherwise leave old
    // keys in places 40 to 299.
    std::fill(items, items + kMaxGridRows, static_cast<short>(-1));
    rowCount = static_cast<int>(std::min<size_t>(customPage.rowKeys.size(), kMaxGridRows));
    for (int r = 0; r < rowCount; ++r) items[r] = static_cast<short>(customPage.rowKeys[static_cast<size_t>(r)]);
    // The column count is capped to the layout's size, and the ids are copied only up to that cap.
    layoutColumns = static_cast<int>(std::min<size_t>(customPage.columns.size(), kMaxLayoutColumns));
    std::copy(customPage.columnIds, customPage.columnIds + layoutColumns, columnIds);
    return loaded;
}

// Finds a column by id; null for another grid type or an unknown id. The pointer leads into
// customPage, so it should not be kept across a page load.
const CustomColumn* CHqGridUnit::PageColumn(int id) const
{
    if (gridType < GT_FIRST_PAGE || gridType > GT_LAST_PAGE) return nullptr;
    for (size_t k = 0; k < customPage.columns.size(); ++k)
        if (customPage.columnIds[k] == id) return &customPage.columns[k];
    return nullptr;
}

int CHqGridUnit::PageColumnWidth(int id) const
{
    const CustomColumn* column = PageColumn(id);
    // The width is given in characters: with charWidth 8, a width of 10 gives 84 pixels, and an
    // unknown column gets 72.
    return column ? charWidth * column->width + 4 : charWidth * 9;
}

std::string CHqGridUnit::PageColumnTitle(int id) const
{
    const CustomColumn* column = PageColumn(id);
    return column ? column->title : "NULL";
}

// Delivers a cell as number and text. The id decides the source: below ExpressionColumnBase a
// stored field, from there on an expression evaluated at each call. Value and text are reset
// first, so a refusal never leaves an earlier cell's content.
bool CHqGridUnit::PageCell(int id, int rowKey, int decimals, float& value, std::string& text) const
{
    const int row = customPage.RowForKey(rowKey);
    value = 0;
    text.clear();
    if (row < 0 || id < kFirstCustomColumn) return false;
    if (id < CCustomPage::ExpressionColumnBase) {
        text = customPage.GetRowField(row, id - CCustomPage::FieldColumnBase);
        value = static_cast<float>(customPage.GetRowFieldValue(row, id - CCustomPage::FieldColumnBase));
        return true;
    }
    const CustomColumn* column = PageColumn(id);
    if (!column) return false;
    return customPage.EvalExpressionColumn(column->source, row, CGridPageContext(Stocks(), Context()), decimals, value,
                                           text);
}

int CHqGridUnit::PageRowStock(int rowKey) const
{
    // A key from 0 up is itself a stock index; a negative key names a page row whose stock has to
    // be looked up.
    if (rowKey >= 0) return rowKey;
    return customPage.RowStockIndex(customPage.RowForKey(rowKey), CGridPageContext(Stocks(), Context()));
}

bool CHqGridUnit::PageStatValue(int id, int rowKey, float& value) const
{
    const CustomColumn* column = PageColumn(id);
    if (!column || (column->format != 1 && column->format != 2)) return false;  // text columns are not counted
    std::string text;
    // An expression that cannot be computed ("error") is no value, not a zero.
    if (!PageCell(id, rowKey, 2, value, text)) return false;
    return CGridStatistics::Accumulates(id, value, text.c_str());
}

std::string CHqGridUnit::PageStatText(int id, float value) const
{
    const CustomColumn* column = PageColumn(id);
    char text[64] = "";
    if (!column || !stats.HasValues(id)) return text;
    // Format 1 prints two decimals in 14 places. Format 2 drops the fraction and is held within
    // two thousand million either way, because long has 32 bits on Windows: 3e9 prints as
    // 2000000000.
    if (column->format == 1)
        std::snprintf(text, sizeof text, "%14.2f", static_cast<double>(value));
    else if (column->format == 2)
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(std::fmax(-2e9, std::fmin(2e9, value))));
    return text;
}

void CHqGridUnit::DrawPageCell(GridCanvas& dc, int screenRow, int position, int id, int rowKey)
{
    float value = 0;
    std::string text;
    PageCell(id, rowKey, 2, value, text);
    // Only field columns look up an alignment, where 0 means left; expression columns always pass
    // 0.
    const bool left = id < CCustomPage::ExpressionColumnBase &&
                      customPage.columnAlign[(id - CCustomPage::FieldColumnBase) % CCustomPage::MaxColumns] == 0;
    DrawCellText(dc, screenRow, position, 0, text.c_str(), Scheme(CS_LEVEL), 0, left ? 1 : 0, 0);
}

// Ranks rows by the number from PageCell, not by the text. Keys are taken from baseOrder and the
// result goes to items, so the base order survives each sort.
void CHqGridUnit::SortPageRows()
{
    const bool down = descending != 0;
    for (int r = 0; r < rowCount; ++r) {
        float value = 0;
        std::string text;
        if (!PageCell(sortColumnId, baseOrder[r], 2, value, text))
            value = kNoValue;  // an expression that cannot be computed ranks with the missing figures
        numKeys[r] = {value, baseOrder[r]};
    }
    OrderNumericKeys(numKeys, rowCount, down, items);
}

bool CHqGridUnit::PageInfoText(std::string& text) const
{
    text.clear();
    if (gridType < GT_FIRST_PAGE || gridType > GT_LAST_PAGE || !pageLoaded) return false;
    bool decipherFailed = false;
    const int read = LoadPageInfoText(CustomPagePath(MarketSession().State().userFolder, pageFileNumber, "f10"),
                                      pageEnciphered, subIndex, text, decipherFailed);
    if (decipherFailed) ShowMessageBox(hostWindow, "数据处理失败", MBX_EXCLAMATION);
    // Any result other than 1 counts as no text; a failed deciphering has shown its message by
    // then.
    return read == 1;
}
