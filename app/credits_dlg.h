// CCreditsDlg: a child window of the about box that scrolls the credit lines and a picture upwards,
// one pixel every 40 ms, a new line every 12 pixels, from the first line again after the last.
#pragma once

#include <windows.h>

#include <string>

#include "framework/framework.h"

constexpr int kCreditLineCount = 73;
// The credit lines; the last character of each non-empty line selects its style ("\b" a picture
// named by the rest, "\t" small cyan, "\n" large red, "\r" yellow, otherwise white).
extern const char* const kCreditLines[kCreditLineCount];

class CCreditsDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CCreditsDlg();
    ~CCreditsDlg() override;

    BOOL OnInitDialog() override;

    // For tests: the line in progress and the next one.
    const std::string& CurrentText() const { return m_text; }
    int NextLine() const { return m_next; }
    bool PictureInProgress() const { return m_inPicture; }
    int Pixels() const { return m_pixels; }

protected:
    void OnTimer(UINT_PTR id);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);

private:
    void Paint(HDC dc, const RECT& area);

    std::string m_text;
    int m_next = 0;
    int m_tick = 1;
    int m_lineTicks = 12;
    int m_pixels = 0;
    bool m_firstPaint = true;
    bool m_newLine = false;
    bool m_inPicture = false;
    HBITMAP m_picture = nullptr;
    int m_pictureWidth = 0, m_pictureHeight = 0, m_pictureLeft = 0;
    HDC m_memory = nullptr;
    HGDIOBJ m_previousBitmap = nullptr;
};
