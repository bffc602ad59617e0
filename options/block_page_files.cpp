// The block page's files: reading and writing the current block, export as ".EBK" and import.
#include "options/block_page.h"

#include <windows.h>

#include "base/file_reader.h"
#include "core/blocks.h"
#include "core/message_box.h"
#include "core/stock_table.h"
#include "framework/seams.h"
#include "options/logic/block_lists.h"

namespace {

const char kEbkFilter[] = "导出板块文件(*.EBK)|*.EBK||";
const char kMsgCannotOpen[] = "不能打开板块股文件!";
// A block file outside the program holds at most a few thousand short lines; anything far larger is
// no block file.
constexpr size_t kImportFileLimit = size_t(4) << 20;

// The stock indices named by a block file's lines (any line layout), the known ones only, in file
// order; false when the file cannot be read.
bool ReadBlockFileStocks(CStockDataMgr& stocks, const std::string& path, std::vector<int>& out)
{
    CFileReader file;
    // The limit is 4 x 1048576 = 4194304 bytes. On any answer but Ok, `out` is left untouched.
    if (file.Open(path, kImportFileLimit) != FileReadResult::Ok) return false;
    const std::string text = file.Text();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line needs no line feed. For "A\nB" the second line runs from 2 to 3, and pos =
        // 4 ends the loop.
        if (end == std::string::npos) end = text.size();
        int market = 0;
        std::string code;
        if (ParseBlockLine(text.substr(pos, end - pos).c_str(), &market, &code)) {
            const uint16_t stock = stocks.GetStockIndex(code.c_str(), market);
            // Lines that do not parse and stocks the table does not know are skipped without
            // failing the read. Duplicates stay in `out`.
            if (stock != NO_STOCK) out.push_back(stock);
        }
        pos = end + 1;
    }
    return true;
}

}  // namespace

void CBlockPage::ReadCurrentBlock()
{
    // Emptied first, so that a failed read cannot leave the previous block's stocks under the new
    // number.
    m_stocks.clear();
    const std::string path = GetBlockFilePath(m_current);
    if (!path.empty() && ::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // A block without a file is an empty block: its file is made now.
        ::CreateDirectoryA(path.substr(0, path.find_last_of('\\') + 1).c_str(), nullptr);
        // CREATE_NEW never empties a file that has appeared since the check. A failure here is not
        // reported by itself; the probe below finds it.
        HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    }
    CFileReader probe;
    if (path.empty() || probe.Open(path) != FileReadResult::Ok) {
        ShowMessageBox(m_hWnd, kMsgCannotOpen, MBX_EXCLAMATION);
        return;
    }
    // The buffer starts at the largest block size and is then cut to the count ReadUserBlock
    // returns.
    std::vector<int16_t> stocks(kMaxBlockListStocks);
    stocks.resize(static_cast<size_t>(ReadUserBlock(m_current, stocks.data(), static_cast<int>(stocks.size()))));
    // The cast through uint16_t restores indices above 32767: -25536 becomes 40000 again. Without
    // it they would enter the list as negative numbers.
    for (int16_t stock : stocks) m_stocks.push_back(static_cast<uint16_t>(stock));
}

void CBlockPage::WriteChangedStocks()
{
    // Callers need not test the flag themselves: without changes or without a current block
    // nothing is written.
    if (!m_stocksChanged || m_current < 0) return;
    const std::vector<int16_t> stocks = CurrentStocks();
    TellUser(nullptr,
             BlockErrorMessage(SaveStocksToBlock(stocks.data(), static_cast<int>(stocks.size()), m_current, false)));
    m_stocksChanged = false;
}

void CBlockPage::ExportBlock()
{
    if (m_current < 0) return;
    // The export copies the file on disk, so pending edits have to be written there first.
    WriteChangedStocks();
    FwFileChoice choice;
    choice.open = false;
    choice.owner = m_hWnd;
    choice.filter = kEbkFilter;
    choice.defaultExt = "EBK";
    choice.fileName = (m_names[static_cast<size_t>(m_current)] + ".EBK").c_str();
    choice.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (!FwChooseFile(choice)) return;
    const std::string source = GetBlockFilePath(m_current);
    // The last argument FALSE lets the copy replace an existing file; the file dialog was told to
    // ask about that beforehand.
    const bool copied = !source.empty() && ::CopyFileA(source.c_str(), choice.fileName.GetString(), FALSE);
    ShowMessageBox(m_hWnd, copied ? "导出板块成功!" : "导出失败!请检查文件路径和权限", MBX_INFORMATION);
}

void CBlockPage::ImportBlock()
{
    if (m_current < 0) return;
    FwFileChoice choice;
    choice.open = true;
    choice.owner = m_hWnd;
    choice.filter = kEbkFilter;
    choice.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    if (!FwChooseFile(choice)) return;
    const std::string path = choice.fileName.GetString();
    // An empty block is not asked about: like the answer No, it goes straight to the replacement
    // below.
    if (!m_stocks.empty() &&
        ShowMessageBox(m_hWnd, "是否保留原板块中已经存在的股票？", MB_YESNO | MBX_INFORMATION) == IDYES) {
        std::vector<int> imported;
        if (!ReadBlockFileStocks(m_host.Stocks(), path, imported)) {
            ShowMessageBox(m_hWnd, "不能打开此导入文件!", MBX_EXCLAMATION);
            return;
        }
        // The imported stocks are merged in memory only; the block's file keeps its old content
        // until the changed list is written.
        for (int stock : imported) AppendNewStock(m_stocks, stock);
        FillStocks();
        m_stocksChanged = true;
        ShowMessageBox(m_hWnd, "导入板块成功!", MBX_INFORMATION);
        return;
    }
    const std::string target = GetBlockFilePath(m_current);
    // Unlike the merge, this replaces the block's file at once, before the settings sheet is
    // closed.
    if (target.empty() || !::CopyFileA(path.c_str(), target.c_str(), FALSE)) {
        ShowMessageBox(m_hWnd, "导入失败!请检查文件路径和权限", MBX_INFORMATION);
        return;
    }
    // Reading the file again drops the old list together with any edits not yet written.
    ReadCurrentBlock();
    FillStocks();
    // The flag stays set although the file is already in place, so the list as read is written
    // again later and the sheet's owner learns of the change.
    m_stocksChanged = true;
    ShowMessageBox(m_hWnd, "导入板块成功!", MBX_INFORMATION);
}
