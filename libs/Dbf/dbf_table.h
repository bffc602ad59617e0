// The dBase III file format in memory: checking a file image, the field list, rows and field texts, and
// the image written back. No file or window calls here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "libs/Dbf/dbf.h"

namespace dbf {

// Tables are read whole; a file beyond this is refused rather than allocated.
constexpr size_t kMaxFileSize = size_t(1) << 30;

struct FieldDesc {
    std::string name;
    char type = 'C';
    unsigned length = 0;
    unsigned decimals = 0;
    size_t offset = 0;  // from the start of the row, past the deletion flag
};

class Table {
public:
    // Takes a whole file image. Every count and length of the header is checked against the image's
    // size and against each other; DBF_OK or DBF_ERR_FORMAT.
    int Load(const unsigned char* data, size_t size);

    // An empty table with the given fields; DBF_OK or DBF_ERR_ARGUMENT.
    int Create(const DBFFIELD* fields, int count);

    // Field number by name, without case; -1 when missing.
    int FindField(const char* name) const;
    const FieldDesc& Field(int index) const { return fields_[index]; }
    size_t FieldCount() const { return fields_.size(); }
    size_t RecordLength() const { return recordLength_; }
    size_t RecordCount() const { return recordCount_; }

    // row counts from 0 and must be below RecordCount(); record has RecordLength() bytes.
    void ReadRow(size_t row, unsigned char* record) const;
    void WriteRow(size_t row, const unsigned char* record);
    // false when the table would outgrow kMaxFileSize.
    bool AppendRow(const unsigned char* record);

    // The file image: header with the given date of last change and the row count, rows, end mark.
    std::vector<unsigned char> Image(int year, int month, int day) const;

private:
    std::vector<unsigned char> header_;  // the file's header as read, descriptors and terminator included
    std::vector<unsigned char> rows_;
    std::vector<FieldDesc> fields_;
    size_t recordLength_ = 0;
    size_t recordCount_ = 0;
};

// Copies the field's bytes from record into text (length + 1 bytes of room), NUL-terminated.
void GetFieldText(const FieldDesc& field, const unsigned char* record, char* text);

// Stores text into the field of record as PrevFieldStr describes; DBF_OK or DBF_ERR_VALUE.
int SetFieldText(const FieldDesc& field, unsigned char* record, const char* text);

}  // namespace dbf
