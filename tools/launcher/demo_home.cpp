/*
 * Fills the home folder the client runs in: programs copied from a build folder, a generated
 * market, connect.cfg and two information files. Programs are compared file by file with their
 * source, while the market is judged as a whole by one stamp text. The writing functions share
 * nothing but the folder on disk, and report failure as false with the reason in *error.
 * PrepareMarket has to run before WriteInformationFiles, because rebuilding the market removes the
 * user folder that one of the information files lives in.
 */
#include "tools/launcher/demo_home.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_reader.h"
#include "tools/fixture/blocks_fixture.h"
#include "tools/quote_host/loopback_server.h"

namespace launcher {

namespace {

const char* const kStampFile = "demo-home.stamp";

// An empty folder stays empty, so a name joined to it remains relative to the current directory
// instead of pointing at the root of the drive.
std::string Slash(const std::string& folder)
{
    return folder.empty() || folder.back() == '\\' ? folder : folder + "\\";
}

// On failure both outputs are left untouched, so callers set them to zero first.
bool LastWrite(const std::string& path, FILETIME* time, ULONGLONG* size = nullptr)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    *time = data.ftLastWriteTime;
    if (size) *size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

// What the market of the home was made from: the fixture's options and this launcher's build, whose
// fixture code wrote it.
std::string Stamp(const fixture::Options& options)
{
    char self[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, self, sizeof self);
    FILETIME built = {};
    ULONGLONG size = 0;
    LastWrite(self, &built, &size);
    char text[160];
    // PrepareMarket compares this text as a whole, so changing the format or a field's order makes
    // every existing home rebuild its market. At their widest the fields take 113 characters,
    // which fits the 160 of the buffer.
    std::snprintf(text, sizeof text, "%s seed=%llu days=%d date=%d launcher=%08lx%08lx-%llu\n",
                  options.full ? "full" : "small", static_cast<unsigned long long>(options.seed), options.dayBars,
                  options.dataDate, static_cast<unsigned long>(built.dwHighDateTime),
                  static_cast<unsigned long>(built.dwLowDateTime), size);
    return text;
}

bool Wanted(const std::string& name)
{
    auto endsWith = [&name](const char* tail) {
        const size_t n = std::strlen(tail);
        // The length test comes first, as a name shorter than the tail would put the pointer
        // before its start. "Grid.DLL" has 8 characters and ".dll" 4, so the comparison starts at
        // offset 4 and matches regardless of case.
        return name.size() >= n && _stricmp(name.c_str() + name.size() - n, tail) == 0;
    };
    // The client with its upgrade program and its uninstaller, as an installation holds them.
    for (const char* program : {"ZexW.exe", "Brisklift.exe", "ZexUnInstall.exe"})
        if (_stricmp(name.c_str(), program) == 0) return true;
    return endsWith(".dll") || endsWith(".bmp") || endsWith(".txt");
}

}  // namespace

bool CopyPrograms(const std::string& binFolder, const std::string& home, std::string* error, bool onlyMissing)
{
    const std::string from = Slash(binFolder), to = Slash(home);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((from + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        *error = "no programs in " + from;
        return false;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !Wanted(found.cFileName)) continue;
        FILETIME there = {};
        ULONGLONG thereSize = 0;
        const std::string target = to + found.cFileName;
        const ULONGLONG size = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        // CopyFileA keeps the source's write time, so an unchanged program compares as 0 on the
        // next run and is skipped. A different size forces a copy even when the home's file is
        // newer. With onlyMissing, being there is enough.
        if (LastWrite(target, &there, &thereSize) &&
            (onlyMissing || (thereSize == size && CompareFileTime(&there, &found.ftLastWriteTime) >= 0)))
            continue;
        // Only a failed copy of ZexW.exe ends the run. Another file that cannot be replaced, such
        // as a library still loaded by a running process, is passed over and its old copy stays.
        if (!CopyFileA((from + found.cFileName).c_str(), target.c_str(), FALSE) &&
            _stricmp(found.cFileName, "ZexW.exe") == 0) {
            FindClose(search);
            *error = "cannot copy ZexW.exe into " + to;
            return false;
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The stand-in news program goes where 资讯 → 即时新闻 runs it from (a copy still running stays).
    const std::string news = from + "RazarNews.exe";
    if (GetFileAttributesA(news.c_str()) != INVALID_FILE_ATTRIBUTES) {
        CreateDirectoryA((to + "RazarNews").c_str(), nullptr);
        // onlyMissing is passed as CopyFileA's fail-if-exists flag, so a copy already there is
        // kept. The result is not checked: the home is usable without this program.
        CopyFileA(news.c_str(), (to + "RazarNews\\RazarNews.exe").c_str(), onlyMissing);
    }
    // The loop also ends normally when the source has no ZexW.exe at all, which is caught here.
    // One left in the home by an earlier run is accepted.
    if (GetFileAttributesA((to + "ZexW.exe").c_str()) == INVALID_FILE_ATTRIBUTES) {
        *error = "no ZexW.exe in " + from;
        return false;
    }
    return true;
}

bool PrepareMarket(const std::string& home, const fixture::Options& options, bool* written, std::string* error)
{
    const std::string stampPath = Slash(home) + kStampFile;
    const std::string stamp = Stamp(options);
    *written = false;
    std::vector<uint8_t> stamped;
    ReadFileBytes(stampPath, &stamped, 4096);
    // A matching stamp is not enough, since the market files may have been deleted after it was
    // written.
    if (std::string(stamped.begin(), stamped.end()) == stamp && HasMarket(home)) return true;
    // The stamp is deleted before the data and written back last. A run broken off in between
    // leaves no stamp, so the next one starts over instead of accepting half a market.
    DeleteFileA(stampPath.c_str());
    fixture::RemoveFolder(fixture::UserFolderOf(home));
    if (!fixture::WriteMarketFixture(Slash(home), options, error)) return false;
    *written = true;
    if (!fixture::WriteBytes(stampPath, std::vector<uint8_t>(stamp.begin(), stamp.end()))) {
        *error = "cannot write " + stampPath;
        return false;
    }
    return true;
}

// Looks only for the presence of both files, not at what they contain.
bool HasMarket(const std::string& home)
{
    const std::string user = fixture::UserFolderOf(Slash(home));
    for (const char* name : {"szex.tnf", "shex.tnf"})
        if (GetFileAttributesA((user + name).c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    return true;
}

bool WriteConnectConfig(const std::string& home, const HostPorts& ports, std::string* error)
{
    const std::string cfg = Slash(home) + "connect.cfg";
    struct Entry {
        const char* section;
        const char* key;
        std::string value;
    };
    // A port of 0 means that host is not running. With only quote set, to 5000, HQHOST gets
    // Port01=5000 while DSHOST and INFOHOST get HostNum=0, which overrides a 1 left by an earlier
    // run.
    const std::vector<Entry> entries = {
        {"HQHOST", "HostNum", "1"},
        {"HQHOST", "HostName01", "模拟行情主站"},
        {"HQHOST", "IPAddress01", quotehost::ListenAddress()},
        {"HQHOST", "Port01", std::to_string(ports.quote)},
        {"HQHOST", "PrimaryHost", "0"},
        {"DSHOST", "HostNum", ports.ext ? "1" : "0"},
        {"DSHOST", "HostName01", "模拟扩展行情主站"},
        {"DSHOST", "IPAddress01", quotehost::ListenAddress()},
        {"DSHOST", "Port01", std::to_string(ports.ext)},
        {"DSHOST", "PrimaryHost", "0"},
        {"INFOHOST", "HostNum", ports.info ? "1" : "0"},
        {"INFOHOST", "HostName01", "模拟资讯主站"},
        {"INFOHOST", "IPAddress01", quotehost::ListenAddress()},
        {"INFOHOST", "Port01", std::to_string(ports.info)},
        {"INFOHOST", "PrimaryHost", "0"},
        {"INFOHOST", "Info", ports.info ? "1" : "0"},
        {"Other", "AutoConnectIn", ports.info ? "1" : "0"},
        {"USERHOST", "IPAddress", quotehost::ListenAddress()},
        {"USERHOST", "Port", std::to_string(ports.station)},
        {"Other", "LogoTimeOut", "30"},
    };
    for (const Entry& e : entries) {
        // Each call replaces one key and leaves the rest of the file alone. The path has to
        // include a folder, because Windows looks for a bare file name in its own directory.
        if (!WritePrivateProfileStringA(e.section, e.key, e.value.c_str(), cfg.c_str())) {
            *error = "cannot write " + cfg;
            return false;
        }
    }
    return true;
}

bool WriteInformationFiles(const std::string& home, std::string* error)
{
    const std::string user = fixture::UserFolderOf(Slash(home));
    const struct {
        std::string path;
        const char* text;
    } files[] = {
        {Slash(home) + "webinfo.ini", "[root]\r\ncount=2\r\n"
                                      "[0]\r\ntext0=交易所网站\r\nnode0=2\r\ntext1=个股资讯(模拟)\r\nurl1=http://"
                                      "www.example.com/stock?code=xxxxxx\r\n"
                                      "[0*0]\r\ntext0=上海证券交易所\r\nurl0=https://www.sse.com.cn/\r\n"
                                      "text1=深圳证券交易所\r\nurl1=https://www.szse.cn/\r\n"},
        {user + "vadavid.ini",
         "[company]\r\ncompany_num=2\r\ncompanyid_01=1\r\ncompanystr_01=财经资讯\r\n"
         "companyid_02=2\r\ncompanystr_02=研究报告\r\n"
         "[infotree_1]\r\nnode_num=5\r\nnoderid_01=1\r\nnodestr_01=财经要闻\r\nnoderid_02=2\r\nnodestr_02=市场动态\r\n"
         "noderid_03=3\r\nnodestr_03=公司新闻\r\nnoderid_04=301\r\nnodestr_04=沪市公司\r\n"
         "noderid_05=302\r\nnodestr_05=深市公司\r\n"
         "[infotree_2]\r\nnode_num=3\r\nnoderid_01=1\r\nnodestr_01=晨会纪要\r\nnoderid_02=2\r\nnodestr_02=行业研究\r\n"
         "noderid_03=3\r\nnodestr_03=策略研究\r\n"},
    };
    for (const auto& file : files) {
        // An existing file is kept whatever it says, so a text changed above reaches an old home
        // only once its file is gone.
        if (GetFileAttributesA(file.path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        const std::string text = file.text;
        if (!fixture::WriteBytes(file.path, std::vector<uint8_t>(text.begin(), text.end()))) {
            *error = "cannot write " + file.path;
            return false;
        }
    }
    return true;
}

}  // namespace launcher
