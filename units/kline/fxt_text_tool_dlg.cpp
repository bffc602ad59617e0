/*
 * Runs a modal dialog for a note's text and colour, holding both in its members until OK, so that
 * after a cancel AskNoteText leaves the caller's values as they were.
 */
#include "units/kline/fxt_text_tool_dlg.h"

#include <commdlg.h>

#include "res/units_res.h"

namespace units {

namespace {

constexpr int kNoteTextLimit = 200;
NoteTextAsker g_noteTextAsker = nullptr;

}  // namespace

FW_BEGIN_MESSAGE_MAP(CTextToolDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_TEXT_TOOL_COLOUR, OnColour)
FW_END_MESSAGE_MAP()

CTextToolDlg::CTextToolDlg(COLORREF colour, CWnd* parent) : CDialog(IDD_TEXT_TOOL, parent), m_colour(colour) {}

BOOL CTextToolDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The limit holds for typing and pasting only; text set by the program, as on the next line,
    // is not cut by it.
    SendDlgItemMessage(IDC_TEXT_TOOL_TEXT, EM_LIMITTEXT, kNoteTextLimit);
    SetDlgItemText(IDC_TEXT_TOOL_TEXT, m_text.c_str());
    return TRUE;
}

void CTextToolDlg::OnOK() {
    char text[kNoteTextLimit + 1] = {};
    const UINT n = ::GetDlgItemTextA(m_hWnd, IDC_TEXT_TOOL_TEXT, text, sizeof text);
    // n leaves out the terminating null: 200 characters fill the 201-byte buffer and give n = 200.
    m_text.assign(text, n < sizeof text ? n : sizeof text - 1);
    CDialog::OnOK();
}

void CTextToolDlg::OnColour() {
    // Static, so the custom colours mixed in one dialog are there again in the next.
    static COLORREF custom[16] = {};
    CHOOSECOLORA choose = {};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = m_hWnd;
    choose.rgbResult = m_colour;
    choose.lpCustColors = custom;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (::ChooseColorA(&choose)) m_colour = choose.rgbResult;
}

void SetNoteTextAsker(NoteTextAsker asker) { g_noteTextAsker = asker; }

bool AskNoteText(HWND parent, std::string* text, COLORREF* colour) {
    if (g_noteTextAsker != nullptr) return g_noteTextAsker(parent, text, colour);
    // The colour is read here as the starting choice, while text is only written, after OK.
    CTextToolDlg dialog(*colour, parent != nullptr ? CWnd::FromHandle(parent) : nullptr);
    if (dialog.DoModal() != IDOK) return false;
    *text = dialog.m_text;
    *colour = dialog.m_colour;
    return true;
}

}  // namespace units
