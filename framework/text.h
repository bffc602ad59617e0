// CString: a growable byte string holding GBK text (code page 936), as every text of the client is.
// Searching, replacing, trimming and case changes step over double-byte characters whole, so a trail byte that
// happens to equal '\\', '|' or a letter is never taken for that character. Mid, Left and Right count bytes, as
// fixed-width fields need; the *Whole variants never cut a double-byte character in two.
#pragma once

// windows.h renames LoadString and friends to their narrow forms; every user must see the same names.
#include <windows.h>

#include <cstdarg>
#include <string>

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    // A pointer below 0x10000 is a string resource id, as MAKEINTRESOURCE makes it.
    CString(const char* text);
    CString(const char* text, int length);
    CString(char ch, int repeat = 1);
    CString(const std::string& text) : m_text(text) {}
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* text);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }
    operator const char*() const { return m_text.c_str(); }
    const char* GetString() const { return m_text.c_str(); }
    const std::string& Std() const { return m_text; }

    CString& operator+=(const CString& s)
    {
        m_text += s.m_text;
        return *this;
    }
    CString& operator+=(const char* s)
    {
        if (s) m_text += s;
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_text += ch;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b)
    {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const CString& a, const char* b)
    {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const char* a, const CString& b)
    {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const CString& a, char b)
    {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(char a, const CString& b)
    {
        CString r(a);
        r += b;
        return r;
    }

    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const;  // ASCII letters fold; double-byte characters compare as bytes
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const CString& b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }
    friend bool operator>(const CString& a, const CString& b) { return b.m_text < a.m_text; }
    friend bool operator<=(const CString& a, const CString& b) { return !(b.m_text < a.m_text); }
    friend bool operator>=(const CString& a, const CString& b) { return !(a.m_text < b.m_text); }

    // Byte positions and counts, clamped to the string.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    // The same, shrunk to whole characters: a double-byte character cut by either end is left out.
    CString MidWhole(int first, int count) const;
    CString LeftWhole(int count) const;
    CString RightWhole(int count) const;

    // Byte index of the first match at a character boundary at or after `start`, -1 when none.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* charSet) const;

    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim();
    CString& TrimLeft(char ch);
    CString& TrimRight(char ch);
    CString& Trim(char ch);
    CString& TrimLeft(const char* charSet);
    CString& TrimRight(const char* charSet);
    CString& Trim(const char* charSet);

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    void Format(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    void AppendFormat(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    void FormatV(const char* format, va_list args);

    // A writable buffer of at least minLength bytes; ReleaseBuffer(-1) takes the length up to the first 0.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // The string resource from the framework's resource module; false (and empty) when there is none.
    bool LoadString(unsigned id);

    // True when byte `index` is the second byte of a double-byte character.
    bool IsTrailByte(int index) const;

private:
    // Byte length of the character starting at `pos`: 2 for a GBK lead byte with a valid trail byte, else 1.
    int CharLength(size_t pos) const;
    int FindCharIn(const char* charSet, size_t pos) const;

    std::string m_text;
};

// GBK: lead bytes 0x81-0xFE, trail bytes 0x40-0xFE without 0x7F.
inline bool FwIsGbkLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
inline bool FwIsGbkTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
