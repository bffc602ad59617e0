// The exported calls: the work area, the file reads and the replacing save.
#include <windows.h>

#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "libs/Dbf/dbf.h"
#include "libs/Dbf/dbf_table.h"

namespace {

// One open table. The rows are held in memory in `table`, and `record` is the single-row buffer
// that the calls read and edit; the disk file is not touched again until CloseBase.
struct WorkArea {
    dbf::Table table;
    std::vector<unsigned char> record;
    std::string path;
    size_t current = 0;  // current row from 1, 0 for none
    bool writable = false;
    bool changed = false;
};

// A null db and a db without an open table both give null, so callers need one test.
WorkArea* AreaOf(DBFINFO* db) { return db ? static_cast<WorkArea*>(db->Table) : nullptr; }

// Keeps the first error: later failures do not overwrite it until the structure is cleared by an
// open, create or close.
void Fail(DBFINFO* db, int error)
{
    if (db->Error == DBF_OK) db->Error = error;
}

// Record points into the area's own buffer, so the pointer is good only until CloseBase deletes
// the area. Call this after a change to the row count or current row.
void Publish(DBFINFO* db, const WorkArea& area)
{
    db->Record = reinterpret_cast<char*>(const_cast<unsigned char*>(area.record.data()));
    db->RecordLength = static_cast<int>(area.table.RecordLength());
    db->RecordCount = static_cast<int>(area.table.RecordCount());
    db->RecordNo = static_cast<int>(area.current);
    db->FieldCount = static_cast<int>(area.table.FieldCount());
}

int ReadFileImage(const char* path, bool writable, std::vector<unsigned char>& image)
{
    // Opening for writing as well tells a read-only file apart now, not at the save.
    DWORD access = GENERIC_READ | (writable ? GENERIC_WRITE : 0);
    HANDLE file = CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return DBF_ERR_OPEN;
    int result = DBF_OK;
    LARGE_INTEGER size;
    // The size is checked before the buffer is allocated, so an oversized file is refused without
    // claiming memory for it.
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > dbf::kMaxFileSize) {
        result = DBF_ERR_OPEN;
    } else {
        image.resize(static_cast<size_t>(size.QuadPart));
        size_t done = 0;
        while (done < image.size()) {
            DWORD got = 0;
            // Reads at most 1 MB at a time: a file of 2.5 MB takes requests of 1, 1 and 0.5 MB.
            DWORD want = static_cast<DWORD>(image.size() - done > 0x100000 ? 0x100000 : image.size() - done);
            if (!ReadFile(file, image.data() + done, want, &got, nullptr) || got == 0) break;
            done += got;
        }
        // A file that shrank while being read is judged by the bytes that were read.
        image.resize(done);
    }
    CloseHandle(file);
    return result;
}

bool WriteAll(HANDLE file, const std::vector<unsigned char>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        DWORD want = static_cast<DWORD>(bytes.size() - done > 0x100000 ? 0x100000 : bytes.size() - done);
        // A write that succeeds with 0 bytes counts as a failure; otherwise the loop would never
        // end.
        if (!WriteFile(file, bytes.data() + done, want, &put, nullptr) || put == 0) return false;
        done += put;
    }
    return true;
}

// The new table goes to a temporary file beside the old one and replaces it by a rename, so readers and
// a failed save never meet a half-written table.
bool SaveReplacing(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::string folder = ".";
    size_t slash = path.find_last_of("\\/");
    // The separator stays in the folder: "C:\a.dbf" gives "C:\", whereas "C:" would mean the
    // drive's current folder. Using the table's own folder also keeps the rename on one volume.
    if (slash != std::string::npos) folder = path.substr(0, slash + 1);
    char temp[MAX_PATH];
    // With 0 as its number the call also creates the file to reserve the name, so the failure
    // paths below have to delete it.
    if (!GetTempFileNameA(folder.c_str(), "dbf", 0, temp)) return false;
    HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileA(temp);
        return false;
    }
    // Flushed before the rename, so the table's name does not come to stand for data that is not
    // yet on disk.
    bool ok = WriteAll(file, bytes) && FlushFileBuffers(file);
    // The file was opened without sharing, so the rename can work only after the handle is closed.
    CloseHandle(file);
    if (ok) ok = MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) DeleteFileA(temp);
    return ok;
}

// Hands the loaded area over to db, which owns it until CloseBase. The buffer starts blank with no
// current row, so a caller has to read a row first.
int OpenArea(DBFINFO* db, WorkArea* area)
{
    area->record.assign(area->table.RecordLength(), ' ');
    area->current = 0;
    db->Table = area;
    Publish(db, *area);
    return DBF_OK;
}

// Reads from the row buffer, so edits by PrevFieldStr show before WriteDbf stores them. The result
// is the field's declared width, or -1. No buffer size is passed: the caller must provide enough
// room in `text`, which is emptied first and stays empty on failure.
int GetField(DBFINFO* db, const char* name, char* text, bool mustExist)
{
    WorkArea* area = AreaOf(db);
    if (text) text[0] = '\0';
    if (!area || !text) return -1;
    int index = area->table.FindField(name);
    if (index < 0) {
        if (mustExist) Fail(db, DBF_ERR_NOFIELD);
        return -1;
    }
    const dbf::FieldDesc& field = area->table.Field(index);
    dbf::GetFieldText(field, area->record.data(), text);
    return static_cast<int>(field.length);
}

// Row `row` from 1 into the buffer; outside the table the buffer is blanked and no row is current.
int LoadRow(DBFINFO* db, WorkArea& area, long long row)
{
    // The test for row < 1 comes first, since a negative row cast to unsigned would look like a
    // huge one.
    if (row < 1 || static_cast<unsigned long long>(row) > area.table.RecordCount()) {
        std::memset(area.record.data(), ' ', area.record.size());
        area.current = 0;
        db->RecordNo = 0;
        return -1;
    }
    area.table.ReadRow(static_cast<size_t>(row - 1), area.record.data());
    area.current = static_cast<size_t>(row);
    db->RecordNo = static_cast<int>(row);
    return 0;
}

}  // namespace

extern "C" {

// The low two bits of `mode` choose the access: 0 reads, 1 or 2 also write, 3 is refused. A
// failure is returned, not stored in db->Error, and leaves db zeroed so later calls find no table.
// Close a table before reusing its DBFINFO, because the memset drops the Table pointer.
DBF_API int OpenBase(DBFINFO* db, const char* path, int mode)
{
    if (!db) return DBF_ERR_ARGUMENT;
    std::memset(db, 0, sizeof *db);
    if (!path || !*path || (mode & 3) == 3) return DBF_ERR_ARGUMENT;
    try {
        bool writable = (mode & 3) != 0;
        std::vector<unsigned char> image;
        int result = ReadFileImage(path, writable, image);
        if (result != DBF_OK) return result;
        WorkArea* area = new WorkArea;
        result = area->table.Load(image.data(), image.size());
        if (result != DBF_OK) {
            delete area;
            return result;
        }
        area->path = path;
        area->writable = writable;
        return OpenArea(db, area);
    } catch (const std::bad_alloc&) {
        return DBF_ERR_MEMORY;
    }
}

// Builds the table in memory only. A file already at `path` stays as it is until CloseBase
// replaces it, and a path that cannot be written shows up only there.
DBF_API int CreateBase(DBFINFO* db, const char* path, const DBFFIELD* fields, int count)
{
    if (!db) return DBF_ERR_ARGUMENT;
    std::memset(db, 0, sizeof *db);
    if (!path || !*path) return DBF_ERR_ARGUMENT;
    try {
        WorkArea* area = new WorkArea;
        int result = area->table.Create(fields, count);
        if (result != DBF_OK) {
            delete area;
            return result;
        }
        area->path = path;
        area->writable = true;
        // Marks the new table for saving even if no row is ever added.
        area->changed = true;
        return OpenArea(db, area);
    } catch (const std::bad_alloc&) {
        return DBF_ERR_MEMORY;
    }
}

DBF_API int ReadDbf(DBFINFO* db, int row)
{
    WorkArea* area = AreaOf(db);
    return area ? LoadRow(db, *area, row) : -1;
}

// Moves relative to the current row: from row 10, -3 loads row 7. From row 2, -5 leads to -3,
// which blanks the buffer and leaves no current row; Skip then keeps returning -1 until ReadDbf or
// WriteDbf sets one.
DBF_API int Skip(int count, DBFINFO* db)
{
    WorkArea* area = AreaOf(db);
    if (!area) return -1;
    if (area->current == 0) return LoadRow(db, *area, 0);
    // Widened before the addition, so a count near INT_MAX cannot overflow.
    return LoadRow(db, *area, static_cast<long long>(area->current) + count);
}

DBF_API int GetFieldStr(DBFINFO* db, const char* name, char* text) { return GetField(db, name, text, true); }

// A missing field returns -1 here without setting db->Error, which suits columns that may be
// absent.
DBF_API int GetFieldStr2(DBFINFO* db, const char* name, char* text) { return GetField(db, name, text, false); }

// Changes the row buffer only; WriteDbf has to follow, and loading another row first discards the
// edit. Null text is stored as an empty one. Returns -1 for no table or field, -2 for a value the
// field does not take.
DBF_API int PrevFieldStr(DBFINFO* db, const char* name, const char* text)
{
    WorkArea* area = AreaOf(db);
    if (!area) return -1;
    int index = area->table.FindField(name);
    if (index < 0) {
        Fail(db, DBF_ERR_NOFIELD);
        return -1;
    }
    if (dbf::SetFieldText(area->table.Field(index), area->record.data(), text ? text : "") != DBF_OK) {
        Fail(db, DBF_ERR_VALUE);
        return -2;
    }
    return 0;
}

// Stores the buffer as a new row for -1, or over an existing row from 1 to RecordCount; that row
// becomes the current one.
DBF_API int WriteDbf(DBFINFO* db, int row)
{
    WorkArea* area = AreaOf(db);
    if (!area) return -1;
    if (!area->writable) {
        Fail(db, DBF_ERR_READONLY);
        return -1;
    }
    try {
        if (row == -1) {
            // The public counts are ints, so the table may not grow past INT_MAX rows.
            if (area->table.RecordCount() >= static_cast<size_t>(INT_MAX) ||
                !area->table.AppendRow(area->record.data())) {
                Fail(db, DBF_ERR_MEMORY);
                return -1;
            }
            area->current = area->table.RecordCount();
        } else {
            if (row < 1 || static_cast<size_t>(row) > area->table.RecordCount()) {
                Fail(db, DBF_ERR_NOROW);
                return -1;
            }
            area->table.WriteRow(static_cast<size_t>(row - 1), area->record.data());
            area->current = static_cast<size_t>(row);
        }
    } catch (const std::bad_alloc&) {
        Fail(db, DBF_ERR_MEMORY);
        return -1;
    }
    // Reached only when a row was stored, so failed writes do not cause a save.
    area->changed = true;
    Publish(db, *area);
    return 0;
}

// Saves only a writable table that was changed. The area is freed and db zeroed even when saving
// fails: -1 then means the edits are gone and the old file remains. A second call finds no area
// and returns 0.
DBF_API int CloseBase(DBFINFO* db)
{
    WorkArea* area = AreaOf(db);
    if (!area) return 0;
    int result = 0;
    if (area->writable && area->changed) {
        try {
            SYSTEMTIME now;
            GetLocalTime(&now);
            if (!SaveReplacing(area->path, area->table.Image(now.wYear, now.wMonth, now.wDay))) result = -1;
        } catch (const std::bad_alloc&) {
            result = -1;
        }
    }
    delete area;
    std::memset(db, 0, sizeof *db);
    return result;
}

}  // extern "C"
