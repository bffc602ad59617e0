// The files the login download writes: the stock files with their companions, the version maps,
// "base.dbf", the downloaded files and the packages they unpack into the user folder.
#include <windows.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_reader.h"
#include "core/logic/app_state.h"
#include "core/caches.h"
#include "base/win/file_helpers.h"
#include "base/file_replace.h"
#include "base/text_helpers.h"
#include "core/message_box.h"
#include "core/stock_table.h"
#include "base/zip_reader.h"
#include "libs/Dbf/dbf.h"
#include "libs/ZTools/ztools.h"
#include "net/config_folders.h"
#include "net/host_table.h"
#include "net/login_download.h"

namespace {

// Leaves a file of exactly n zero bytes at path. The replacing write takes the whole content at
// once, so nothing of an earlier, longer file stays behind the zeros.
bool WriteZeros(const std::string& path, size_t n)
{
    const std::vector<uint8_t> zeros(n, 0);
    return WriteFileReplacing(path.c_str(), zeros.data(), zeros.size());
}

// The field names of the 29 base figures, in record order.
const char* const kBaseFieldNames[29] = {"ZGB",  "GJG",  "FQRFRG", "FRG",   "BG",    "HG",   "ZGG",   "ZZC",
                                         "LDZC", "GDZC", "WXZC",   "CQTZ",  "LDFZ",  "CQFZ", "ZBGJJ", "JZC",
                                         "ZYSY", "ZYLY", "QTLY",   "YYLY",  "TZSY",  "BTSY", "YYWSZ", "SNSYTZ",
                                         "LYZE", "SHLY", "JLY",    "WFPLY", "TZMGJZ"};

// The printf route into a field: text beyond 63 characters is cut by snprintf instead of
// overrunning the buffer. SetFixedField falls back to it for values too long for its own buffer.
void SetField(DBFINFO* db, const char* name, const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    PrevFieldStr(db, name, text);
}

// The text of "%f" (six decimals, correctly rounded, as printf gives it) without printf, which took a
// third of the time "base.dbf" is written in: the login sets 31 figures of each of 5,000 stocks a market.
void SetFixedField(DBFINFO* db, const char* name, double value)
{
    char text[64];
    // to_chars writes no terminator, so one byte is held back for the zero set below. 1234.5
    // becomes "1234.500000".
    const std::to_chars_result made = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 6);
    // Fails only when the text needs more than 63 characters: 1e60 takes 61 digits, a point and
    // six decimals, 68 in all. SetField then stores the cut text.
    if (made.ec != std::errc()) {
        SetField(db, name, "%f", value);
        return;
    }
    *made.ptr = 0;
    PrevFieldStr(db, name, text);
}

// The result needs no check: a 32-bit long has at most 11 characters, as in -2147483648, and 31
// are available.
void SetIntField(DBFINFO* db, const char* name, long value)
{
    char text[32];
    const std::to_chars_result made = std::to_chars(text, text + sizeof text - 1, value);
    *made.ptr = 0;
    PrevFieldStr(db, name, text);
}

// Fills the row buffer from the record (a rewrite reads the row first, so fields the table has
// beyond these keep their values).
void FillRow(DBFINFO* db, const STOCKRECORD& r)
{
    // The record's code is copied as six bytes without relying on a terminator; the seventh byte
    // stays zero and ends the string.
    char code[7] = {};
    std::memcpy(code, r.code, 6);
    PrevFieldStr(db, "GPDM", code);
    SetIntField(db, "SC", r.market);
    SetFixedField(db, "LTAG", r.LTAG);
    SetIntField(db, "GXRQ", r.GXRQ);
    SetIntField(db, "SSDATE", r.SSDATE);
    SetIntField(db, "DY", r.DY);
    SetIntField(db, "HY", r.HY);
    // Rounded to a whole number and padded to two characters, so 5 becomes " 5"; CreateBaseTable
    // gives this column no decimals.
    SetField(db, "ZBNB", "%2.0f", r.ZBNB);
    // Name and figure are paired by index alone. Reordering kBaseFieldNames or the record's base
    // array on its own would put figures into the wrong columns without any error.
    for (int f = 0; f < 29; ++f) SetFixedField(db, kBaseFieldNames[f], r.base[f]);
}

DBFFIELD Field(const char* name, char type, int length, int decimals)
{
    DBFFIELD f{};
    std::snprintf(f.Name, sizeof f.Name, "%s", name);
    f.Type = type;
    f.Length = static_cast<unsigned char>(length);
    f.Decimals = static_cast<unsigned char>(decimals);
    return f;
}

// An empty "base.dbf" with every field the download writes.
bool CreateBaseTable(DBFINFO* db, const std::string& path)
{
    // Eight leading columns and the 29 figures make 37 fields. The names must stay those FillRow
    // sets, because it addresses the columns by name.
    std::vector<DBFFIELD> fields = {Field("GPDM", 'C', 6, 0), Field("SC", 'N', 1, 0),     Field("LTAG", 'N', 16, 2),
                                    Field("GXRQ", 'N', 8, 0), Field("SSDATE", 'N', 8, 0), Field("DY", 'N', 4, 0),
                                    Field("HY", 'N', 4, 0),   Field("ZBNB", 'N', 4, 0)};
    for (const char* name : kBaseFieldNames) fields.push_back(Field(name, 'N', 16, 2));
    return CreateBase(db, path.c_str(), fields.data(), static_cast<int>(fields.size())) == DBF_OK;
}

// A package may carry a file the user folder holds read-only: its attribute is cleared and the write
// tried once more.
bool WriteOverReadOnly(const std::string& target, const std::vector<uint8_t>& data)
{
    // A target that is missing, a folder or not read-only failed for another reason, so a second
    // try would not help and the first failure stands.
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY) ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // Only the read-only bit is removed; other attributes, such as hidden, are passed back as they
    // were.
    if (!SetFileAttributesA(target.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))) return false;
    return WriteFileReplacing(target.c_str(), data.data(), data.size());
}

}  // namespace

bool LocalCopyIsCurrent(const std::string& path, int32_t length, int digestFlag, const char* digest)
{
    // The length first, from the folder: the content is read only when a digest is to be compared.
    WIN32_FILE_ATTRIBUTE_DATA info = {};
    // A negative length is refused before the cast, which would turn -1 into 4294967295. The high
    // half of the size must be zero, as a 32-bit length cannot announce a file of 4 GB or more.
    if (length < 0 || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || info.nFileSizeHigh != 0 ||
        info.nFileSizeLow != static_cast<DWORD>(length))
        return false;
    // Without a digest to compare, equal length is the whole test and the content is not read.
    if (!digestFlag || !digest || !digest[0]) return true;
    std::vector<uint8_t> local;
    // The size is compared again because the file can change between the folder query and the
    // read.
    if (!ReadFileBytes(path, &local) || local.size() != static_cast<size_t>(length)) return false;
    // Room for the 32 hexadecimal digits of an MD5 and the terminator.
    char text[33] = {};
    MD5_Buffer(local.data(), static_cast<unsigned>(local.size()), text);
    // The host's digest may come in either letter case; the digest itself must match.
    return _stricmp(text, digest) == 0;
}

// Stores the finished transfer under its own name in the user folder. A failure is only returned,
// so telling the user or marking the pass is up to the caller.
bool CLoginDownload::WriteDownloadedFile()
{
    return WriteFileReplacing(UserFile(LiveState(), m_file.name).c_str(), m_file.transfer.Data(),
                              static_cast<size_t>(m_file.transfer.Length()));
}

// Second step for a broker file already stored by WriteDownloadedFile: a package is unpacked into
// the user folder, then the configuration files it brought are put to use. A broker file that is
// not a package needs nothing more.
void CLoginDownload::BrokerFileWritten()
{
    if (!IsZipFileName(m_file.name.c_str())) return;
    m_site.SetStatusText("正在处理券商信息文件...");
    PackageContents contents;
    std::string error;
    if (!ExtractZipPackage(UserFile(LiveState(), m_file.name), LiveState().userFolder, &contents, &error)) {
        // The package is removed before the login stops. Left in place, it would still have the
        // announced length and digest, and LocalCopyIsCurrent would accept it.
        DeleteFileA(UserFile(LiveState(), m_file.name).c_str());
        Stop(("券商信息文件不能解开,已放弃:" + error).c_str());
        return;
    }
    // Moves the file to the home folder by copy and delete. The source goes only after the copy is
    // written, so a failed read or write leaves it in the user folder.
    if (contents.embwtCfg) {
        const std::string from = UserFile(LiveState(), "embwt.cfg");
        std::vector<uint8_t> bytes;
        if (ReadFileBytes(from, &bytes) &&
            WriteFileReplacing(ConfigPaths.HomeFile("embwt.cfg").c_str(), bytes.data(), bytes.size()))
            DeleteFileA(from.c_str());
    }
    // The new host list is not copied as a file: it is loaded into the four host tables, which are
    // then saved as the home folder's "connect.cfg".
    if (contents.newHostList) {
        HostTable quote{}, info{}, trade{}, ext{};
        LoadHostTable(&quote, &info, &trade, &ext, false, UserFile(LiveState(), "newhost.lst"));
        SaveHostTable(&quote, &info, &trade, &ext, false, ConfigPaths.HomeFile("connect.cfg"));
    }
    // A "cloud.cfg" left by an earlier package must not outlive a package without one. The flag
    // protects the copy that was just unpacked.
    if (!contents.cloudCfg) DeleteFileA(UserFile(LiveState(), "cloud.cfg").c_str());
}

// The list is not essential to the login: an empty or failed answer keeps the host's earlier file,
// a failed write is passed over, and the login record is requested in every case so the sequence
// goes on.
void CLoginDownload::OnBackupList(const HostAnswer& answer)
{
    uint8_t piece[2048 + 1];
    const int n = m_codec.GetAnswerText2(answer, piece, sizeof piece);
    if (n > 0) WriteFileReplacing(UserFile(LiveState(), m_hostAddress + ".ini").c_str(), piece, static_cast<size_t>(n));
    RequestLoginRecord();
}

// Compares the header alone, without reading the records. The market's date and value must already
// have been taken from the host, since they are what the file is measured against.
int CLoginDownload::IsMarketFileCurrent(int market) const
{
    const std::string path = UserFile(LiveState(), std::string(GetMarketPrefix(market)) + "ex.TNF");
    CFileReader reader;
    STOCKFILEHEADER header{};
    // A missing, unreadable or too short file counts as not current, which leads to a download
    // instead of an error.
    if (reader.Open(path.c_str()) != FileReadResult::Ok || reader.Size() < sizeof header ||
        !reader.Reader().Bytes(&header, sizeof header))
        return 1;
    // One byte more than the header field, so an address that fills the field completely still
    // ends in a zero.
    char address[sizeof header.hostAddress + 1] = {};
    std::memcpy(address, header.hostAddress, sizeof header.hostAddress);
    const MarketDownload& m = m_market[market & 1];
    // The host value is compared in whole hundreds: 123456 and 123499 both give 1234 and match,
    // while 123500 gives 1235 and does not. Address, port and date must match exactly, apart from
    // the address's letter case.
    if (_stricmp(address, m_hostAddress.c_str()) != 0 || header.hostPort != m_hostPort || header.dataDate != m.date ||
        header.hostValue / 100 != m.value / 100)
        return 1;
    return 0;
}

bool CLoginDownload::SaveMarketFiles(int market)
{
    const MarketDownload& m = m_market[market];
    const std::string prefix = GetMarketPrefix(market);
    STOCKFILEHEADER header{};
    header.dataDate = m.date;
    header.hostValue = m.value;
    // The file is the header followed directly by the records, built in memory so that one
    // replacing write stores both together.
    std::vector<uint8_t> file(sizeof header + m.records.size() * sizeof(STOCKRECORD));
    std::memcpy(file.data(), &header, sizeof header);
    if (!m.records.empty())
        std::memcpy(file.data() + sizeof header, m.records.data(), m.records.size() * sizeof(STOCKRECORD));
    if (!WriteFileReplacing(UserFile(LiveState(), prefix + "ex.TNF").c_str(), file.data(), file.size())) {
        m_site.Message("不能将TNF数据存盘", MBX_STOP);
        return false;
    }
    // What belongs to the old table is dropped only after the new stock file is in place; a failed
    // write above returns with the old file and its companions still together.
    DeleteFolderContents(UserFile(LiveState(), "zst_cache").c_str());
    ClearHistTickCache();
    DeleteFileA(UserFile(LiveState(), prefix + ".TCU").c_str());
    DeleteFileA(UserFile(LiveState(), prefix + ".TH2").c_str());
    // These two names carry no market prefix, so they are deleted with market 0 only and not once
    // for each market.
    if (market == 0) {
        DeleteFileA(UserFile(LiveState(), "bigvol.dat").c_str());
        DeleteFileA(UserFile(LiveState(), "CleCache.Tmp").c_str());
    }
    // Each companion holds five bytes per stock record, so 2,000 records give three files of
    // 10,000 zero bytes. The size must follow the table just written.
    const size_t companion = m.records.size() * 5;
    for (const char* suffix : {".TFZ", ".TIK", ".TBS"})
        if (!WriteZeros(UserFile(LiveState(), prefix + suffix), companion)) return false;
    return true;
}

// Reads each stock file back, changes only address and port in its header and replaces it whole;
// date, value and records pass through unchanged. Both files must exist from SaveMarketFiles. When
// the second market fails, the first is already stamped.
bool CLoginDownload::StampMarketFiles()
{
    for (int market = 0; market < 2; ++market) {
        const std::string path = UserFile(LiveState(), std::string(GetMarketPrefix(market)) + "ex.TNF");
        std::vector<uint8_t> file;
        STOCKFILEHEADER header{};
        if (!ReadFileBytes(path, &file) || file.size() < sizeof header) return false;
        std::memcpy(&header, file.data(), sizeof header);
        // Cleared first so that no bytes of a longer earlier address remain behind the new one.
        std::memset(header.hostAddress, 0, sizeof header.hostAddress);
        std::snprintf(header.hostAddress, sizeof header.hostAddress, "%s", m_hostAddress.c_str());
        header.hostPort = static_cast<uint16_t>(m_hostPort);
        std::memcpy(file.data(), &header, sizeof header);
        if (!WriteFileReplacing(path.c_str(), file.data(), file.size())) return false;
    }
    return true;
}

STOCKRECORD* CLoginDownload::FindRecord(const std::string& code)
{
    if (code.empty() || code.size() > 6) return nullptr;
    for (int market = 0; market < 2; ++market) {
        const int at = m_codes.First(market, code.c_str(), code.size());
        // The index gives a negative position when the market lacks the code; the position is also
        // held against the table's count before it is used.
        if (at >= 0 && at < m_market[market].count) return &m_market[market].records[static_cast<size_t>(at)];
    }
    return nullptr;
}

STOCKRECORD* CLoginDownload::FindBaseDataDue(const std::string& code)
{
    if (code.size() > 6) return nullptr;
    for (int market = 0; market < 2; ++market) {
        MarketDownload& m = m_market[market];
        const int* first;
        const int* last;
        m_codes.Find(market, code.c_str(), code.size(), &first, &last);
        // Passes over records whose version is zero or already negated. When both markets have the
        // same code, the first matching row of "base.dbf" takes market 0's record; once
        // SaveBaseDbf has negated it, the next such row finds market 1's.
        for (; first != last; ++first)
            if (*first < m.count && m.records[static_cast<size_t>(*first)].codeTable25 > 0)
                return &m.records[static_cast<size_t>(*first)];
    }
    return nullptr;
}

// Marks what the local files already hold: a record whose host version equals the one in the map
// gets that version negated. CollectKeys takes positive versions only, so marked records are not
// asked for again. It needs the code tables and their index in place.
void CLoginDownload::LoadDataMaps()
{
    for (int which = 0; which < 2; ++which) {
        const bool base = which == 0;
        std::vector<uint8_t> bytes;
        // Without a map no version is negated, so every record with a positive version remains
        // due.
        if (!ReadFileBytes(UserFile(LiveState(), base ? "base.map" : "gbbq.map"), &bytes)) continue;
        std::string text(bytes.begin(), bytes.end());
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            // Six characters or fewer leave no room for a version after the code.
            if (line.size() <= 6) continue;
            // The code is left-aligned in 6 characters: a blank ends a shorter code.
            std::string code = line.substr(0, 6);
            const size_t blank = code.find(' ');
            if (blank != std::string::npos) code.resize(blank);
            // The version starts right after the six code characters, with no separator needed:
            // "600000123" is code 600000 with version 123.
            const int version = std::atoi(line.c_str() + 6);
            STOCKRECORD* r = FindRecord(code);
            if (!r) continue;
            int16_t& field = base ? r->codeTable25 : r->codeTable27;
            // Version 7 in both places becomes -7; a map still at 6 leaves 7 positive and the
            // record due. A repeated line does no harm, as 7 no longer equals -7.
            if (field == version) field = static_cast<int16_t>(-field);
        }
    }
}

// Writes the map LoadDataMaps reads at a later login. The sign is dropped, so records still due
// are listed like finished ones; the map must therefore be written only after the data it vouches
// for are stored.
bool CLoginDownload::SaveVersionMap(bool base, const std::string& path)
{
    std::string text;
    for (const MarketDownload& m : m_market)
        for (const STOCKRECORD& r : m.records) {
            const int v = base ? r.codeTable25 : r.codeTable27;
            // Zero means there is no version to remember, so the record gets no line.
            if (v == 0) continue;
            char code[7] = {};
            std::memcpy(code, r.code, 6);
            char line[32];
            // Code and version are each padded to six columns: 600000 with -123 gives "600000123
            // ". A 16-bit version has at most five digits and always fits.
            std::snprintf(line, sizeof line, "%-6s%-6d\r\n", code, v < 0 ? -v : v);
            text += line;
        }
    return WriteFileReplacing(path.c_str(), text.data(), text.size());
}

// Works in two passes joined by the version's sign: existing rows of due records are rewritten
// first, then due records without a row are added. Negating a version once its row is written
// keeps the second pass from adding that stock again. Returns 1 only when the table also closes
// without error.
int CLoginDownload::SaveBaseDbf(const std::string& path)
{
    DBFINFO db;
    std::memset(&db, 0, sizeof db);
    // A user folder without "base.dbf" gets a new one, so the downloaded base data are not lost.
    const bool created = GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES && CreateBaseTable(&db, path);
    // A table just created is already open in db; opening is needed only for one that existed.
    if (!created && OpenBase(&db, path.c_str(), DBF_OPEN_READWRITE) != DBF_OK) return 0;
    for (int row = ReadDbf(&db, 1); row != -1; row = Skip(1, &db)) {
        char code[DBF_FIELD_TEXT_SIZE];
        GetFieldStr(&db, "GPDM", code);
        STOCKRECORD* found = FindBaseDataDue(TrimmedText(code, " "));
        if (!found) continue;
        // Remembers the row that was read, so the filled buffer goes back to the same place.
        const int current = db.RecordNo;
        FillRow(&db, *found);
        WriteDbf(&db, current);
        found->codeTable25 = static_cast<int16_t>(-found->codeTable25);
    }
    for (MarketDownload& m : m_market)
        for (STOCKRECORD& r : m.records) {
            if (r.codeTable25 <= 0) continue;
            // The buffer still holds the row handled before; without blanking, columns that
            // FillRow does not set would carry over into the new row.
            std::memset(db.Record, ' ', static_cast<size_t>(db.RecordLength));
            FillRow(&db, r);
            WriteDbf(&db, -1);
            r.codeTable25 = static_cast<int16_t>(-r.codeTable25);
        }
    return CloseBase(&db) == 0 ? 1 : 0;
}

int IsZipFileName(const char* name)
{
    // A null name counts as empty and gives 0.
    const size_t n = name ? std::strlen(name) : 0;
    if (n < 4) return 0;
    const char* tail = name + n - 4;
    // Setting bit 0x20 folds a capital onto its small letter: 'Z' is 0x5A and becomes 0x7A, 'z'.
    return tail[0] == '.' && (tail[1] | 0x20) == 'z' && (tail[2] | 0x20) == 'i' && (tail[3] | 0x20) == 'p' ? 1 : 0;
}

namespace {

// An unpacked file takes its entry's time and attributes, as the packer left them. Never read-only: the
// client rewrites and deletes these files itself (a later package, the broker file's "cloud.cfg").
void KeepEntryStatus(CZipReader& zip, const std::string& target)
{
    // Describes the entry the reader stands on, so the call must come before the reader moves to
    // the next one.
    ZipEntryInfo info;
    zip.GetCurrentFileInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
    info.externalAttributes &= ~static_cast<uint32_t>(FILE_ATTRIBUTE_READONLY);
    HANDLE file = CreateFileA(target.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileA reports failure as INVALID_HANDLE_VALUE, not null; it is turned into null here.
    CZipReader::UpdateFileStatus(file == INVALID_HANDLE_VALUE ? nullptr : file, target, info);
}

}  // namespace

// Goes through the package twice, first checking names, then writing. A failure in the second pass
// leaves the files already unpacked in place. Both contents and error must point to objects, as
// neither is tested for null.
bool ExtractZipPackage(const std::string& package, const std::string& folder, PackageContents* contents,
                       std::string* error)
{
    *contents = PackageContents();
    try {
        CZipReader zip(package);
        // Every name is checked before anything is written: a package with one bad name is refused whole.
        std::vector<std::string> names;
        if (zip.GetEntryCount() > 0) {
            zip.GoToFirstFile();
            do {
                const std::string name = zip.GetCurrentFileName();
                std::string target;
                if (!CZipReader::MakeSafeTargetPath(folder, name, target)) {
                    *error = name;
                    return false;
                }
                names.push_back(name);
            } while (zip.GoToNextFile());
        }
        // Back to the first entry: the names were collected in package order, and the loop moves
        // through names and entries in step.
        zip.GoToFirstFile();
        for (const std::string& name : names) {
            std::string target;
            // The result needs no test, since the same folder and name were accepted in the first
            // pass.
            CZipReader::MakeSafeTargetPath(folder, name, target);
            // A name ending in a slash stands for a folder: its directories are created, but no
            // file is written or counted.
            const bool isFolder = !name.empty() && (name.back() == '/' || name.back() == '\\');
            // The folders on the way, each under the target folder.
            for (size_t at = target.find('\\', folder.size()); at != std::string::npos; at = target.find('\\', at + 1))
                CreateDirectoryA(target.substr(0, at).c_str(), nullptr);
            if (!isFolder) {
                // The entry is unpacked completely in memory before the target is touched, so an
                // exception while reading leaves the existing file as it was.
                std::vector<uint8_t> data;
                uint8_t chunk[16384];
                zip.OpenCurrentFile();
                size_t n;
                while ((n = zip.ReadCurrentFile(chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + n);
                zip.CloseCurrentFile();
                if (!WriteFileReplacing(target.c_str(), data.data(), data.size()) && !WriteOverReadOnly(target, data)) {
                    *error = name;
                    return false;
                }
                KeepEntryStatus(zip, target);
                ++contents->files;
                // Only the part after the last slash is compared, so "cfg/embwt.cfg" sets the flag
                // just as "embwt.cfg" does.
                const std::string base =
                    name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
                contents->embwtCfg |= _stricmp(base.c_str(), "embwt.cfg") == 0;
                contents->newHostList |= _stricmp(base.c_str(), "newhost.lst") == 0;
                contents->cloudCfg |= _stricmp(base.c_str(), "cloud.cfg") == 0;
            }
            // Must run for folder entries too; skipping it would write the next name with this
            // entry's content.
            zip.GoToNextFile();
        }
    } catch (const CZipException& e) {
        *error = "ZIP " + std::to_string(e.code);
        return false;
    }
    return true;
}
