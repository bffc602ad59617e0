// CFilterEdit: an edit control that refuses characters outside a chosen class, both while typing and when
// text is pasted or set.
//   kind 0 everything; 1 digits only; 2 everything but ~!@#$%^&*()_+|-=\{}[]:";'<>?,./ ;
//   3 as 2 but allowing '.' and '/'; 4 as 2 but allowing '.'; 5 hexadecimal digits only.
// Double-byte (GBK) characters pass kinds 0 and 2-4 and are refused by kinds 1 and 5.
#pragma once

#include <windows.h>

#include "framework/controls.h"

// Whether a typed character (one byte of WM_CHAR) is let through: only printable ASCII is ever refused.
bool FilterAcceptsTypedChar(int kind, unsigned ch);
// The number of leading bytes of `text` that the filter keeps: the longest leading part of allowed whole
// characters, cut to `limit` bytes (without splitting a double-byte character) when limit > 0.
int FilterKeptLength(int kind, const char* text, int limit);

class CFilterEdit : public CEdit {
    FW_DECLARE_DYNAMIC(CFilterEdit)
    FW_DECLARE_MESSAGE_MAP()
public:
    void SetFilterKind(int kind) { m_kind = kind; }
    int GetFilterKind() const { return m_kind; }

protected:
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnUpdate();
    int m_kind = 0;
};
