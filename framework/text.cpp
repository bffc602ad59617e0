/*
 * Keeps GBK text in one std::string. Searches, trims and case changes rest on a single rule:
 * character boundaries are found by walking from the start of the text. A byte in the trail range
 * can also be a lead byte or an ASCII letter, so neither a single byte nor a look backwards from
 * the end tells what it is. CharLengthIn gives the step of that walk, and CharLength applies it to
 * the object's own text. Text replacement, removal, reversal and formatting build a second string
 * and swap it in, so the old text stays readable until the result is complete.
 */
#include "framework/text.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "framework/resources.h"

namespace {

// Changes just the ASCII letters, whatever the locale; bytes from 0x80 up fall outside both
// ranges. Callers must pass single-byte characters, since a trail byte 0x41 would be taken for 'A'
// and turn its character into another one.
char FoldAscii(char c, bool upper)
{
    if (upper && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

// A lead byte at the very end, or one followed by an invalid trail byte, counts as one byte. For a
// position inside the text the step therefore stays within len, and a walk advances by at least
// one. For B0 A1 41 the steps are 2 and 1.
int CharLengthIn(const char* s, size_t len, size_t pos)
{
    if (pos + 1 < len && FwIsGbkLeadByte(static_cast<unsigned char>(s[pos])) &&
        FwIsGbkTrailByte(static_cast<unsigned char>(s[pos + 1])))
        return 2;
    return 1;
}

}  // namespace

CString::CString(const char* text)
{
    // Null gives an empty string. For a resource id the result of LoadString is dropped, so a
    // missing resource ends as an empty string too.
    if (text && !IS_INTRESOURCE(text))
        m_text = text;
    else if (text)
        LoadString(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(text)));
}

CString::CString(const char* text, int length)
{
    if (text && length > 0) m_text.assign(text, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0) m_text.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(const char* text)
{
    if (text)
        m_text = text;
    else
        m_text.clear();
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

char CString::GetAt(int index) const
{
    return index >= 0 && index < GetLength() ? m_text[static_cast<size_t>(index)] : '\0';
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength()) m_text[static_cast<size_t>(index)] = ch;
}

int CString::CharLength(size_t pos) const { return CharLengthIn(m_text.data(), m_text.size(), pos); }

bool CString::IsTrailByte(int index) const
{
    if (index <= 0 || index >= GetLength()) return false;
    // The walk either lands on index or jumps over it. With B0 A1 B0 A1, index 2 is landed on and
    // gives false, while index 3 is passed on the step from 2 to 4 and gives true.
    size_t pos = 0;
    while (pos < static_cast<size_t>(index)) pos += static_cast<size_t>(CharLength(pos));
    return pos != static_cast<size_t>(index);
}

// A null argument counts as the empty string. strcmp stops at the first 0 byte, unlike the
// comparison of two CString objects, which covers the whole stored length.
int CString::Compare(const char* other) const { return std::strcmp(m_text.c_str(), other ? other : ""); }

int CString::CompareNoCase(const char* other) const
{
    const char* a = m_text.c_str();
    const char* b = other ? other : "";
    size_t la = std::strlen(a), lb = std::strlen(b), i = 0, j = 0;
    // Both texts advance one character at a time. Bytes compare as unsigned, so double-byte
    // characters sort after ASCII ones whether or not char is signed.
    while (i < la && j < lb) {
        int na = CharLengthIn(a, la, i), nb = CharLengthIn(b, lb, j);
        for (int k = 0; k < na && k < nb; ++k) {
            unsigned char ca = static_cast<unsigned char>(na == 1 ? FoldAscii(a[i], false) : a[i + k]);
            unsigned char cb = static_cast<unsigned char>(nb == 1 ? FoldAscii(b[j], false) : b[j + k]);
            if (ca != cb) return ca < cb ? -1 : 1;
        }
        // Reached when the first bytes are equal but the lengths differ, as when one text ends in
        // a lone B0 and the other goes on with B0 A1; the shorter character sorts first.
        if (na != nb) return na < nb ? -1 : 1;
        i += static_cast<size_t>(na);
        j += static_cast<size_t>(nb);
    }
    // The shorter text is a prefix of the other, apart from letter case, and sorts first.
    if (i < la) return 1;
    if (j < lb) return -1;
    return 0;
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    if (first >= GetLength()) return CString();
    // Subtracting first from the length, instead of adding it to count, avoids int overflow for a
    // count such as INT_MAX.
    if (count > GetLength() - first) count = GetLength() - first;
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const
{
    if (count < 0) count = 0;
    if (count > GetLength()) count = GetLength();
    return Mid(GetLength() - count, count);
}

CString CString::MidWhole(int first, int count) const
{
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    if (first >= GetLength()) return CString();
    // The sum is taken in 64 bits because first plus a huge count would overflow an int.
    long long end = static_cast<long long>(first) + count;
    if (end > GetLength()) end = GetLength();
    // Walk the characters: keep those lying wholly inside [first, end).
    size_t pos = 0, from = std::string::npos, to = 0;
    // For 'a', B0 A1, 'b', MidWhole(0, 2) has end 2: 'a' fits, but the pair at 1 would end at 3
    // and is left out, so one byte is returned. MidWhole(2, 2) starts inside the pair and yields
    // just 'b'.
    while (pos < m_text.size()) {
        size_t n = static_cast<size_t>(CharLength(pos));
        if (pos >= static_cast<size_t>(first) && static_cast<long long>(pos + n) <= end) {
            if (from == std::string::npos) from = pos;
            to = pos + n;
        }
        if (static_cast<long long>(pos) >= end) break;
        pos += n;
    }
    if (from == std::string::npos) return CString();
    return CString(m_text.substr(from, to - from));
}

CString CString::LeftWhole(int count) const { return MidWhole(0, count); }

CString CString::RightWhole(int count) const
{
    if (count < 0) count = 0;
    if (count > GetLength()) count = GetLength();
    return MidWhole(GetLength() - count, count);
}

int CString::Find(char ch, int start) const
{
    if (start < 0) start = 0;
    // The walk begins at 0 even for a later start, because start may fall inside a double-byte
    // character.
    for (size_t pos = 0; pos < m_text.size(); pos += static_cast<size_t>(CharLength(pos))) {
        if (pos >= static_cast<size_t>(start) && CharLength(pos) == 1 && m_text[pos] == ch)
            return static_cast<int>(pos);
    }
    return -1;
}

int CString::Find(const char* sub, int start) const
{
    if (!sub) return -1;
    if (start < 0) start = 0;
    size_t n = std::strlen(sub);
    // An empty sub matches at start itself, provided that start is not beyond the end of the text.
    if (n == 0) return start <= GetLength() ? start : -1;
    for (size_t pos = 0; pos < m_text.size(); pos += static_cast<size_t>(CharLength(pos))) {
        // Near the end compare sees fewer than n bytes, which cannot equal sub, so no length check
        // is needed. The single byte B0 passes this test on B0 A1 but is refused below, as the
        // character ends at 2 and not at 1.
        if (pos >= static_cast<size_t>(start) && m_text.compare(pos, n, sub) == 0) {
            // A match must also end on a character boundary.
            size_t end = pos;
            while (end < pos + n) end += static_cast<size_t>(CharLength(end));
            if (end == pos + n) return static_cast<int>(pos);
        }
    }
    return -1;
}

int CString::ReverseFind(char ch) const
{
    int found = -1;
    for (size_t pos = 0; pos < m_text.size(); pos += static_cast<size_t>(CharLength(pos)))
        if (CharLength(pos) == 1 && m_text[pos] == ch) found = static_cast<int>(pos);
    return found;
}

int CString::FindCharIn(const char* charSet, size_t pos) const
{
    // The length of the character at `pos` when it is one of the set's characters, else 0.
    int n = CharLength(pos);
    // The set is walked by characters as well, so the two bytes of a pair in it are not matched
    // separately. Callers take the returned length as a truth value or, as TrimLeft does, as the
    // step to the next character.
    size_t setLen = std::strlen(charSet);
    for (size_t k = 0; k < setLen; k += static_cast<size_t>(CharLengthIn(charSet, setLen, k))) {
        int m = CharLengthIn(charSet, setLen, k);
        if (m == n && m_text.compare(pos, static_cast<size_t>(n), charSet + k, static_cast<size_t>(m)) == 0) return n;
    }
    return 0;
}

int CString::FindOneOf(const char* charSet) const
{
    if (!charSet) return -1;
    for (size_t pos = 0; pos < m_text.size(); pos += static_cast<size_t>(CharLength(pos)))
        if (FindCharIn(charSet, pos)) return static_cast<int>(pos);
    return -1;
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    for (size_t pos = 0; pos < m_text.size(); pos += static_cast<size_t>(CharLength(pos))) {
        if (CharLength(pos) == 1 && m_text[pos] == oldCh) {
            m_text[pos] = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText)
{
    if (!oldText || !*oldText) return 0;
    if (!newText) newText = "";
    size_t n = std::strlen(oldText);
    std::string out;
    int count = 0;
    size_t pos = 0;
    // Each search resumes behind the last match and newText goes to a separate string, so a
    // newText that contains oldText is not replaced again. Replacing "aa" by "b" in "aaa" matches
    // at 0, resumes at 2 and gives "ba" with a count of 1.
    while (pos < m_text.size()) {
        int at = Find(oldText, static_cast<int>(pos));
        if (at < 0) break;
        out.append(m_text, pos, static_cast<size_t>(at) - pos);
        out += newText;
        pos = static_cast<size_t>(at) + n;
        ++count;
    }
    if (count) {
        out.append(m_text, pos, std::string::npos);
        m_text.swap(out);
    }
    return count;
}

int CString::Remove(char ch)
{
    std::string out;
    int count = 0;
    for (size_t pos = 0; pos < m_text.size();) {
        size_t n = static_cast<size_t>(CharLength(pos));
        if (n == 1 && m_text[pos] == ch)
            ++count;
        else
            out.append(m_text, pos, n);
        pos += n;
    }
    m_text.swap(out);
    return count;
}

int CString::Insert(int index, char ch)
{
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    m_text.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    if (text) m_text.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // An index outside the text deletes nothing; a count reaching past the end is cut by erase.
    if (index >= 0 && index < GetLength() && count > 0)
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::TrimLeft() { return TrimLeft(" \t\r\n\v\f"); }

CString& CString::TrimRight() { return TrimRight(" \t\r\n\v\f"); }

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft(char ch)
{
    char set[2] = {ch, 0};
    return TrimLeft(set);
}

CString& CString::TrimRight(char ch)
{
    char set[2] = {ch, 0};
    return TrimRight(set);
}

CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }

CString& CString::TrimLeft(const char* charSet)
{
    if (!charSet) return *this;
    size_t pos = 0;
    while (pos < m_text.size()) {
        int n = FindCharIn(charSet, pos);
        if (!n) break;
        pos += static_cast<size_t>(n);
    }
    m_text.erase(0, pos);
    return *this;
}

CString& CString::TrimRight(const char* charSet)
{
    if (!charSet) return *this;
    // The end of the last character that is not in the set.
    size_t keep = 0;
    // For "ab" and two blanks, keep becomes 1, then 2, and the resize drops both blanks. If all
    // characters are in the set, keep stays 0 and the text becomes empty.
    for (size_t pos = 0; pos < m_text.size();) {
        size_t n = static_cast<size_t>(CharLength(pos));
        if (!FindCharIn(charSet, pos)) keep = pos + n;
        pos += n;
    }
    m_text.resize(keep);
    return *this;
}

CString& CString::Trim(const char* charSet) { return TrimRight(charSet).TrimLeft(charSet); }

CString& CString::MakeUpper()
{
    for (size_t pos = 0; pos < m_text.size(); pos += static_cast<size_t>(CharLength(pos)))
        if (CharLength(pos) == 1) m_text[pos] = FoldAscii(m_text[pos], true);
    return *this;
}

CString& CString::MakeLower()
{
    for (size_t pos = 0; pos < m_text.size(); pos += static_cast<size_t>(CharLength(pos)))
        if (CharLength(pos) == 1) m_text[pos] = FoldAscii(m_text[pos], false);
    return *this;
}

CString& CString::MakeReverse()
{
    std::string out(m_text.size(), '\0');
    // The result is filled from its end, and a double-byte character is copied as a unit so that
    // its bytes keep their order: 'a', B0 A1 becomes B0 A1, 'a'.
    size_t end = m_text.size();
    for (size_t pos = 0; pos < m_text.size();) {
        size_t n = static_cast<size_t>(CharLength(pos));
        end -= n;
        out.replace(end, n, m_text, pos, n);
        pos += n;
    }
    m_text.swap(out);
    return *this;
}

void CString::FormatV(const char* format, va_list args)
{
    // The first pass only measures, but it uses up its argument list. It runs on a copy so that
    // args is still intact for the second pass.
    va_list copy;
    va_copy(copy, args);
    int n = __mingw_vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        m_text.clear();
        return;
    }
    // The extra byte takes the terminating 0 and is cut off again below. As m_text changes only at
    // the swap, an argument may point into this very string.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    __mingw_vsnprintf(&out[0], out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    m_text.swap(out);
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    CString tail;
    va_list args;
    va_start(args, format);
    tail.FormatV(format, args);
    va_end(args);
    m_text += tail.m_text;
}

char* CString::GetBuffer(int minLength)
{
    // The length itself grows, filled with 0 bytes, and stays so until ReleaseBuffer sets the real
    // one. After GetBuffer(260) and a write of "abc" into an empty string, ReleaseBuffer() finds
    // the first 0 at 3.
    if (minLength > GetLength()) m_text.resize(static_cast<size_t>(minLength));
    return &m_text[0];
}

char* CString::GetBufferSetLength(int length)
{
    m_text.resize(static_cast<size_t>(length < 0 ? 0 : length));
    return &m_text[0];
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        m_text.resize(std::strlen(m_text.c_str()));
    else if (newLength <= GetLength())
        m_text.resize(static_cast<size_t>(newLength));
}

bool CString::LoadString(unsigned id)
{
    m_text.clear();
    // LoadStringA cannot tell a text's length in advance; grow until it fits.
    for (int room = 256; room <= 65536; room *= 4) {
        std::string buf(static_cast<size_t>(room), '\0');
        int n = ::LoadStringA(FwGetResourceHandle(), id, &buf[0], room);
        if (n <= 0 && FwGetResourceHandle() != GetModuleHandleA(nullptr))
            n = ::LoadStringA(GetModuleHandleA(nullptr), id, &buf[0], room);
        // An empty resource string also gives 0 and is reported like a missing one.
        if (n <= 0) return false;
        // A text that does not fit is cut to room - 1 characters, so that result leads to the next
        // size: 256, 1024, 4096, 16384, 65536. A text that fills even the last buffer gives false
        // and an empty string.
        if (n < room - 1) {
            m_text.assign(buf.data(), static_cast<size_t>(n));
            return true;
        }
    }
    return false;
}
