// Counts the files this program opens through CreateFileA and the bytes it reads from each through
// ReadFile, while a CFileOpens lives: it points the program's own import table at counting functions,
// so it sees the code linked into the .exe (the static libraries), not what a DLL opens by itself.
// One at a time; safe for the threads the counted code starts.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

class CFileOpens {
public:
    struct File {
        int opens = 0;
        uint64_t bytesRead = 0;
    };

    CFileOpens()
    {
        Instance() = this;
        Patch("CreateFileA", reinterpret_cast<void*>(&CountedCreateFileA), &m_createFile);
        Patch("ReadFile", reinterpret_cast<void*>(&CountedReadFile), &m_readFile);
        Patch("CloseHandle", reinterpret_cast<void*>(&CountedCloseHandle), &m_closeHandle);
    }
    ~CFileOpens()
    {
        Restore("CreateFileA", m_createFile);
        Restore("ReadFile", m_readFile);
        Restore("CloseHandle", m_closeHandle);
        Instance() = nullptr;
    }
    CFileOpens(const CFileOpens&) = delete;
    CFileOpens& operator=(const CFileOpens&) = delete;

    // Whether every function was found in the import table (false: nothing is counted).
    bool Installed() const { return m_createFile && m_readFile && m_closeHandle; }

    void Reset()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_files.clear();
    }
    // The files opened since the start or the last Reset, by path as the program named them (lower case).
    std::map<std::string, File> Files() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_files;
    }
    File Of(const std::string& path) const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto it = m_files.find(Lower(path));
        return it == m_files.end() ? File() : it->second;
    }
    // The most times one file whose path ends with `suffix` was opened, and which file that was.
    int MostOpens(const char* suffix, std::string* which = nullptr) const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const std::string end = Lower(suffix);
        int most = 0;
        for (const auto& [path, file] : m_files) {
            if (path.size() < end.size() || path.compare(path.size() - end.size(), end.size(), end) != 0) continue;
            if (file.opens > most) {
                most = file.opens;
                if (which) *which = path;
            }
        }
        return most;
    }

private:
    using CreateFileAFn = HANDLE(WINAPI*)(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
    using ReadFileFn = BOOL(WINAPI*)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
    using CloseHandleFn = BOOL(WINAPI*)(HANDLE);

    static CFileOpens*& Instance()
    {
        static CFileOpens* instance = nullptr;
        return instance;
    }
    static std::string Lower(std::string text)
    {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    }

    static HANDLE WINAPI CountedCreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                            DWORD disposition, DWORD flags, HANDLE model)
    {
        CFileOpens& self = *Instance();
        const HANDLE file = reinterpret_cast<CreateFileAFn>(self.m_createFile)(name, access, share, security,
                                                                               disposition, flags, model);
        if (file != INVALID_HANDLE_VALUE && name) {
            std::lock_guard<std::mutex> hold(self.m_lock);
            const std::string path = Lower(name);
            ++self.m_files[path].opens;
            self.m_handles[file] = path;
        }
        return file;
    }
    static BOOL WINAPI CountedReadFile(HANDLE file, LPVOID out, DWORD bytes, LPDWORD got, LPOVERLAPPED overlapped)
    {
        CFileOpens& self = *Instance();
        DWORD read = 0;
        const BOOL ok = reinterpret_cast<ReadFileFn>(self.m_readFile)(file, out, bytes, got ? got : &read, overlapped);
        if (ok) {
            std::lock_guard<std::mutex> hold(self.m_lock);
            const auto it = self.m_handles.find(file);
            if (it != self.m_handles.end()) self.m_files[it->second].bytesRead += got ? *got : read;
        }
        return ok;
    }
    static BOOL WINAPI CountedCloseHandle(HANDLE handle)
    {
        CFileOpens& self = *Instance();
        {
            std::lock_guard<std::mutex> hold(self.m_lock);
            self.m_handles.erase(handle);
        }
        return reinterpret_cast<CloseHandleFn>(self.m_closeHandle)(handle);
    }

    // The import table slot of a kernel32 function in the program's image; null when it imports none. The
    // tables' entries are read byte-wise: the linker need not align them for their types.
    static uint8_t* Slot(const char* function)
    {
        auto* base = reinterpret_cast<uint8_t*>(::GetModuleHandleA(nullptr));
        const auto read32 = [](const uint8_t* at) {
            uint32_t v;
            memcpy(&v, at, sizeof v);
            return v;
        };
        const auto read64 = [](const uint8_t* at) {
            uint64_t v;
            memcpy(&v, at, sizeof v);
            return v;
        };
        const uint8_t* nt = base + read32(base + offsetof(IMAGE_DOS_HEADER, e_lfanew));
        const uint32_t imports = read32(nt + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                                        offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory) +
                                        IMAGE_DIRECTORY_ENTRY_IMPORT * sizeof(IMAGE_DATA_DIRECTORY));
        if (imports == 0) return nullptr;
        for (const uint8_t* imp = base + imports; read32(imp + offsetof(IMAGE_IMPORT_DESCRIPTOR, Name));
             imp += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const char* dll =
                reinterpret_cast<const char*>(base + read32(imp + offsetof(IMAGE_IMPORT_DESCRIPTOR, Name)));
            if (_stricmp(dll, "kernel32.dll") != 0) continue;
            const uint32_t first = read32(imp + offsetof(IMAGE_IMPORT_DESCRIPTOR, FirstThunk));
            const uint32_t original = read32(imp);  // OriginalFirstThunk, the union's first member
            const uint8_t* names = base + (original ? original : first);
            uint8_t* slots = base + first;
            for (; read64(names) != 0; names += 8, slots += 8) {
                const uint64_t entry = read64(names);
                if (entry & IMAGE_ORDINAL_FLAG64) continue;
                // The name follows a two-byte hint.
                if (strcmp(reinterpret_cast<const char*>(base + entry + 2), function) == 0) return slots;
            }
        }
        return nullptr;
    }
    static void Write(uint8_t* slot, void* value)
    {
        DWORD old = 0;
        if (!::VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old)) return;
        memcpy(slot, &value, sizeof value);
        ::VirtualProtect(slot, sizeof(void*), old, &old);
    }
    static void Patch(const char* function, void* counted, void** original)
    {
        uint8_t* slot = Slot(function);
        if (!slot) return;
        memcpy(original, slot, sizeof *original);
        Write(slot, counted);
    }
    static void Restore(const char* function, void* original)
    {
        if (!original) return;
        if (uint8_t* slot = Slot(function)) Write(slot, original);
    }

    mutable std::mutex m_lock;
    std::map<std::string, File> m_files;
    std::map<HANDLE, std::string> m_handles;
    void* m_createFile = nullptr;
    void* m_readFile = nullptr;
    void* m_closeHandle = nullptr;
};
