// Dbf.dll: reads and writes dBase III tables ("base.dbf") through a work area that the caller owns.
//
// A work area holds one open table. The table is read whole when it is opened; rows that are rewritten
// or appended stay in memory until CloseBase, which writes the new table to a temporary file in the same
// folder and renames it over the old one, so a failed save leaves the old table as it was.
//
// Typical read loop:
//     DBFINFO db;
//     if (OpenBase(&db, path, DBF_OPEN_READ) != 0) { /* missing or not a dBase III table */ }
//     for (int r = ReadDbf(&db, 1); r != -1; r = Skip(1, &db)) {
//         char text[DBF_FIELD_TEXT_SIZE];
//         GetFieldStr(&db, "GPDM", text);
//     }
//     CloseBase(&db);
#pragma once

#if defined(DBF_BUILD)
#define DBF_API __declspec(dllexport)
#else
#define DBF_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Modes of OpenBase. Bit 0x8000 (binary) is always implied; the low two bits choose the access:
// 0 read only, 1 or 2 read and write.
#define DBF_OPEN_READ 0x8000
#define DBF_OPEN_READWRITE 0x8002

// Room the text argument of GetFieldStr and GetFieldStr2 must have: the widest field (255 bytes) and a NUL.
#define DBF_FIELD_TEXT_SIZE 256

// Results of OpenBase and CreateBase, and the values of DBFINFO::Error.
#define DBF_OK 0
#define DBF_ERR_OPEN 1    // the file cannot be opened, read or (read-write mode) written
#define DBF_ERR_FORMAT 2  // not a dBase III table, or its header does not agree with its size
#define DBF_ERR_MEMORY 3
#define DBF_ERR_ARGUMENT 4  // a null pointer, an unknown mode, or a bad field list for CreateBase
#define DBF_ERR_READONLY 5  // WriteDbf on a table opened read only
#define DBF_ERR_NOFIELD 6   // GetFieldStr or PrevFieldStr with a field name the table lacks
#define DBF_ERR_NOROW 7     // no current row, or WriteDbf at a row the table lacks
#define DBF_ERR_VALUE 8     // PrevFieldStr: the text did not fit the field or is not a number
#define DBF_ERR_WRITE 9     // CloseBase could not write the table; the old file is unchanged

// A field of CreateBase. Types: 'C' text (1-254), 'N' and 'F' numbers (1-20, decimals 0 or at most
// length - 2), 'D' date (8), 'L' logical (1). Names: 1-10 letters, digits or '_', starting with a letter;
// stored in upper case.
typedef struct DBFFIELD {
    char Name[11];
    char Type;
    unsigned char Length;
    unsigned char Decimals;
} DBFFIELD;

// The work area. The caller allocates it; OpenBase and CreateBase fill it, CloseBase clears it. The
// library reads only Table and Record from it: the other members are copies for the caller.
typedef struct DBFINFO {
    char* Record;      // row buffer, RecordLength bytes: byte 0 is the deletion flag ('*' deleted,
                       // ' ' live), then the fields in table order. The caller may fill it (usually
                       // with blanks) before setting fields with PrevFieldStr and writing it.
    int RecordLength;  // bytes of a row, flag included
    int RecordCount;   // rows in the table, appended ones included
    int RecordNo;      // current row, counted from 1; 0 when there is none (before the first, past the last)
    int FieldCount;
    int Error;    // the first failure since the table was opened (DBF_ERR_*), DBF_OK when none
    void* Table;  // the library's
} DBFINFO;

// Opens the table at path and reads it whole. Returns DBF_OK (0) or an error (non-zero); on failure the
// work area is cleared and need not be closed.
DBF_API int OpenBase(DBFINFO* db, const char* path, int mode);

// Starts a new, empty table with the given fields, open for writing; nothing reaches the disk until
// CloseBase, which replaces any file at path. Returns DBF_OK or an error as OpenBase.
DBF_API int CreateBase(DBFINFO* db, const char* path, const DBFFIELD* fields, int count);

// Reads row `row` (from 1) into the row buffer and makes it current: 0, or -1 when there is no such row
// (the buffer is then blank and there is no current row). Rows marked deleted are read like any other;
// their Record[0] is '*'.
DBF_API int ReadDbf(DBFINFO* db, int row);

// Moves `count` rows from the current row (negative moves back) and reads that row: 0, or -1 when it
// lies outside the table or there was no current row.
DBF_API int Skip(int count, DBFINFO* db);

// Copies the named field (name without case) of the row buffer into text, exactly as stored (padded with
// blanks, not trimmed), NUL-terminated; text must have DBF_FIELD_TEXT_SIZE bytes. Returns the field's
// width, or -1 when the table has no such field (text is then empty). GetFieldStr is for fields that must
// exist and records DBF_ERR_NOFIELD in Error; GetFieldStr2 asks whether a field exists and records nothing.
DBF_API int GetFieldStr(DBFINFO* db, const char* name, char* text);
DBF_API int GetFieldStr2(DBFINFO* db, const char* name, char* text);

// Puts text into the named field of the row buffer. Text fields are left-aligned and padded with blanks.
// Number fields take a decimal text (blanks around it allowed) and store it right-aligned with the
// field's own decimals; an empty text stores blanks. Returns 0; -1 when the table has no such field;
// -2 when the text does not fit (a text is cut at the field's width, never inside a double-byte
// character; a number is stored as '*'s) or is not a number (blanks are stored).
DBF_API int PrevFieldStr(DBFINFO* db, const char* name, const char* text);

// Writes the row buffer as row `row` (from 1), or appends it when row is -1, and makes it current.
// Returns 0, or -1 (read-only table, no such row, table too large).
DBF_API int WriteDbf(DBFINFO* db, int row);

// Saves a changed table (temporary file, then rename) and releases the work area. Returns 0, or -1 when
// the changes could not be saved (the file keeps its old content). Closing a cleared work area does nothing.
DBF_API int CloseBase(DBFINFO* db);

#ifdef __cplusplus
}
#endif
