// CTextToolDlg ("文字工具"): the text of a note drawn on the K-line chart and its colour. Modal; after OK the
// caller reads the text and the colour. AskNoteText runs it, or the asker a test has set in its place.
#pragma once

#include <windows.h>

#include <string>

#include "framework/dialog.h"

namespace units {

class CTextToolDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CTextToolDlg(COLORREF colour, CWnd* parent = nullptr);

    std::string m_text;     // out: the text typed (at most 200 bytes)
    COLORREF m_colour;      // in and out: the text's colour

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnColour();
};

// The note's text and colour asked for: true after OK (the text may be empty).
using NoteTextAsker = bool (*)(HWND parent, std::string* text, COLORREF* colour);
// null: the dialog again.
void SetNoteTextAsker(NoteTextAsker asker);
bool AskNoteText(HWND parent, std::string* text, COLORREF* colour);

}  // namespace units
