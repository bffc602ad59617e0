/*
 * Turns a dBase III file image into a header, a list of field descriptors and one flat block of
 * rows, and joins them back into an image. Load checks an image before keeping it and Create
 * builds an equivalent header from a field list, so either one must succeed before rows are read,
 * written or imaged. Rows lie end to end, which makes row access plain offset arithmetic. Field
 * texts are not read from the table directly: a row is copied to a caller's buffer, GetFieldText
 * and SetFieldText work on that buffer at the descriptor's offset, and WriteRow or AppendRow
 * copies it back.
 */
#include "libs/Dbf/dbf_table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dbf {

namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;
constexpr unsigned char kHeaderEnd = 0x0D;
constexpr unsigned char kFileEnd = 0x1A;
// Widest field a caller's text buffer can take.
constexpr unsigned kMaxFieldWidth = DBF_FIELD_TEXT_SIZE - 1;

unsigned ReadU16(const unsigned char* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

size_t ReadU32(const unsigned char* p)
{
    return size_t(p[0]) | size_t(p[1]) << 8 | size_t(p[2]) << 16 | size_t(p[3]) << 24;
}

void PutU16(unsigned char* p, size_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void PutU32(unsigned char* p, size_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// The test for b's NUL inside the loop stops the walk when b is the shorter name; the one at the
// end rejects a b that merely starts with a.
bool SameName(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == '\0' || UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    }
    return b[i] == '\0';
}

bool IsNumberType(char type) { return type == 'N' || type == 'F'; }

bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool ValidNewField(const DBFFIELD& f)
{
    // A name filling all 11 bytes without a NUL gives 11 here and is refused, so accepted names
    // leave room for the terminator.
    size_t n = strnlen(f.Name, sizeof f.Name);
    if (n == 0 || n > 10 || !IsNameChar(f.Name[0]) || (f.Name[0] >= '0' && f.Name[0] <= '9') || f.Name[0] == '_')
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (!IsNameChar(f.Name[i])) return false;
    }
    switch (f.Type) {
    case 'C': return f.Length >= 1 && f.Length <= 254 && f.Decimals == 0;
    case 'N':
    // Decimals need a point and at least one digit before it: length 5 allows 3 decimals (3 + 2 =
    // 5) but not 4.
    case 'F': return f.Length >= 1 && f.Length <= 20 && (f.Decimals == 0 || f.Decimals + 2u <= f.Length);
    case 'D': return f.Length == 8 && f.Decimals == 0;
    case 'L': return f.Length == 1 && f.Decimals == 0;
    default: return false;
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int Table::Load(const unsigned char* data, size_t size)
{
    // Cleared before any check, so a refused image leaves an empty table rather than the previous
    // one.
    header_.clear();
    rows_.clear();
    fields_.clear();
    recordLength_ = recordCount_ = 0;

    if (size < kHeaderSize) return DBF_ERR_FORMAT;
    // dBase III and the later versions that keep its layout (with or without memo) end in binary 011.
    if ((data[0] & 0x07) != 0x03) return DBF_ERR_FORMAT;
    size_t count = ReadU32(data + 4);
    size_t headerLength = ReadU16(data + 8);
    size_t recordLength = ReadU16(data + 10);
    // The smallest header is 32 + 32 + 1 = 65 bytes: fixed part, one descriptor, terminator. This
    // also keeps the subtraction of kDescriptorSize in the loop below from wrapping.
    if (headerLength < kHeaderSize + kDescriptorSize + 1 || headerLength > size) return DBF_ERR_FORMAT;
    if (recordLength < 2) return DBF_ERR_FORMAT;
    // Dividing avoids the overflow that count * recordLength could cause. With 1000 bytes, a
    // 97-byte header and 30-byte rows, 903 / 30 allows 30 rows; a count of 31 is refused. Bytes
    // after the last counted row, such as the end mark, are ignored.
    if (count > (size - headerLength) / recordLength) return DBF_ERR_FORMAT;

    std::vector<FieldDesc> fields;
    size_t rowOffset = 1;
    size_t off = kHeaderSize;
    for (;;) {
        if (off >= headerLength) return DBF_ERR_FORMAT;
        if (data[off] == kHeaderEnd) break;
        if (off > headerLength - kDescriptorSize) return DBF_ERR_FORMAT;
        const unsigned char* d = data + off;
        FieldDesc f;
        f.name.assign(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), 11));
        f.type = static_cast<char>(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        // Some writers keep wide text fields' high length byte in the decimals; such widths would not
        // fit a caller's text buffer, and taking only the low byte would shift every later field.
        if (f.name.empty() || f.length == 0 || (f.type == 'C' && f.decimals != 0) || f.length > kMaxFieldWidth)
            return DBF_ERR_FORMAT;
        // rowOffset starts at 1 and never passes recordLength, so the subtraction cannot wrap.
        // Fields may add up to less than the row; the spare bytes stay in the row.
        if (f.length > recordLength - rowOffset) return DBF_ERR_FORMAT;
        f.offset = rowOffset;
        rowOffset += f.length;
        fields.push_back(std::move(f));
        off += kDescriptorSize;
    }
    if (fields.empty()) return DBF_ERR_FORMAT;

    // The header is kept byte for byte, so whatever Image does not overwrite goes back as it was
    // read.
    header_.assign(data, data + headerLength);
    rows_.assign(data + headerLength, data + headerLength + count * recordLength);
    fields_ = std::move(fields);
    recordLength_ = recordLength;
    recordCount_ = count;
    return DBF_OK;
}

int Table::Create(const DBFFIELD* fields, int count)
{
    // With at most 255 fields of at most 254 bytes, a row is at most 1 + 255 * 254 = 64771 bytes,
    // which still fits the header's 16-bit length.
    if (!fields || count < 1 || count > 255) return DBF_ERR_ARGUMENT;
    std::vector<FieldDesc> list;
    size_t rowOffset = 1;
    for (int i = 0; i < count; ++i) {
        const DBFFIELD& in = fields[i];
        if (!ValidNewField(in)) return DBF_ERR_ARGUMENT;
        FieldDesc f;
        for (size_t k = 0; k < sizeof in.Name && in.Name[k]; ++k) f.name.push_back(UpperAscii(in.Name[k]));
        for (const FieldDesc& other : list) {
            if (SameName(other.name, f.name.c_str())) return DBF_ERR_ARGUMENT;
        }
        f.type = in.Type;
        f.length = in.Length;
        f.decimals = in.Decimals;
        f.offset = rowOffset;
        rowOffset += f.length;
        list.push_back(std::move(f));
    }

    size_t headerLength = kHeaderSize + list.size() * kDescriptorSize + 1;
    std::vector<unsigned char> header(headerLength, 0);
    header[0] = 0x03;
    PutU16(&header[8], headerLength);
    PutU16(&header[10], rowOffset);
    for (size_t i = 0; i < list.size(); ++i) {
        unsigned char* d = &header[kHeaderSize + i * kDescriptorSize];
        // At most 10 characters are copied into zeroed bytes, so the stored name stays
        // NUL-terminated.
        std::memcpy(d, list[i].name.data(), list[i].name.size());
        d[11] = static_cast<unsigned char>(list[i].type);
        d[16] = static_cast<unsigned char>(list[i].length);
        d[17] = static_cast<unsigned char>(list[i].decimals);
    }
    header[headerLength - 1] = kHeaderEnd;

    // Members change only after every field has passed, so a refused list leaves the table as it
    // was.
    header_ = std::move(header);
    rows_.clear();
    fields_ = std::move(list);
    recordLength_ = rowOffset;
    recordCount_ = 0;
    return DBF_OK;
}

// If a loaded table repeats a name, the first field with it wins.
int Table::FindField(const char* name) const
{
    if (!name) return -1;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (SameName(fields_[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

void Table::ReadRow(size_t row, unsigned char* record) const
{
    std::memcpy(record, rows_.data() + row * recordLength_, recordLength_);
}

void Table::WriteRow(size_t row, const unsigned char* record)
{
    std::memcpy(rows_.data() + row * recordLength_, record, recordLength_);
}

// record must not point into rows_, because the insert may move that storage.
bool Table::AppendRow(const unsigned char* record)
{
    // The image adds the end mark; the count must stay within the header's 32 bits.
    if (recordCount_ >= 0xFFFFFFFFu || header_.size() + rows_.size() + 1 > kMaxFileSize - recordLength_) return false;
    rows_.insert(rows_.end(), record, record + recordLength_);
    ++recordCount_;
    return true;
}

std::vector<unsigned char> Table::Image(int year, int month, int day) const
{
    std::vector<unsigned char> image;
    image.reserve(header_.size() + rows_.size() + 1);
    image.insert(image.end(), header_.begin(), header_.end());
    // The year is stored in one byte as years since 1900: 2024 becomes 124. The header must
    // already be filled, or these writes fall outside the image.
    image[1] = static_cast<unsigned char>(year < 1900 ? 0 : (year - 1900) & 0xFF);
    image[2] = static_cast<unsigned char>(month);
    image[3] = static_cast<unsigned char>(day);
    PutU32(&image[4], recordCount_);
    image.insert(image.end(), rows_.begin(), rows_.end());
    image.push_back(kFileEnd);
    return image;
}

void GetFieldText(const FieldDesc& field, const unsigned char* record, char* text)
{
    std::memcpy(text, record + field.offset, field.length);
    text[field.length] = '\0';
}

int SetFieldText(const FieldDesc& field, unsigned char* record, const char* text)
{
    unsigned char* dst = record + field.offset;
    const size_t width = field.length;
    // Blanking first supplies the padding for short texts and numbers, and is what remains when
    // the text is empty or not a number.
    std::memset(dst, ' ', width);

    if (IsNumberType(field.type)) {
        const char* begin = text;
        while (IsBlank(*begin)) ++begin;
        const char* end = begin + std::strlen(begin);
        while (end > begin && IsBlank(end[-1])) --end;
        if (begin == end) return DBF_OK;
        std::string number(begin, end);
        char* parsed = nullptr;
        double value = std::strtod(number.c_str(), &parsed);
        // strtod must consume the whole trimmed text, so "12abc" is refused; a number too large
        // for a double comes back infinite and is refused too.
        if (parsed != number.c_str() + number.size() || !std::isfinite(value)) return DBF_ERR_VALUE;
        if (value == 0.0) value = 0.0;  // no "-0.00"
        int decimals = static_cast<int>(field.decimals);
        // The first snprintf only measures. For width 6 and 2 decimals, 123.4 becomes "123.40" and
        // fits, while 1234.5 becomes "1234.50", 7 characters, and the field is filled with '*'.
        int needed = std::snprintf(nullptr, 0, "%.*f", decimals, value);
        if (needed < 0 || static_cast<size_t>(needed) > width) {
            std::memset(dst, '*', width);
            return DBF_ERR_VALUE;
        }
        // The extra byte takes the NUL snprintf writes; it is not copied into the row.
        std::vector<char> formatted(static_cast<size_t>(needed) + 1);
        std::snprintf(formatted.data(), formatted.size(), "%.*f", decimals, value);
        std::memcpy(dst + width - static_cast<size_t>(needed), formatted.data(), static_cast<size_t>(needed));
        return DBF_OK;
    }

    // Texts are GBK: a byte from 0x81 opens a two-byte character, which is kept whole or dropped.
    const size_t length = std::strlen(text);
    size_t kept = 0;
    while (kept < length && kept < width) {
        // A lead byte that ends the text counts as a single byte, so the step never runs past the
        // NUL.
        size_t step = (static_cast<unsigned char>(text[kept]) >= 0x81 && kept + 1 < length) ? 2 : 1;
        // Three two-byte characters in a field of width 5 stop at kept = 4: the fifth byte stays
        // blank, and 4 against a length of 6 reports DBF_ERR_VALUE.
        if (kept + step > width) break;
        kept += step;
    }
    std::memcpy(dst, text, kept);
    return kept == length ? DBF_OK : DBF_ERR_VALUE;
}

}  // namespace dbf
