// The text views' shared rich-text part (see rich_text_view.h).
#include "info/rich_text_view.h"

#include <richedit.h>

#include <algorithm>

#include "info/logic/info_rules.h"

namespace info {

namespace {

// The commands of the text panes' menu and of the views' toolbars.
constexpr UINT kRichTextCmdSelectAll = 32959;
constexpr UINT kRichTextCmdCopy = 32960;
constexpr UINT kRichTextCmdMemo = 32961;

}  // namespace

FW_IMPLEMENT_DYNAMIC(CRichTextView, CView)

FW_BEGIN_MESSAGE_MAP(CRichTextView, CView)
    FW_ON_COMMAND(kRichTextCmdSelectAll, OnSelectAll)
    FW_ON_COMMAND(kRichTextCmdCopy, OnCopy)
    FW_ON_UPDATE_COMMAND_UI(kRichTextCmdCopy, OnUpdateSelection)
    FW_ON_COMMAND(kRichTextCmdMemo, OnMemo)
    FW_ON_UPDATE_COMMAND_UI(kRichTextCmdMemo, OnUpdateSelection)
FW_END_MESSAGE_MAP()

std::string CRichTextView::Text() const
{
    if (!m_text.m_hWnd) return std::string();
    // Asks for the exact size in bytes in code page 936, not in characters, since the buffer below
    // is sized from it.
    GETTEXTLENGTHEX size{GTL_NUMBYTES | GTL_PRECISE, 936};
    const LRESULT bytes = ::SendMessageA(m_text.m_hWnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&size), 0);
    if (bytes <= 0) return std::string();
    // One byte more for the terminating null the control writes; the final resize removes it
    // again.
    std::string text(static_cast<size_t>(bytes) + 1, '\0');
    GETTEXTEX get{static_cast<DWORD>(text.size()), GT_DEFAULT, 936, nullptr, nullptr};
    const LRESULT copied =
        ::SendMessageA(m_text.m_hWnd, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(std::max<LRESULT>(0, copied)));
    return text;
}

void CRichTextView::ShowText(const std::string& text)
{
    // Kept before the window test, so a text given too early is remembered and SearchEnded can
    // show it again.
    m_shown = text;
    if (!m_text.m_hWnd) return;
    m_text.SetRedraw(FALSE);
    m_text.SetWindowText(text.c_str());
    // Every character back to the control's own colour: a keyword coloured in an earlier text stays red otherwise.
    CHARFORMATA plain{};
    plain.cbSize = sizeof plain;
    plain.dwMask = CFM_COLOR;
    plain.crTextColor = m_text.GetTextColor();
    m_text.SetSel(0, -1);
    m_text.SetSelectionCharFormat(plain);
    m_text.SetSel(0, 0);
    const std::vector<std::string> keywords = Keywords();
    if (!keywords.empty()) {
        // The hits are byte offsets and lengths in the text, while the control counts its own
        // positions. RichTextPosition converts both ends of each range; raw offsets would drift
        // after the first two-byte character.
        const KeywordHits hits = FindKeywords(text, keywords);
        CHARFORMATA red = plain;
        red.crTextColor = RGB(255, 0, 0);
        for (const auto& range : hits.ranges) {
            m_text.SetSel(RichTextPosition(text, range.first), RichTextPosition(text, range.first + range.second));
            m_text.SetSelectionCharFormat(red);
        }
        // Replaces the caret position 0 set above, so that the view opens at a hit.
        const long caret = RichTextPosition(text, hits.caret);
        m_text.SetSel(caret, caret);
    }
    m_text.SetRedraw(TRUE);
    m_text.Invalidate();
}

void CRichTextView::SearchEnded(int found)
{
    // A search may end while the view is going away; its control and the virtual calls are then
    // left alone.
    if (m_destroying) return;
    ShowText(m_shown);
    // Reset before the results are shown, because a row chosen in an earlier search means nothing
    // in the new list.
    m_resultRow = -1;
    if (found > 0) OnSearchResults();
}

void CRichTextView::OnSelectAll() { m_text.SetSel(0, -1); }

void CRichTextView::OnCopy() { m_text.Copy(); }

// Serves both copy and memo: an empty selection has equal ends and disables them.
void CRichTextView::OnUpdateSelection(CCmdUI* ui)
{
    long start = 0, end = 0;
    m_text.GetSel(start, end);
    ui->Enable(end > start);
}

void CRichTextView::OnMemo()
{
    const CString selected = m_text.GetSelText();
    if (selected.IsEmpty()) return;
    // Built with the explicit length, so the selected bytes are taken over in full.
    AppendToMemo(UserFolder(),
                 std::string(static_cast<const char*>(selected), static_cast<size_t>(selected.GetLength())));
}

}  // namespace info
