// Brisklift.exe under Wine against the stand-in update server (and the stand-in quote host in host
// mode): the pages from Next to the finished page, the files replaced and backed up, the client started
// again with "connect"; hostile lists and bodies that leave the installation as it was; cancelling.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "res/brisklift_res.h"
#include "tests/harness/process_windows.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/zip_archives.h"
#include "tools/launcher/client_windows.h"
#include "tools/quote_host/quote_host.h"
#include "tools/update_server/update_server.h"
#include "upgrade/logic/md5.h"
#include "upgrade/logic/replace_journal.h"
#include "upgrade/upgrade_files.h"
#include "upgrade/logic/upgrade_rules.h"

namespace {

// The limit holds for each wait, not for a whole test: a run that waits for the dialog, the list
// page and the finished page may use up to three times 60 seconds. A wait that is met returns at
// once, so a high limit costs time only in a failing test.
constexpr DWORD kWindowDeadlineMs = 60000;
// FindByCaption compares this text byte by byte with what GetWindowTextA returns, which is in the
// ANSI code page, so the encoding of these literals has to match the code page the tests run
// under. A changed caption in the program makes WaitDialog report that there is no dialog.
const char* const kDialogCaption = "自动升级程序V1.02";

// Gives the folder of the running test program. Brisklift.exe and upgrade_client_probe.exe have to
// lie beside it. Callers append a file name directly, so they rely on the result ending in a
// backslash.
std::string BinFolder()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    return DirOfPath(self);
}

// The installed release and the new one.
const std::map<std::string, std::string> kOldFiles = {
    {"zexw.dll", "old client library"}, {"sub\\b.dll", "old sub library"}, {"same.dat", "unchanged"}};
// Against kOldFiles this makes two changed files, one new one and one that is the same. Many
// expectations rest on it: three rows in the list, "2/3" when one file fails, and two backups, as
// new.dat has no old copy and same.dat is not replaced. A file added here shifts those numbers.
const std::map<std::string, std::string> kNewFiles = {{"zexw.dll", "new client library, longer than before"},
                                                      {"sub\\b.dll", "new sub library"},
                                                      {"new.dat", std::string(70001, 'n')},
                                                      {"same.dat", "unchanged"}};

// A scratch tree for one run or several: program is the installed client, served is the folder the
// web server or the quote host hands out. The constructor leaves the old release installed and the
// new files ready to be fetched, but no update list; a test calls Serve for that once it knows the
// server's address.
struct Installation {
    std::string root, program, served;

    explicit Installation(const char* name)
    {
        // The installations of these tests have different names, so one test's files do not show
        // up in another's checks.
        root = ScratchFolder("brisklift", name);
        program = root + "prog\\";
        served = root + "served\\";
        // Parents come before their children, because CreateDirectoryA makes only the last folder
        // of a path. Its result is not looked at, so a folder that is already there does no harm.
        for (const std::string& f :
             {program, program + "sub\\", served, served + "up\\", served + "files\\", served + "files\\sub\\",
              served + "update\\", served + "update\\zexw\\", served + "update\\zexw\\sub\\"})
            CreateDirectoryA(f.c_str(), nullptr);
        for (const auto& [file, text] : kOldFiles) WriteText(program + file, text);
        // The sentinel lies one level above the program folder. IsOld and IsNew both read it, so a
        // run that writes over it is noticed whether the upgrade succeeded or failed.
        WriteText(root + "sentinel.txt", "sentinel");
        // The probe takes the place of the client under the client's own name, so when Brisklift
        // starts zexw.exe again the tests can see it by restarted.txt in the program folder.
        CopyFileA((BinFolder() + "upgrade_client_probe.exe").c_str(), (program + "zexw.exe").c_str(), FALSE);
        // With 0 the upgrade goes through the web server. The quote host tests write over this
        // whole file with a 1 and a host entry before they start their run.
        WriteText(program + "connect.cfg", "[Other]\r\nHoistFromHQHost=0\r\n");
        for (const auto& [file, text] : kNewFiles) {
            WriteText(served + "files\\" + file, text);
            WriteText(served + "update\\zexw\\" + file, text);
        }
    }
    // update.ini listing every new file with its digest (changed by the caller for hostile cases).
    std::string ListText(const std::string& base, const std::map<std::string, std::string>& files = kNewFiles,
                         const char* version = "6.10") const
    {
        // The head of the list is three lines: version, number of files, base address. With the
        // defaults that is "6.10", "4" and the base. The count comes from the map, so a caller
        // that passes other files gets a matching one.
        std::string text = std::string(version) + "\r\n" + std::to_string(files.size()) + "\r\n" + base + "\r\n";
        // Four lines for each file: name, size in bytes, description and MD5. Size and digest come
        // from the same text that the constructor put into the served folders, so an unedited list
        // matches what is downloaded. The map sorts the names: new.dat, same.dat, sub\b.dll,
        // zexw.dll.
        for (const auto& [file, content] : files)
            text += file + "\r\n" + std::to_string(content.size()) + "\r\n说明 " + file + "\r\n" +
                    Md5Hex(content.data(), content.size()) + "\r\n";
        return text + "第一行说明\r\n第二行说明\r\n";
    }
    // Writes the same list where each way of upgrading looks: up\zexw.txt stands beside the
    // zexw.zip named in the web argument, update\zexw.txt is for the quote host. A second call
    // replaces the first list, so it has to come before Next is pressed in the run that should see
    // it.
    void Serve(const std::string& listText) const
    {
        WriteText(served + "up\\zexw.txt", listText);
        WriteText(served + "update\\zexw.txt", listText);
    }
    // Checks the old files' contents, that new.dat has not appeared and that the sentinel is
    // intact. It does not look at backups or work files, so a run that failed half way may leave
    // those and still count as old.
    bool IsOld() const
    {
        for (const auto& [file, text] : kOldFiles)
            if (ReadText(program + file) != text) return false;
        return !PathPresent(program + "new.dat") && ReadText(root + "sentinel.txt") == "sentinel";
    }
    // Goes through all of kNewFiles, so same.dat, which is not fetched, has to be intact as well.
    bool IsNew() const
    {
        for (const auto& [file, text] : kNewFiles)
            if (FileMd5Hex(program + file) != Md5Hex(text.data(), text.size())) return false;
        return ReadText(root + "sentinel.txt") == "sentinel";
    }
    // The tests take an empty text as "the client was not started again".
    std::string Restarted() const { return ReadText(program + "restarted.txt"); }
};

// The first three fields are the filter and found is the result. A null caption lets any caption
// through, and except leaves out one window that is already known.
struct WindowFind {
    DWORD pid;
    const char* caption;
    HWND except;
    HWND found;
};

// Called by EnumWindows for each top-level window. TRUE goes on to the next and FALSE stops, so
// the first match wins. Hidden windows are passed over, as a dialog can exist before it is shown.
BOOL CALLBACK FindByCaption(HWND window, LPARAM parameter)
{
    WindowFind& f = *reinterpret_cast<WindowFind*>(parameter);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != f.pid || window == f.except || !IsWindowVisible(window)) return TRUE;
    char text[128] = "";
    GetWindowTextA(window, text, sizeof text);
    if (f.caption && std::string(text) != f.caption) return TRUE;
    char className[32] = "";
    GetClassNameA(window, className, sizeof className);
    // "#32770" is the system's class for dialogs, and message boxes have it too. The class alone
    // therefore does not tell the upgrade dialog from a box; the caption does.
    if (std::string(className) != "#32770") return TRUE;
    f.found = window;
    return FALSE;
}

// One started Brisklift process, driven from outside through window messages. It owns the process
// and thread handles, so it must not be copied: both copies would close them. WaitDialog has to
// succeed before the item methods, Press or Screenshot are used, since they work on the window it
// stores. The usual order is then Press, a wait for the next page, and a look at the items.
class BriskliftRun {
public:
    BriskliftRun(const Installation& install, const std::string& argument) : m_install(install)
    {
        std::string line = "\"" + BinFolder() + "Brisklift.exe\" " + argument;
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        // CreateProcessA takes a pointer to a writable, null-terminated command line, hence the
        // copy with its own terminator.
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        // Brisklift.exe itself stays in the test program's folder. The current directory given
        // here is the only thing in the start that names the installation to be upgraded.
        m_started = CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, install.program.c_str(),
                                   &si, &m_process) != 0;
        // Taken at once, before another call can overwrite the thread's last error; WaitDialog
        // prints it later.
        if (!m_started) m_startError = GetLastError();
    }
    // A failed ASSERT leaves a test with the program still open. It is ended here, because a copy
    // left running would make the next run end at once. If the start failed there are no handles
    // to close.
    ~BriskliftRun()
    {
        if (!m_started) return;
        if (WaitForSingleObject(m_process.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(m_process.hProcess, 1);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    bool Started() const { return m_started; }
    DWORD ProcessId() const { return m_process.dwProcessId; }
    HWND Find(const char* caption, HWND except = nullptr) const
    {
        WindowFind f{m_process.dwProcessId, caption, except, nullptr};
        // EnumWindows calls back before it returns, so a pointer to the local record is enough.
        // Its result is not checked, since it is FALSE when the callback stopped at a match.
        EnumWindows(FindByCaption, reinterpret_cast<LPARAM>(&f));
        return f.found;
    }
    // Waits for the upgrade dialog; when it does not come, says why as far as it can be seen (the program did not
    // start, it ended, with its code: a copy that finds another running ends at once with 0; or its windows).
    bool WaitDialog()
    {
        if (!m_started) {
            std::fprintf(stderr, "Brisklift.exe did not start: error %lu\n", m_startError);
            return false;
        }
        // A wait of zero only asks for the state: the handle of a process is signalled once it has
        // ended.
        auto ended = [&] { return WaitForSingleObject(m_process.hProcess, 0) == WAIT_OBJECT_0; };
        // The condition stores the dialog as it finds it. It also stops when the process has
        // ended, so a program that quits early is reported at once and not after the full minute.
        PumpUntil([&] { return (m_dialog = Find(kDialogCaption)) != nullptr || ended(); }, kWindowDeadlineMs);
        if (m_dialog) return true;
        DWORD code = 0;
        if (ended() && GetExitCodeProcess(m_process.hProcess, &code))
            std::fprintf(stderr, "Brisklift.exe ended with code %lu before its dialog showed\n", code);
        else
            std::fprintf(stderr, "Brisklift.exe runs without its dialog: %s\n",
                         ProcessWindowsReport(m_process.dwProcessId, "its windows").c_str());
        return false;
    }
    HWND Dialog() const { return m_dialog; }
    // GetDlgItem gives null for a control that is not there, and IsWindowVisible then says no. A
    // missing control therefore reads as hidden, and a control also counts as hidden while its
    // dialog is.
    bool ItemVisible(int id) const { return IsWindowVisible(GetDlgItem(m_dialog, id)) != FALSE; }
    bool ItemEnabled(int id) const { return IsWindowEnabled(GetDlgItem(m_dialog, id)) != FALSE; }
    // Asked with WM_GETTEXT: an edit control of another process keeps its text to itself otherwise.
    std::string ItemText(int id) const
    {
        // The system carries WM_GETTEXT across processes, so a local buffer will do, unlike in
        // ListCell. Texts are cut at 4095 characters. If the program does not answer in time,
        // copied stays 0 and the result is empty.
        char text[4096] = "";
        DWORD_PTR copied = 0;
        SendMessageTimeoutA(GetDlgItem(m_dialog, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                            SMTO_ABORTIFHUNG, ScaledDeadline(5000), &copied);
        return std::string(text, copied);
    }
    // Posted, not sent: the command may open a modal message box, and a sent message would not
    // return until that box was answered, which is the caller's next step.
    void Press(int id) const { PostMessageA(m_dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // Waits for the program's message box saying the words, returns its text and answers it with the button.
    // (It was any window of the dialog class but the upgrade dialog: WinInet's sign-in box is one too.)
    std::string AnswerBox(const std::string& words, int button)
    {
        HWND box =
            ExpectWindow(m_process.dwProcessId, WindowIs::MessageBoxSaying(words).Not(m_dialog), kWindowDeadlineMs);
        if (!box) return "(no message box saying " + words + ")";
        // The text is read before the button is pressed, as the box and its text are gone
        // afterwards.
        const std::string text = launcher::DialogMessage(box);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        // Waits until the box has closed, so that the next search for a box does not find this one
        // again. A hidden box counts as closed.
        PumpUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kWindowDeadlineMs);
        return text;
    }
    // Waits for the program's message box saying the words (the one window of a run that ends at once).
    HWND WaitBox(const std::string& words) const
    {
        return ExpectWindow(m_process.dwProcessId, WindowIs::MessageBoxSaying(words), kWindowDeadlineMs);
    }
    // Both conditions are needed: the list has to be on show, and Next has to be enabled because
    // callers press it straight away.
    bool WaitListPhase()
    {
        return PumpUntil([&] { return ItemVisible(IDC_UPGRADE_LIST) && ItemEnabled(IDC_UPGRADE_NEXT); },
                         kWindowDeadlineMs);
    }
    // The finished page comes after a failure as well as after a success, so a true result says
    // only that the run is over. Callers read the title to learn how it went.
    bool WaitFinished()
    {
        return PumpUntil([&] { return ItemVisible(IDC_UPGRADE_DONE_TITLE); }, kWindowDeadlineMs);
    }
    bool Ended() const { return WaitForSingleObject(m_process.hProcess, 0) == WAIT_OBJECT_0; }
    // The program's committed memory now (Wine reports no private bytes).
    size_t CommittedBytes() const
    {
        // PagefileUsage is the memory the process has committed. A failed query gives 0, which
        // does not disturb callers that keep the largest value seen.
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        return GetProcessMemoryInfo(m_process.hProcess, &counters, sizeof counters) ? counters.PagefileUsage : 0;
    }
    bool WaitEnded()
    {
        return PumpUntil([&] { return WaitForSingleObject(m_process.hProcess, 0) == WAIT_OBJECT_0; },
                         kWindowDeadlineMs);
    }
    // Ends the program at once, as a power cut or the task manager would.
    bool Kill() const
    {
        // TerminateProcess returns before the process is really gone. The wait makes sure that it
        // no longer writes when the caller goes on to check the files.
        TerminateProcess(m_process.hProcess, 9);
        return WaitForSingleObject(m_process.hProcess, 30000) == WAIT_OBJECT_0;
    }
    // The sign-in box WinInet shows for a 401 (the one window of the program with a password field).
    HWND SignInBox() const
    {
        return FindProcessWindow(m_process.dwProcessId,
                                 WindowIs::OfClass("#32770").Not(m_dialog).Where(
                                     [](HWND box) { return PasswordField(box) != nullptr; }, "with a password field"));
    }
    // Fills the sign-in box's user name and password and presses OK (or Cancel).
    static void AnswerSignIn(HWND box, const char* user, const char* password, bool ok = true)
    {
        // The password field is found by its style; the user name is then the first other enabled
        // edit control. Only direct children of the box are searched.
        HWND secret = PasswordField(box);
        HWND name = nullptr;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char className[32] = "";
            GetClassNameA(child, className, sizeof className);
            if (child != secret && _stricmp(className, "Edit") == 0 && IsWindowEnabled(child) && !name) name = child;
        }
        DWORD_PTR result = 0;
        // Both texts are sent, not posted, so they are in their fields before OK is pressed. A box
        // without a field for the name gets only the password.
        if (name)
            SendMessageTimeoutA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(user), SMTO_ABORTIFHUNG,
                                ScaledDeadline(5000), &result);
        SendMessageTimeoutA(secret, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password), SMTO_ABORTIFHUNG,
                            ScaledDeadline(5000), &result);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
    }
    // Knows the field by the ES_PASSWORD style and not by an id or a label. Null means that the
    // box has no such field, which is how SignInBox leaves out other dialogs.
    static HWND PasswordField(HWND box)
    {
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char className[32] = "";
            GetClassNameA(child, className, sizeof className);
            if (_stricmp(className, "Edit") == 0 && (GetWindowLongA(child, GWL_STYLE) & ES_PASSWORD)) return child;
        }
        return nullptr;
    }
    // The text of a cell of the list of files: the item record and its text live in Brisklift's memory.
    std::string ListCell(int row, int column) const
    {
        // The item record and its text buffer travel as one block with the same layout on both
        // sides. LVITEMA holds pointers, so this program and Brisklift have to be built with the
        // same pointer size.
        struct Cell {
            LVITEMA item;
            char text[128];
        };
        // The rights asked for are just those needed to allocate, write and read memory in the
        // other process.
        HANDLE process =
            OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, m_process.dwProcessId);
        if (!process) return "<no process>";
        auto* at = static_cast<Cell*>(VirtualAllocEx(process, nullptr, sizeof(Cell), MEM_COMMIT, PAGE_READWRITE));
        std::string text = "<no memory>";
        Cell cell{};
        cell.item.iSubItem = column;
        // An address inside Brisklift, worked out here but not followed here; the list control
        // writes the text there. A failed allocation leaves it null and the message is not sent.
        cell.item.pszText = at ? at->text : nullptr;
        cell.item.cchTextMax = sizeof cell.text;
        SIZE_T moved = 0;
        // The system does not copy the record for list view messages between processes, so it is
        // put there by hand, the message gets its remote address, and the whole block is read
        // back. If the control does not answer, the block comes back as it was written and the
        // cell reads as empty.
        if (at && WriteProcessMemory(process, at, &cell, sizeof cell, &moved) && moved == sizeof cell) {
            DWORD_PTR result = 0;
            SendMessageTimeoutA(GetDlgItem(m_dialog, IDC_UPGRADE_LIST), LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                                reinterpret_cast<LPARAM>(at), SMTO_ABORTIFHUNG, ScaledDeadline(5000), &result);
            text = ReadProcessMemory(process, at, &cell, sizeof cell, &moved) && moved == sizeof cell
                       ? std::string(cell.text, strnlen(cell.text, sizeof cell.text))
                       : "<unread>";
        }
        // MEM_RELEASE gives back the whole allocation and requires a size of 0.
        if (at) VirtualFreeEx(process, at, 0, MEM_RELEASE);
        CloseHandle(process);
        return text;
    }
    int ListRows() const
    {
        return static_cast<int>(SendDlgItemMessageA(m_dialog, IDC_UPGRADE_LIST, LVM_GETITEMCOUNT, 0, 0));
    }
    // Writes the dialog as a 24-bit BMP into a screens folder beside the test program's folder.
    // The pictures are for people to look at: no test depends on them, and a dialog that cannot be
    // grabbed is skipped without a failure.
    void Screenshot(const char* name) const
    {
        // Gives the page up to five seconds to paint; the picture is taken afterwards in any case.
        PumpUntil([&] { return launcher::Painted(m_dialog); }, 5000);
        const launcher::Picture picture = launcher::Grab(m_dialog);
        if (picture.width <= 0) return;
        const std::string folder = BinFolder() + "..\\screens\\";
        CreateDirectoryA(folder.c_str(), nullptr);
        // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets
        // (15 + 3) / 4 * 4 = 16. The buffer starts out as zeros, so the padding needs no writing.
        const int row = (picture.width * 3 + 3) / 4 * 4;
        std::vector<uint8_t> file(54 + static_cast<size_t>(row) * picture.height, 0);
        // Header numbers are stored low byte first, whatever the alignment of their offset.
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        file[0] = 'B';
        file[1] = 'M';
        put32(2, static_cast<uint32_t>(file.size()));
        // The pixels start at 54, after the 14 bytes of the file header and the 40 bytes of the
        // info header, whose own size follows at offset 14.
        put32(10, 54);
        put32(14, 40);
        put32(18, static_cast<uint32_t>(picture.width));
        put32(22, static_cast<uint32_t>(picture.height));
        // One plane and 24 bits per pixel. Both fields are 16 bits wide, and their high bytes are
        // already zero.
        file[26] = 1;
        file[28] = 24;
        // A positive height means that the rows are stored from the bottom up, so the picture's
        // row 0 goes last: with a height of 300 it lands in row 299 of the file.
        for (int y = 0; y < picture.height; ++y)
            std::memcpy(&file[54 + static_cast<size_t>(picture.height - 1 - y) * row],
                        &picture.bgr[static_cast<size_t>(y) * picture.width * 3],
                        static_cast<size_t>(picture.width) * 3);
        WriteBytes(folder + "brisklift_" + name + ".bmp", file);
    }

private:
    const Installation& m_install;
    PROCESS_INFORMATION m_process = {};
    bool m_started = false;
    DWORD m_startError = 0;
    // Null until WaitDialog has found the window. It is also the window that AnswerBox and
    // SignInBox leave out of their search.
    HWND m_dialog = nullptr;
};

class Brisklift : public testing::Test {
protected:
    // The work folder is emptied before each test but not between the runs inside one. In the
    // tests that kill the program, whatever a killed run left there is still present for the next.
    void SetUp() override { EmptyWork(); }
    static void EmptyWork()
    {
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof temp, temp);
        RemoveTree(std::string(temp) + "zexupdate");
    }
    std::string Argument(const updateserver::CUpdateServer& server, const char* version = "6.00") const
    {
        return server.BaseAddress() + "up/zexw.zip&zexw&" + version;
    }
};

// Next through the pages to the finished page; returns its title. atList looks at the list of files first.
std::string RunToTheEnd(BriskliftRun& run, const char* shots = nullptr, const std::function<void()>& atList = {})
{
    // A step that fails is reported as a text in parentheses, which equals none of the expected
    // titles and so shows up in the failed comparison. A caller may have called WaitDialog
    // already; the dialog is then found again.
    if (!run.WaitDialog()) return "(no dialog)";
    if (shots) run.Screenshot((std::string(shots) + "_intro").c_str());
    run.Press(IDC_UPGRADE_NEXT);
    if (!run.WaitListPhase()) return "(no list)";
    if (shots) run.Screenshot((std::string(shots) + "_list").c_str());
    // Runs while the list page is up and before the second Next, which starts the downloads.
    if (atList) atList();
    run.Press(IDC_UPGRADE_NEXT);
    if (!run.WaitFinished()) return "(not finished)";
    if (shots) run.Screenshot((std::string(shots) + "_finished").c_str());
    return run.ItemText(IDC_UPGRADE_DONE_TITLE);
}

TEST_F(Brisklift, WebListReplacesThreeFilesBacksUpAndRestartsTheClient)
{
    Installation install("web");
    updateserver::Switches switches;
    switches.folder = install.served;
    updateserver::CUpdateServer server(switches);
    ASSERT_TRUE(server.Start(0));
    // The list is written only after the server has started, because it holds the server's address
    // and the port is not known earlier.
    install.Serve(install.ListText(server.BaseAddress() + "files"));
    BriskliftRun run(install, Argument(server));
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitDialog());
    EXPECT_NE(run.ItemText(IDC_UPGRADE_INTRO).find("从Web服务器上进行升级"), std::string::npos);
    // The list names each changed file with its size in kilobytes to one decimal: a file of a few bytes
    // (zexw.dll 38, sub\b.dll 15) reads 0.1, never 0.0.
    std::map<std::string, std::string> sizes;
    // Keyed by file name, so the order of the rows does not matter, and comparing whole maps also
    // shows that same.dat is not listed.
    const auto readList = [&] {
        for (int row = 0; row < run.ListRows(); ++row) sizes[run.ListCell(row, 0)] = run.ListCell(row, 1);
    };
    EXPECT_EQ(RunToTheEnd(run, "web", readList), "更新文件成功!");
    // 70001 bytes are 68.36 kilobytes of 1024 and read 68.4. The 38 bytes of zexw.dll would be
    // 0.04 and are raised to 0.1.
    EXPECT_EQ(sizes,
              (std::map<std::string, std::string>{{"new.dat", "68.4"}, {"sub\\b.dll", "0.1"}, {"zexw.dll", "0.1"}}));
    EXPECT_NE(run.ItemText(IDC_UPGRADE_DONE_TEXT).find("第一行说明"), std::string::npos);
    // On the finished page the cancel button has turned into OK, which is why tests press IDCANCEL
    // to close the program there and expect no question.
    EXPECT_EQ(run.ItemText(IDCANCEL), "确定");
    EXPECT_TRUE(install.IsNew());
    // same.dat was current: never fetched.
    for (const std::string& path : server.Requests()) EXPECT_EQ(path.find("same.dat"), std::string::npos) << path;
    run.Press(IDCANCEL);
    ASSERT_TRUE(run.WaitEnded());
    // The client is a process of its own and may write its file only after Brisklift has ended, so
    // the file is waited for.
    ASSERT_TRUE(PumpUntil([&] { return !install.Restarted().empty(); }, kWindowDeadlineMs));
    // Only the first 12 characters are compared, the length of "zexw connect"; the probe may write
    // more after them.
    EXPECT_EQ(install.Restarted().compare(0, 12, "zexw connect"), 0) << install.Restarted();
    std::vector<std::string> backups;
    ListFolderFiles(install.program + "Update", &backups, false);
    std::sort(backups.begin(), backups.end());
    // Only replaced files that existed before are backed up. After sorting, sub\b.dll comes before
    // zexw.dll within the same backup folder, so the two indexes below are fixed.
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_NE(backups[0].find("_bak\\sub\\b.dll"), std::string::npos) << backups[0];
    EXPECT_NE(backups[1].find("_bak\\zexw.dll"), std::string::npos) << backups[1];
    EXPECT_EQ(ReadText(install.program + "Update\\" + backups[1]), "old client library");
}

// The window's thread never waits on a transfer: the introduction paints before anything is asked, and
// the first page after Next shows and paints its texts while the update list's answer is held back.
TEST_F(Brisklift, ItsPagesPaintWhileATransferIsHeld)
{
    Installation install("held");
    updateserver::Switches switches;
    switches.folder = install.served;
    switches.holdPath = "up/zexw";
    updateserver::CUpdateServer server(switches);
    ASSERT_TRUE(server.Start(0));
    install.Serve(install.ListText(server.BaseAddress() + "files"));
    BriskliftRun run(install, Argument(server));
    ASSERT_TRUE(run.WaitDialog());
    EXPECT_TRUE(PumpUntil([&] { return launcher::Painted(run.Dialog()); }, kWindowDeadlineMs))
        << "the introduction did not paint";
    EXPECT_NE(run.ItemText(IDC_UPGRADE_INTRO).find("这个向导将指引你完成程序的升级"), std::string::npos);
    // The message takes the first request without asking whether there is one. That works because
    // gtest builds the message only when the expectation fails, and then the list is not empty.
    EXPECT_TRUE(server.Requests().empty()) << "asked before Next: " << server.Requests().front();
    run.Press(IDC_UPGRADE_NEXT);
    // The request must have reached the server before the page counts. Only then is the answer
    // really being held, and the painted page shows that the window goes on working meanwhile.
    EXPECT_TRUE(PumpUntil(
        [&] {
            return !server.Requests().empty() && run.ItemVisible(IDC_UPGRADE_PHASE) &&
                   run.ItemText(IDC_UPGRADE_PHASE) == "下载并分析升级信息:" &&
                   run.ItemText(IDC_UPGRADE_STATUS) == "正在下载升级信息文件,请稍候..." &&
                   launcher::Painted(run.Dialog());
        },
        kWindowDeadlineMs))
        << "the page of the list's download did not paint while its answer was held: "
        << run.ItemText(IDC_UPGRADE_PHASE);
    run.Screenshot("held_list");
    EXPECT_FALSE(run.ItemVisible(IDC_UPGRADE_LIST)) << "the list came while its answer was held";
    // Ends the hold on the running server, and the same run then goes on to a normal finish.
    switches.holdPath.clear();
    server.SetSwitches(switches);
    ASSERT_TRUE(run.WaitListPhase());
    run.Press(IDC_UPGRADE_NEXT);
    ASSERT_TRUE(run.WaitFinished());
    EXPECT_EQ(run.ItemText(IDC_UPGRADE_DONE_TITLE), "更新文件成功!");
    EXPECT_TRUE(install.IsNew());
    run.Press(IDCANCEL);
    EXPECT_TRUE(run.WaitEnded());
}

TEST_F(Brisklift, FromTheQuoteHostOver1721)
{
    Installation install("host");
    quotehost::CQuoteHost host;
    ASSERT_TRUE(host.Start(0));
    // The host's switches are read first and one field is changed, so its other settings stay as
    // they were.
    quotehost::Switches s = host.GetSwitches();
    s.fileFolder = install.served;
    host.SetSwitches(s);
    // Names under .invalid never resolve, so files that arrive in this run can only have come from
    // the quote host.
    install.Serve(install.ListText("http://unused.invalid/files"));
    WriteText(install.program + "connect.cfg", "[Other]\r\nHoistFromHQHost=1\r\n[HQHOST]\r\nHostNum=1\r\n"
                                               "HostName01=模拟行情主站\r\nIPAddress01=127.0.0.1\r\nPort01=" +
                                                   std::to_string(host.Port()) + "\r\n");
    BriskliftRun run(install, "http://unused.invalid/up/zexw.zip&zexw&6.00");
    ASSERT_TRUE(run.WaitDialog());
    // The introduction names the address and port from connect.cfg, which shows that host mode was
    // chosen before anything is fetched.
    EXPECT_NE(run.ItemText(IDC_UPGRADE_INTRO).find("[127.0.0.1:" + std::to_string(host.Port()) + "]"),
              std::string::npos);
    EXPECT_EQ(RunToTheEnd(run, "host"), "更新文件成功!");
    EXPECT_TRUE(install.IsNew());
    run.Press(IDCANCEL);
    ASSERT_TRUE(run.WaitEnded());

    // An endless stream of whole chunks ends at the listed size: the file fails, nothing is replaced.
    Installation endless("host_endless");
    s.fileFolder = endless.served;
    s.endlessUpdates = true;
    host.SetSwitches(s);
    // The update information itself is endless too: it ends at its limit and the run fails.
    endless.Serve(endless.ListText("http://unused.invalid/files"));
    // Takes over the first installation's settings, so the second run goes to the same host on the
    // same port.
    WriteText(endless.program + "connect.cfg", ReadText(install.program + "connect.cfg"));
    BriskliftRun second(endless, "http://unused.invalid/up/zexw.zip&zexw&6.00");
    ASSERT_TRUE(second.WaitDialog());
    second.Press(IDC_UPGRADE_NEXT);
    EXPECT_NE(second.AnswerBox("下载升级信息文件失败", IDOK).find("下载升级信息文件失败"), std::string::npos);
    ASSERT_TRUE(second.WaitFinished());
    EXPECT_EQ(second.ItemText(IDC_UPGRADE_DONE_TITLE), "升级失败!");
    EXPECT_TRUE(endless.IsOld());
    second.Press(IDCANCEL);
    ASSERT_TRUE(second.WaitEnded());
    EXPECT_TRUE(endless.Restarted().empty());
}

TEST_F(Brisklift, PackageModeUnpacksIntoTheProgramFolder)
{
    using namespace ziptest;
    Installation install("package");
    std::vector<Entry> entries;
    for (const auto& [file, text] : kNewFiles) {
        std::string name = file;
        // Entry names in a ZIP archive use forward slashes, while the file map uses Windows
        // separators.
        for (char& c : name) c = c == '\\' ? '/' : c;
        entries.push_back({name, text, 8, 6});
    }
    WriteBytes(install.served + "up\\zexw.zip", BuildArchive(entries).bytes);
    // The list names no files and has no base address. With a count of 0 the run takes the package
    // named in the argument instead.
    install.Serve("6.10\r\n0\r\n");
    updateserver::Switches switches;
    switches.folder = install.served;
    updateserver::CUpdateServer server(switches);
    ASSERT_TRUE(server.Start(0));
    BriskliftRun run(install, Argument(server));
    EXPECT_EQ(RunToTheEnd(run, "package"), "更新文件成功!");
    EXPECT_TRUE(install.IsNew());
    run.Press(IDCANCEL);
    ASSERT_TRUE(run.WaitEnded());
    EXPECT_TRUE(PumpUntil([&] { return !install.Restarted().empty(); }, kWindowDeadlineMs));

    // A package with an entry that leaves the folder is refused whole.
    Installation hostile("package_hostile");
    // The ordinary entry comes first on purpose: if entries were unpacked one after another until
    // the bad one turned up, zexw.dll would already read "evil" and IsOld would fail.
    WriteBytes(hostile.served + "up\\zexw.zip",
               BuildArchive({{"zexw.dll", "evil", 0, 0}, {"..\\..\\sentinel.txt", "evil", 0, 0}}).bytes);
    hostile.Serve("6.10\r\n0\r\n");
    switches.folder = hostile.served;
    server.SetSwitches(switches);
    BriskliftRun bad(hostile, Argument(server));
    const std::string title = RunToTheEnd(bad);
    EXPECT_EQ(title, "升级失败!");
    EXPECT_NE(bad.ItemText(IDC_UPGRADE_DONE_TEXT).find("不安全"), std::string::npos)
        << bad.ItemText(IDC_UPGRADE_DONE_TEXT);
    EXPECT_TRUE(hostile.IsOld());
}

TEST_F(Brisklift, HostileListsAndBodiesLeaveTheInstallationAsItWas)
{
    Installation install("hostile");
    updateserver::Switches switches;
    switches.folder = install.served;
    updateserver::CUpdateServer server(switches);
    ASSERT_TRUE(server.Start(0));
    const std::string base = server.BaseAddress() + "files";

    // The expected title also decides how a case is driven. The ones that fail outright stop with
    // a message box before the list page, while the wrong digest is found only after the
    // downloads.
    struct Case {
        const char* name;
        std::string list;
        const char* title;
        const char* why;  // in the box or the finished page
    };
    std::map<std::string, std::string> traversal = kNewFiles;
    // The other files in this list are good, so the case also shows that one bad name keeps those
    // from being installed.
    traversal["..\\..\\sentinel.txt"] = "evil";
    std::map<std::string, std::string> drive = {{"C:\\x.dll", "evil"}};
    std::string badDigest = install.ListText(base);
    const std::string wanted = Md5Hex(kNewFiles.at("zexw.dll").data(), kNewFiles.at("zexw.dll").size());
    // Replaces the 32 hex digits of the digest of zexw.dll with others of the same length. The
    // list is still well formed, and only the comparison after the download can fail.
    badDigest.replace(badDigest.find(wanted), 32, std::string(32, 'A'));
    // In the digest case new.dat and sub\b.dll arrive intact and zexw.dll does not, hence 2/3, and
    // the two good files are not installed either. In the last case the list offers 5.00 to a
    // client at 6.00.
    const Case cases[] = {
        {"traversal", install.ListText(base, traversal), "升级失败!", "升级文件名不安全"},
        {"drive", install.ListText(base, drive), "升级失败!", "升级文件名不安全"},
        {"digest", badDigest, "更新未完成!", "文件更新:2/3"},
        {"newer client", install.ListText(base, kNewFiles, "5.00"), "升级失败!", "不需要升级!"},
    };
    for (const Case& c : cases) {
        install.Serve(c.list);
        BriskliftRun run(install, Argument(server));
        ASSERT_TRUE(run.WaitDialog()) << c.name;
        run.Press(IDC_UPGRADE_NEXT);
        if (std::string(c.title) == "升级失败!") {
            EXPECT_NE(run.AnswerBox(c.why, IDOK).find(c.why), std::string::npos) << c.name;
        } else {
            ASSERT_TRUE(run.WaitListPhase()) << c.name;
            run.Press(IDC_UPGRADE_NEXT);
        }
        ASSERT_TRUE(run.WaitFinished()) << c.name;
        EXPECT_EQ(run.ItemText(IDC_UPGRADE_DONE_TITLE), c.title) << c.name;
        EXPECT_NE(run.ItemText(IDC_UPGRADE_DONE_TEXT).find(c.why), std::string::npos)
            << c.name << ": " << run.ItemText(IDC_UPGRADE_DONE_TEXT);
        EXPECT_TRUE(install.IsOld()) << c.name;
        run.Press(IDCANCEL);
        // The cases share one installation, and a copy started while another runs ends at once, so
        // each run has to be gone before the next begins.
        ASSERT_TRUE(run.WaitEnded()) << c.name;
    }

    // A body cut short and one without Content-Length: the files fail, nothing is replaced.
    install.Serve(install.ListText(base));
    for (int variant = 0; variant < 2; ++variant) {
        // Each variant starts from the unchanged switches, so the second does not also cut the
        // body short.
        updateserver::Switches cut = switches;
        if (variant == 0)
            cut.shortBy = 10;
        else
            cut.noLength = true;
        server.SetSwitches(cut);
        BriskliftRun run(install, Argument(server));
        ASSERT_TRUE(run.WaitDialog());
        run.Press(IDC_UPGRADE_NEXT);
        // The information itself is cut too: the run fails at once.
        EXPECT_NE(run.AnswerBox("下载升级信息文件失败", IDOK).find("下载升级信息文件失败"), std::string::npos)
            << variant;
        ASSERT_TRUE(run.WaitFinished());
        EXPECT_EQ(run.ItemText(IDC_UPGRADE_DONE_TITLE), "升级失败!");
        EXPECT_TRUE(install.IsOld()) << variant;
        run.Press(IDCANCEL);
        ASSERT_TRUE(run.WaitEnded());
    }
}

// A list may name a file of up to 4 GB, and its server send for ever: the file is refused as soon as its
// length is known, before its body, the program's memory stays small, and the run ends with the other files
// fetched and nothing replaced. The update information announcing 4 GB (and sending for ever) is refused
// before its body too: the message comes while the server has sent no more than the link holds.
TEST_F(Brisklift, HugeAnnouncedLengthsAreRefusedBeforeTheirBodies)
{
    // 64 << 20 is 67108864 bytes, 64 MB: far more than the small files need and far less than the
    // announced 4 GB, so holding the body in memory would go over it.
    constexpr size_t kMostMemory = size_t{64} << 20;
    // 4 GB, and with the other files' sizes still a total the list may hold.
    constexpr uint64_t kAnnounced = 4000000000u;
    // The four sizes in the list will add up to 4000000000 + 70001 + 15 + 9 = 4000070025, still
    // below the 4294967296 at which a 32-bit total would wrap. The refusal is therefore not caused
    // by an overflowing sum.
    Installation install("huge");
    updateserver::Switches switches;
    switches.folder = install.served;
    switches.endlessPath = "files/zexw.dll";
    switches.endlessLength = kAnnounced;
    switches.pieceBytes = 65536;
    updateserver::CUpdateServer server(switches);
    ASSERT_TRUE(server.Start(0));
    std::string list = install.ListText(server.BaseAddress() + "files");
    // The name is searched together with its size line, because the name alone also ends the
    // description line. The size then becomes the same 4 GB that the server announces, so list and
    // server agree and a mismatch between them cannot be the reason for the refusal.
    const std::string listed = "zexw.dll\r\n" + std::to_string(kNewFiles.at("zexw.dll").size()) + "\r\n";
    ASSERT_NE(list.find(listed), std::string::npos);
    list.replace(list.find(listed), listed.size(), "zexw.dll\r\n" + std::to_string(kAnnounced) + "\r\n");
    install.Serve(list);
    {
        BriskliftRun run(install, Argument(server));
        ASSERT_TRUE(run.WaitDialog());
        run.Press(IDC_UPGRADE_NEXT);
        ASSERT_TRUE(run.WaitListPhase());
        run.Press(IDC_UPGRADE_NEXT);
        size_t peak = 0;
        const bool finished = PumpUntil(
            [&] {
                // The memory is sampled at each turn of the wait, as the peak could not be seen
                // any more once the run is over.
                peak = std::max(peak, run.CommittedBytes());
                return run.ItemVisible(IDC_UPGRADE_DONE_TITLE);
            },
            kWindowDeadlineMs);
        // Checked before the assertion on finishing, so a run that hangs in the download still
        // reports its memory.
        EXPECT_LT(peak, kMostMemory) << "Brisklift committed " << peak / 1024 / 1024 << " MB";
        ASSERT_TRUE(finished) << "still downloading the 4 GB file; " << server.BodyBytesSent() / 1024 / 1024
                              << " MB sent, Brisklift committed " << peak / 1024 / 1024 << " MB";
        run.Screenshot("huge_finished");
        EXPECT_EQ(run.ItemText(IDC_UPGRADE_DONE_TITLE), "更新未完成!");
        EXPECT_NE(run.ItemText(IDC_UPGRADE_DONE_TEXT).find("文件更新:2/3"), std::string::npos)
            << run.ItemText(IDC_UPGRADE_DONE_TEXT);
        EXPECT_TRUE(install.IsOld());
        run.Press(IDCANCEL);
        EXPECT_TRUE(run.WaitEnded());
    }

    switches.endlessPath = "up/zexw.txt";
    // Just under the largest 32-bit number, 4294967295, so the length still fits the type and has
    // to be refused for its size.
    switches.endlessLength = 4294967290u;
    server.SetSwitches(switches);
    // The server's count runs on from the first part of the test, so only the difference belongs
    // to this run.
    const uint64_t sentBefore = server.BodyBytesSent();
    BriskliftRun run(install, Argument(server));
    ASSERT_TRUE(run.WaitDialog());
    run.Press(IDC_UPGRADE_NEXT);
    size_t peak = 0;
    HWND box = nullptr;
    // AnswerBox is not used here: the memory has to be sampled while waiting, and the bytes sent
    // have to be read while the box is still open.
    PumpUntil(
        [&] {
            peak = std::max(peak, run.CommittedBytes());
            box = FindProcessWindow(run.ProcessId(), WindowIs::MessageBoxSaying("下载升级信息文件失败"));
            return box != nullptr;
        },
        kWindowDeadlineMs);
    const uint64_t sentBeforeTheBox = server.BodyBytesSent() - sentBefore;
    ASSERT_NE(box, nullptr) << "no refusal; " << server.BodyBytesSent() / 1024 / 1024 << " MB sent";
    EXPECT_NE(launcher::DialogMessage(box).find("文件过大"), std::string::npos) << launcher::DialogMessage(box);
    // The limit is 16 MB rather than zero, because the server goes on sending into the
    // connection's buffers until the program closes it.
    EXPECT_LT(sentBeforeTheBox, uint64_t{16} << 20)
        << "the information's body was read until the refusal: " << sentBeforeTheBox / 1024 / 1024 << " MB";
    EXPECT_LT(peak, kMostMemory);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(run.WaitFinished());
    EXPECT_EQ(run.ItemText(IDC_UPGRADE_DONE_TITLE), "升级失败!");
    EXPECT_TRUE(install.IsOld());
    run.Press(IDCANCEL);
    EXPECT_TRUE(run.WaitEnded());
    switches.endlessPath.clear();
    server.SetSwitches(switches);
}

// A server that redirects the update information to itself: the program asks a few times, then fails the
// run with the usual message instead of asking for ever.
TEST_F(Brisklift, ARedirectLoopEndsWithTheUsualFailure)
{
    Installation install("redirect_loop");
    updateserver::Switches switches;
    switches.folder = install.served;
    switches.redirects = -1;
    updateserver::CUpdateServer server(switches);
    ASSERT_TRUE(server.Start(0));
    install.Serve(install.ListText(server.BaseAddress() + "files"));
    BriskliftRun run(install, Argument(server));
    ASSERT_TRUE(run.WaitDialog());
    run.Press(IDC_UPGRADE_NEXT);
    const std::string message = run.AnswerBox("下载升级信息文件失败", IDOK);
    EXPECT_NE(message.find("下载升级信息文件失败"), std::string::npos) << message;
    ASSERT_TRUE(run.WaitFinished());
    EXPECT_EQ(run.ItemText(IDC_UPGRADE_DONE_TITLE), "升级失败!");
    // The first request counts too. The exact number of tries is left open; the test asks only
    // that they end soon.
    EXPECT_LE(server.Requests().size(), 10u);
    EXPECT_TRUE(install.IsOld());
    run.Press(IDCANCEL);
    ASSERT_TRUE(run.WaitEnded());
}

TEST_F(Brisklift, CancelAndUpToDate)
{
    Installation install("cancel");
    updateserver::Switches switches;
    switches.folder = install.served;
    updateserver::CUpdateServer server(switches);
    ASSERT_TRUE(server.Start(0));
    install.Serve(install.ListText(server.BaseAddress() + "files"));
    {
        // No goes on; Yes in the list phase ends without a restart and without touching a file.
        BriskliftRun run(install, Argument(server));
        ASSERT_TRUE(run.WaitDialog());
        run.Press(IDC_UPGRADE_NEXT);
        ASSERT_TRUE(run.WaitListPhase());
        // The list names four files, but same.dat is already current and gets no row.
        EXPECT_EQ(run.ListRows(), 3);
        run.Press(IDCANCEL);
        EXPECT_NE(run.AnswerBox("升级尚未完成,确认退出吗?", IDNO).find("升级尚未完成,确认退出吗?"), std::string::npos);
        // After No the same list page is still there, and the run can go on from it.
        EXPECT_TRUE(run.ItemVisible(IDC_UPGRADE_LIST));
        run.Press(IDCANCEL);
        run.AnswerBox("升级尚未完成,确认退出吗?", IDYES);
        ASSERT_TRUE(run.WaitEnded());
        EXPECT_TRUE(install.IsOld());
        EXPECT_TRUE(install.Restarted().empty());
    }
    {
        // Everything current: "已是最新版本,不需要更新." with the notes, and the client comes back.
        for (const auto& [file, text] : kNewFiles) WriteText(install.program + file, text);
        // The version in the argument is still 6.00 against 6.10 in the list. What makes the run
        // stop here is that each file's content already matches.
        BriskliftRun run(install, Argument(server));
        ASSERT_TRUE(run.WaitDialog());
        run.Press(IDC_UPGRADE_NEXT);
        EXPECT_NE(run.AnswerBox("已是最新版本,不需要更新.", IDOK).find("已是最新版本,不需要更新."), std::string::npos);
        ASSERT_TRUE(run.WaitFinished());
        EXPECT_NE(run.ItemText(IDC_UPGRADE_DONE_TEXT).find("第二行说明"), std::string::npos);
        run.Press(IDCANCEL);
        ASSERT_TRUE(run.WaitEnded());
        EXPECT_TRUE(PumpUntil([&] { return !install.Restarted().empty(); }, kWindowDeadlineMs));
    }
}

TEST_F(Brisklift, KilledDuringEachDownloadThenRunAgain)
{
    Installation install("killed");
    updateserver::Switches slow;
    slow.folder = install.served;
    updateserver::CUpdateServer server(slow);
    ASSERT_TRUE(server.Start(0));
    install.Serve(install.ListText(server.BaseAddress() + "files"));
    // Written with a forward slash because the text is searched in the requested addresses, while
    // the list itself has sub\b.dll.
    for (const char* file : {"new.dat", "sub/b.dll", "zexw.dll"}) {
        // The file's body is held back until the program is gone.
        slow.holdPath = file;
        server.SetSwitches(slow);
        BriskliftRun run(install, Argument(server));
        ASSERT_TRUE(run.WaitDialog()) << file;
        run.Press(IDC_UPGRADE_NEXT);
        ASSERT_TRUE(run.WaitListPhase()) << file;
        // The update information has been requested by now, so only requests from this index on
        // can belong to the downloads that Next starts.
        const size_t asked = server.Requests().size();
        run.Press(IDC_UPGRADE_NEXT);
        ASSERT_TRUE(PumpUntil(
            [&] {
                const std::vector<std::string> requests = server.Requests();
                for (size_t i = asked; i < requests.size(); ++i)
                    if (requests[i].find(file) != std::string::npos) return true;
                return false;
            },
            kWindowDeadlineMs))
            << file;
        ASSERT_TRUE(run.Kill()) << file;
        // The files fetched before the held one must not have been installed. The missing journal
        // shows besides that the replacing had not begun.
        EXPECT_TRUE(install.IsOld()) << file;
        EXPECT_FALSE(PathPresent(install.program + kJournalName)) << file;
    }
    // Run again, to its end: the new release.
    updateserver::Switches fast = slow;
    fast.holdPath.clear();
    server.SetSwitches(fast);
    // This run starts after three killed ones, with whatever they left in the work folder, and has
    // to reach the new release all the same.
    BriskliftRun again(install, Argument(server));
    EXPECT_EQ(RunToTheEnd(again), "更新文件成功!");
    EXPECT_TRUE(install.IsNew());
    again.Press(IDCANCEL);
    ASSERT_TRUE(again.WaitEnded());
}

// The quote host's file transfer held in the middle of a file, as the web's hold above: the 1721
// handler answers a request for the held path only once the hold is let go.
class HeldTransfer {
public:
    explicit HeldTransfer(quotehost::CQuoteHost& host) : m_state(std::make_shared<State>())
    {
        // The handler keeps its own share of the state, because it stays registered with the host
        // and may be called after this object has gone. It runs apart from the test's thread,
        // hence the lock on everything the two share.
        host.SetHandler(1721, [state = m_state](quotehost::CQuoteHost& h, const quotehost::Request& request,
                                                std::vector<uint8_t>* out) {
            uint32_t offset = 0, chunk = 0;
            std::string path;
            if (ParseFileRequestBody(request.body.data(), request.body.size(), &offset, &chunk, &path)) {
                // The path is noted before the waiting starts, so a test can see that a request
                // has arrived while it is still held. A request that cannot be parsed is neither
                // noted nor held.
                state->Add(path);
                while (state->Held(path)) ::Sleep(10);
            }
            // Once let go, the request gets the host's ordinary answer, so a hold delays a
            // transfer but does not change it.
            return quotehost::UpgradeFileAnswer(h, request, out);
        });
    }
    // Let go before the host stops: its stop waits for the connection that is held.
    ~HeldTransfer() { m_state->Stop(); }
    // Holds the requests whose path holds the text ("" none).
    void Hold(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        m_state->hold = text;
    }
    // Returns a copy made under the lock, since the handler may add a path at any moment.
    std::vector<std::string> Paths()
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        return m_state->paths;
    }

private:
    // The lock is taken inside each method and given back before the handler sleeps, so Hold and
    // Stop can get in between two looks.
    struct State {
        std::mutex lock;
        std::vector<std::string> paths;
        std::string hold;
        bool stopped = false;
        void Add(const std::string& path)
        {
            std::lock_guard<std::mutex> guard(lock);
            paths.push_back(path);
        }
        bool Held(const std::string& path)
        {
            std::lock_guard<std::mutex> guard(lock);
            // Once stopped is set nothing is held, whatever the text says. The test for an empty
            // text is needed because an empty string is found in every path.
            return !stopped && !hold.empty() && path.find(hold) != std::string::npos;
        }
        void Stop()
        {
            std::lock_guard<std::mutex> guard(lock);
            stopped = true;
        }
    };
    std::shared_ptr<State> m_state;
};

TEST_F(Brisklift, KilledDuringEachQuoteHostDownloadThenRunAgain)
{
    Installation install("host_killed");
    quotehost::CQuoteHost host;
    ASSERT_TRUE(host.Start(0));
    quotehost::Switches s = host.GetSwitches();
    s.fileFolder = install.served;
    host.SetSwitches(s);
    // Declared after the host, so it is destroyed first and lets a held request go before the host
    // stops, also when an assertion leaves the test early.
    HeldTransfer transfer(host);
    install.Serve(install.ListText("http://unused.invalid/files"));
    WriteText(install.program + "connect.cfg", "[Other]\r\nHoistFromHQHost=1\r\n[HQHOST]\r\nHostNum=1\r\n"
                                               "HostName01=模拟行情主站\r\nIPAddress01=127.0.0.1\r\nPort01=" +
                                                   std::to_string(host.Port()) + "\r\n");
    const std::string argument = "http://unused.invalid/up/zexw.zip&zexw&6.00";
    // By file name: the host path's separator inside the release is the list's own.
    for (const char* file : {"new.dat", "b.dll", "zexw.dll"}) {
        BriskliftRun run(install, argument);
        ASSERT_TRUE(run.WaitDialog()) << file;
        run.Press(IDC_UPGRADE_NEXT);
        ASSERT_TRUE(run.WaitListPhase()) << file;
        // Set only now, on the list page, so the transfer of the update information has already
        // gone through.
        transfer.Hold(file);
        const size_t asked = transfer.Paths().size();
        run.Press(IDC_UPGRADE_NEXT);
        ASSERT_TRUE(PumpUntil(
            [&] {
                const std::vector<std::string> paths = transfer.Paths();
                for (size_t i = asked; i < paths.size(); ++i)
                    if (paths[i].find(file) != std::string::npos) return true;
                return false;
            },
            kWindowDeadlineMs))
            << file;
        ASSERT_TRUE(run.Kill()) << file;
        // Let go only after the program is gone; earlier, it could still have received the file.
        // The handler that was waiting can then return.
        transfer.Hold("");
        EXPECT_TRUE(install.IsOld()) << file;
        EXPECT_FALSE(PathPresent(install.program + kJournalName)) << file;
    }
    BriskliftRun again(install, argument);
    EXPECT_EQ(RunToTheEnd(again), "更新文件成功!");
    EXPECT_TRUE(install.IsNew());
    again.Press(IDCANCEL);
    ASSERT_TRUE(again.WaitEnded());
}

// Cancel while the worker waits in a download that sends nothing: the worker is ended after its five
// seconds of grace, long before its own receive wait (30 s) would give up, and nothing is touched.
TEST_F(Brisklift, CancelEndsAWorkerThatStaysSilent)
{
    // Lies between the five seconds of grace and the 30 seconds of the worker's own wait. An end
    // within 25 seconds can therefore not come from that timeout.
    constexpr DWORD kBeforeTheWorkersOwnTimeoutMs = 25000;
    Installation install("silent");
    updateserver::Switches switches;
    switches.folder = install.served;
    // new.dat stands first in the list, and the wait further down takes the first new request
    // after Next as the held one.
    switches.holdPath = "new.dat";
    updateserver::CUpdateServer server(switches);
    ASSERT_TRUE(server.Start(0));
    install.Serve(install.ListText(server.BaseAddress() + "files"));
    BriskliftRun run(install, Argument(server));
    ASSERT_TRUE(run.WaitDialog());
    run.Press(IDC_UPGRADE_NEXT);
    ASSERT_TRUE(run.WaitListPhase());
    const size_t asked = server.Requests().size();
    run.Press(IDC_UPGRADE_NEXT);
    ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() > asked; }, kWindowDeadlineMs));
    run.Press(IDCANCEL);
    EXPECT_NE(run.AnswerBox("升级尚未完成,确认退出吗?", IDYES).find("升级尚未完成,确认退出吗?"), std::string::npos);
    EXPECT_TRUE(PumpUntil([&] { return run.Ended(); }, kBeforeTheWorkersOwnTimeoutMs));
    EXPECT_TRUE(install.IsOld());
    EXPECT_FALSE(PathPresent(install.program + kJournalName));
    EXPECT_TRUE(install.Restarted().empty());
    // Lets the held answer go before the server is destroyed.
    switches.holdPath.clear();
    server.SetSwitches(switches);
}

// A server that asks for a sign-in: WinInet's box asks, a wrong password asks again, the right one
// fetches everything; a sign-in cancelled fails the run with the server's refusal.
TEST_F(Brisklift, SignInAskedByTheServer)
{
    Installation install("signin");
    updateserver::Switches switches;
    switches.folder = install.served;
    switches.askAuth = true;
    switches.credentials = "zexw:geheim";
    updateserver::CUpdateServer server(switches);
    ASSERT_TRUE(server.Start(0));
    install.Serve(install.ListText(server.BaseAddress() + "files"));
    {
        BriskliftRun run(install, Argument(server));
        ASSERT_TRUE(run.WaitDialog());
        run.Press(IDC_UPGRADE_NEXT);
        HWND box = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (box = run.SignInBox()) != nullptr; }, kWindowDeadlineMs));
        run.Screenshot("signin");
        BriskliftRun::AnswerSignIn(box, "zexw", "falsch");
        // Asked again (the same box or a new one) for the wrong password; every later ask gets the right one.
        int asked = 1;
        ASSERT_TRUE(PumpUntil(
            [&] {
                if (run.ItemVisible(IDC_UPGRADE_LIST) && run.ItemEnabled(IDC_UPGRADE_NEXT)) return true;
                HWND again = run.SignInBox();
                if (again && IsWindowVisible(again)) {
                    BriskliftRun::AnswerSignIn(again, "zexw", "geheim");
                    ++asked;
                    // Waits for the answered box to close before the next look, so one box is not
                    // filled in and counted twice.
                    PumpUntil([&] { return !IsWindow(again) || !IsWindowVisible(again); }, kWindowDeadlineMs);
                }
                return false;
            },
            kWindowDeadlineMs));
        EXPECT_GE(asked, 2);
        run.Press(IDC_UPGRADE_NEXT);
        // The downloads may ask for the sign-in again, so this wait goes on answering boxes until
        // the finished page shows.
        ASSERT_TRUE(PumpUntil(
            [&] {
                HWND again = run.SignInBox();
                if (again && IsWindowVisible(again)) {
                    BriskliftRun::AnswerSignIn(again, "zexw", "geheim");
                    PumpUntil([&] { return !IsWindow(again) || !IsWindowVisible(again); }, kWindowDeadlineMs);
                }
                return run.ItemVisible(IDC_UPGRADE_DONE_TITLE);
            },
            kWindowDeadlineMs));
        EXPECT_EQ(run.ItemText(IDC_UPGRADE_DONE_TITLE), "更新文件成功!");
        EXPECT_TRUE(install.IsNew());
        // One refusal for the request without a sign-in and one for the wrong password are the
        // least the server must have given.
        EXPECT_GE(server.Challenges(), 2);
        run.Press(IDCANCEL);
        ASSERT_TRUE(run.WaitEnded());
    }
    {
        // Uses the same server, which still asks for a sign-in, but with an installation of its
        // own, since the first one is already upgraded.
        Installation refused("signin_cancelled");
        refused.Serve(refused.ListText(server.BaseAddress() + "files"));
        switches.folder = refused.served;
        server.SetSwitches(switches);
        BriskliftRun run(refused, Argument(server));
        ASSERT_TRUE(run.WaitDialog());
        run.Press(IDC_UPGRADE_NEXT);
        HWND box = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (box = run.SignInBox()) != nullptr; }, kWindowDeadlineMs));
        BriskliftRun::AnswerSignIn(box, "", "", false);
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kWindowDeadlineMs));
        const std::string message = run.AnswerBox("下载升级信息文件失败", IDOK);
        EXPECT_NE(message.find("下载升级信息文件失败"), std::string::npos) << message;
        ASSERT_TRUE(run.WaitFinished());
        EXPECT_EQ(run.ItemText(IDC_UPGRADE_DONE_TITLE), "升级失败!");
        // 401 is the HTTP status for a missing or refused sign-in, so the page names the cause and
        // not just a failed download.
        EXPECT_NE(run.ItemText(IDC_UPGRADE_DONE_TEXT).find("401"), std::string::npos)
            << run.ItemText(IDC_UPGRADE_DONE_TEXT);
        EXPECT_TRUE(refused.IsOld());
        run.Press(IDCANCEL);
        ASSERT_TRUE(run.WaitEnded());
    }
}

TEST_F(Brisklift, BadCommandLinesEndWithTheirMessage)
{
    Installation install("args");
    // The three cases are no argument at all, two parts with the version missing, and all three
    // parts with a package name that has no extension.
    const std::pair<const char*, const char*> cases[] = {{"", "启动参数错误!"},
                                                         {"http://h/zexw.zip&zexw", "启动参数错误!"},
                                                         {"http://h/zexw&zexw&6.00", "升级文件无扩展名!"}};
    for (const auto& [argument, message] : cases) {
        BriskliftRun run(install, argument);
        // These runs end with a message box and never show the upgrade dialog, so WaitDialog is
        // not called and the box is searched for directly.
        HWND box = run.WaitBox(message);
        ASSERT_NE(box, nullptr) << argument;
        EXPECT_NE(launcher::DialogMessage(box).find(message), std::string::npos) << argument;
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(run.WaitEnded());
    }
    EXPECT_TRUE(install.IsOld());
}

}  // namespace
