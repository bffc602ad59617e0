// The filtered edit: typing and pasting go through the same character classes.
#include "ui/filter_edit.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Keeps unwanted characters out of an edit control at two points that share one test per byte.
// OnChar drops a refused key before the control sees it, and OnUpdate cuts back text that has
// already arrived, by paste for instance. Both read the kind at the time of the call, so a new
// kind leaves existing text alone until the next update.
const char ForbiddenKind2[] = "~!@#$%^&*()_+|-=\\{}[]:\";'<>?,./";
const char ForbiddenKind3[] = "~!@#$%^&*()_+|-=\\{}[]:\";'<>?,";
const char ForbiddenKind4[] = "~!@#$%^&*()_+|-=\\{}[]:\";'<>?,/";

bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

const char* ForbiddenSet(int kind)
{
    switch (kind) {
    case 2: return ForbiddenKind2;
    case 3: return ForbiddenKind3;
    case 4: return ForbiddenKind4;
    default: return nullptr;
    }
}

// Whether one single-byte character belongs to the kind's class.
bool AllowedByte(int kind, unsigned char ch)
{
    switch (kind) {
    case 1: return ch >= '0' && ch <= '9';
    case 5: return std::isxdigit(ch) != 0 && ch < 0x80;
    case 2:
    case 3:
    // strchr also finds the terminating zero of the set, so without the first test a zero byte
    // would count as forbidden.
    case 4: return ch == 0 || std::strchr(ForbiddenSet(kind), ch) == nullptr;
    default: return true;
    }
}

}  // namespace

bool FilterAcceptsTypedChar(int kind, unsigned ch)
{
    // The range test comes first because isprint is defined only for byte values. Control
    // characters such as backspace (8) pass, so editing keys work in every kind.
    if (ch > 0xFF || !std::isprint(static_cast<int>(ch)) || ch >= 0x80) return true;
    return AllowedByte(kind, static_cast<unsigned char>(ch));
}

int FilterKeptLength(int kind, const char* text, int limit)
{
    const int length = static_cast<int>(std::strlen(text));
    int kept = 0;
    while (kept < length) {
        const auto b = static_cast<unsigned char>(text[kept]);
        int width = 1;
        bool allowed;
        // The trail byte is not looked up: in GBK it can equal '\' or '|'. A lead byte at the very
        // end is judged as a single byte.
        if (IsLeadByte(b) && kept + 1 < length) {
            width = 2;
            allowed = kind == 0 || kind == 2 || kind == 3 || kind == 4;
        } else {
            allowed = AllowedByte(kind, b);
        }
        if (!allowed) break;
        // With limit 5, two letters and two double-byte characters stop at 4, since 4 + 2 > 5.
        if (limit > 0 && kept + width > limit) break;
        kept += width;
    }
    return kept;
}

FW_IMPLEMENT_DYNAMIC(CFilterEdit, CEdit)

FW_BEGIN_MESSAGE_MAP(CFilterEdit, CEdit)
    FW_ON_WM_CHAR()
    FW_ON_CONTROL_REFLECT(EN_UPDATE, OnUpdate)
FW_END_MESSAGE_MAP()

void CFilterEdit::OnChar(UINT ch, UINT, UINT)
{
    if (!FilterAcceptsTypedChar(m_kind, ch)) return;
    Default();
}

void CFilterEdit::OnUpdate()
{
    const CString text = GetWindowText();
    const int limit = static_cast<int>(GetLimitText());
    const int kept = FilterKeptLength(m_kind, text, limit);
    // Text already cut is kept whole, so an update caused by the SetWindowText below ends here.
    if (kept == text.GetLength()) return;
    int start = 0, end = 0;
    GetSel(start, end);
    // Everything after the first refused character goes: "12a34" becomes "12" in kind 1.
    SetWindowText(text.Left(kept));
    SetSel(start, end);
    SendMessage(EM_SCROLLCARET);
}
