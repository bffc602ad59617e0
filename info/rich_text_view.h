// CRichTextView: what the company-information view (CTxtView) and the news view (CNewsView) share: the
// read-only rich edit that shows a text in code page 936 with the last search's keywords in red, the commands
// of its selection (全选, 复制, 加入备忘录, also in the text pane's menu) and the end of a keyword search. Each view
// makes the control in its OnCreate and lays it out; it answers the keywords and the user folder from its
// host and shows the search's results its own way.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/framework.h"
#include "ui/rich_edit.h"

namespace info {

class CRichTextView : public CView {
    FW_DECLARE_DYNAMIC(CRichTextView)
public:
    // The text as the control holds it, in code page 936, line ends as the control keeps them.
    std::string Text() const;
    CSkinRichEdit& TextControl() { return m_text; }

protected:
    // Shows text in the control's own colour with the keywords in red, the caret on the first of them; the
    // text is kept as the one shown (also before the control exists).
    void ShowText(const std::string& text);
    // The search's scan ended with `found` files: the text again (with the new keywords), then the results
    // when there are any. Nothing while the view is being destroyed.
    void SearchEnded(int found);

    // The keywords of the last search, from the view's host.
    virtual std::vector<std::string> Keywords() = 0;
    // The user folder, which holds the memo.
    virtual std::string UserFolder() = 0;
    // The result dialog of the last search (m_resultRow the row chosen last).
    virtual void OnSearchResults() = 0;

    void OnSelectAll();
    void OnCopy();
    void OnUpdateSelection(CCmdUI* ui);
    // The selection appended to the user's memo.
    void OnMemo();

    CSkinRichEdit m_text;
    std::string m_shown;  // the text last shown, without the keywords' colours
    bool m_destroying = false;
    int m_resultRow = -1;  // the row of the search's results chosen last, -1 none
    FW_DECLARE_MESSAGE_MAP()
};

}  // namespace info
