// What the running client's text views hold, read from the test's process: memory of the client's for the
// common controls' messages that carry a pointer, the selection of a rich edit and its whole text, the
// clipboard's text and a file's bytes. For the drives of 全选, 复制 and 加入系统备忘录 and the report's dialogs.
#pragma once

#include <windows.h>

#include <richedit.h>

#include <cstdio>
#include <string>

#include "tests/harness/process_windows.h"

namespace drive {

// Bytes in the client's own memory, for a message that carries a pointer (the system does not copy what it
// points at from one process to another).
class RemoteMemory {
public:
    RemoteMemory(DWORD pid, const void* bytes, size_t size) : m_size(size)
    {
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_process) m_at = VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        SIZE_T written = 0;
        m_ok = m_at && WriteProcessMemory(m_process, m_at, bytes, size, &written) && written == size;
    }
    ~RemoteMemory()
    {
        if (m_at) VirtualFreeEx(m_process, m_at, 0, MEM_RELEASE);
        if (m_process) CloseHandle(m_process);
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    bool Ok() const { return m_ok; }
    LPARAM Param() const { return reinterpret_cast<LPARAM>(m_at); }
    bool Read(void* bytes, size_t size) const
    {
        SIZE_T read = 0;
        return m_ok && size <= m_size && ReadProcessMemory(m_process, m_at, bytes, size, &read) && read == size;
    }

private:
    HANDLE m_process = nullptr;
    void* m_at = nullptr;
    size_t m_size = 0;
    bool m_ok = false;
};

// The rich edit shown below the window; null when it has none.
inline HWND RichEditIn(HWND window)
{
    return FindDescendant(
        window, [](HWND child) { return ClassNameOf(child).rfind("RichEdit", 0) == 0 && IsWindowVisible(child); });
}

// A text without its line ends: a rich edit gives a paragraph's end as "\r" in a selection, "\r\n" in its text.
inline std::string Words(const std::string& text)
{
    std::string words;
    for (char c : text)
        if (c != '\r' && c != '\n') words += c;
    return words;
}

// The rich edit's selection: its characters' range and text (the bytes of the program's code page). False
// when it could not be read.
inline bool ReadSelection(DWORD pid, HWND edit, CHARRANGE* range, std::string* text)
{
    CHARRANGE none = {};
    RemoteMemory at(pid, &none, sizeof none);
    DWORD_PTR done = 0;
    if (!at.Ok() || !SendMessageTimeoutA(edit, EM_EXGETSEL, 0, at.Param(), SMTO_NORMAL, 10000, &done) ||
        !at.Read(range, sizeof *range))
        return false;
    text->clear();
    if (range->cpMax <= range->cpMin) return true;
    // Two bytes a character at most, and the closing zero.
    const std::string room(static_cast<size_t>(range->cpMax - range->cpMin) * 2 + 1, '\0');
    RemoteMemory buffer(pid, room.data(), room.size());
    DWORD_PTR length = 0;
    if (!buffer.Ok() || !SendMessageTimeoutA(edit, EM_GETSELTEXT, 0, buffer.Param(), SMTO_NORMAL, 10000, &length))
        return false;
    text->resize(std::min<size_t>(length, room.size()));
    return buffer.Read(text->data(), text->size());
}

// The rich edit's whole text (the bytes of the program's code page), "" when it could not be read. Asked with
// EM_GETTEXTEX in the client's memory: a rich edit of another process answers WM_GETTEXT with nothing.
inline std::string RichText(DWORD pid, HWND edit)
{
    GETTEXTLENGTHEX count = {GTL_NUMCHARS, CP_ACP};
    RemoteMemory countAt(pid, &count, sizeof count);
    DWORD_PTR chars = 0;
    if (!countAt.Ok() || !SendMessageTimeoutA(edit, EM_GETTEXTLENGTHEX, static_cast<WPARAM>(countAt.Param()), 0,
                                              SMTO_NORMAL, 10000, &chars))
        return std::string();
    if (static_cast<LONG_PTR>(chars) <= 0) return std::string();
    // Two bytes a character at most, and the closing zero.
    const std::string room(static_cast<size_t>(chars) * 2 + 2, '\0');
    RemoteMemory buffer(pid, room.data(), room.size());
    GETTEXTEX ask = {};
    ask.cb = static_cast<DWORD>(room.size());
    ask.flags = GT_DEFAULT;
    ask.codepage = CP_ACP;
    RemoteMemory askAt(pid, &ask, sizeof ask);
    DWORD_PTR copied = 0;
    if (!buffer.Ok() || !askAt.Ok() ||
        !SendMessageTimeoutA(edit, EM_GETTEXTEX, static_cast<WPARAM>(askAt.Param()), buffer.Param(), SMTO_NORMAL, 10000,
                             &copied))
        return std::string();
    std::string text(std::min<size_t>(copied, room.size()), '\0');
    return buffer.Read(text.data(), text.size()) ? text : std::string();
}

// The clipboard's text (CF_TEXT); false while another program holds the clipboard open.
inline bool ClipboardText(std::string* text)
{
    if (!OpenClipboard(nullptr)) return false;
    text->clear();
    if (HANDLE data = GetClipboardData(CF_TEXT))
        if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
            text->assign(bytes, strnlen(bytes, GlobalSize(data)));
            GlobalUnlock(data);
        }
    CloseClipboard();
    return true;
}

// Empties the clipboard; false while another program holds it open.
inline bool EmptyTheClipboard()
{
    if (!OpenClipboard(nullptr)) return false;
    const bool emptied = EmptyClipboard() != FALSE;
    CloseClipboard();
    return emptied;
}

// A file's bytes, "" when it cannot be read.
inline std::string FileBytes(const std::string& path)
{
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
        std::fclose(file);
    }
    return bytes;
}

}  // namespace drive
