// The export, text tool and custom condition dialogs under the virtual display: the export names as the
// format and folders change, the text size kept within its range, the condition entry filled in both
// modes; a picture of each dialog.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "framework/app.h"
#include "options/tool_dialogs.h"
#include "res/tool_dialogs_res.h"
#include "tests/app/window_capture.h"
#include "tests/ui/modal_script.h"

namespace {

class ToolDialogsApp : public CWinApp {
public:
    ToolDialogsApp() : CWinApp("工具对话框测试") {}
};
// Constructed during static initialisation, so the application object exists before any test opens
// a dialog.
ToolDialogsApp theApp;

// The buffer starts empty, so a missing control reads as "", and text beyond 511 bytes is cut.
std::string ToolText(HWND dialog, int id)
{
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The command goes straight to the dialog and not through the button, so it arrives even if the
// button is hidden or disabled. SendMessage returns only after the handler has run, so the next
// line can check the effect.
void ToolPress(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// Reads the control's own style bit; IsWindowVisible would also need every parent to be visible. A
// missing control gives style 0 and counts as hidden, so a false result alone does not prove that
// the control exists.
bool ToolShown(HWND dialog, int id) { return (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }

// Runs the dialog modally with the script acting on it once shown; the dialog's result.
INT_PTR RunToolDialog(CDialog& dialog, int controlId, const ModalScript::Script& script)
{
    // The driver must exist before DoModal, which blocks until the dialog closes.
    ModalScript driver(ModalScript::DialogWithControl(controlId), script);
    const INT_PTR result = dialog.DoModal();
    // Without this check, a script that never started would skip all its expectations unnoticed.
    EXPECT_TRUE(driver.Ran());
    return result;
}

class ToolDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        // These statics outlive each dialog, so a folder or format left by an earlier export would
        // change the first name a test sees.
        CExportDlg::s_lastFolder.clear();
        CExportDlg::s_lastFormat = kExportAsText;
    }
};

}  // namespace

TEST_F(ToolDialogs, ExportNamesFollowFormatAndFolder)
{
    CExportDlg dialog;
    dialog.baseName = "600000";
    const INT_PTR result = RunToolDialog(dialog, IDC_EXPORT_TABS, [&](HWND h) {
        EXPECT_EQ(ToolText(h, IDC_EXPORT_NAME), "600000.TXT");
        HWND tabs = GetDlgItem(h, IDC_EXPORT_TABS);
        EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
        EXPECT_FALSE(ToolShown(h, IDC_EXPORT_SCREEN));
        EXPECT_TRUE(ToolShown(h, IDC_EXPORT_DESCRIPTION));
        // A typed name is replaced when the format changes.
        SetDlgItemTextA(h, IDC_EXPORT_NAME, "typed.txt");
        // Called on the dialog object from inside its modal loop; the tab selection checked below
        // shows that the tab strip follows.
        dialog.SelectFormat(kExportAsSheet);
        EXPECT_EQ(ToolText(h, IDC_EXPORT_NAME), "600000.XLS");
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
        CaptureWindow(h, "tool_dialogs_export");
        dialog.SelectFormat(kExportAsPicture);
        EXPECT_FALSE(ToolShown(h, IDC_EXPORT_DESCRIPTION));
        dialog.SelectFormat(kExportAsSheet);
        // Typed after the last format change, which would otherwise overwrite it. The outer spaces
        // are dropped from fileName, and the remembered folder runs up to and including the last
        // backslash.
        SetDlgItemTextA(h, IDC_EXPORT_NAME, "  C:\\exports\\day.xls  ");
        ToolPress(h, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.fileName, "C:\\exports\\day.xls");
    EXPECT_EQ(dialog.format, kExportAsSheet);
    EXPECT_EQ(CExportDlg::s_lastFolder, "C:\\exports\\");
    EXPECT_EQ(CExportDlg::s_lastFormat, kExportAsSheet);

    // The next export starts in that folder with that format; a bare name keeps the folder; an empty name
    // stays in the dialog.
    CExportDlg next;
    // With this set the scope buttons appear, which the first dialog kept hidden. No baseName is
    // given, so the name is the folder, the default "T1" and the format's ending.
    next.offerAllData = true;
    const INT_PTR second = RunToolDialog(next, IDC_EXPORT_TABS, [&](HWND h) {
        EXPECT_EQ(ToolText(h, IDC_EXPORT_NAME), "C:\\exports\\T1.XLS");
        EXPECT_TRUE(ToolShown(h, IDC_EXPORT_SCREEN));
        EXPECT_TRUE(ToolShown(h, IDC_EXPORT_ALL_NOTE));
        EXPECT_EQ(IsDlgButtonChecked(h, IDC_EXPORT_SCREEN), BST_CHECKED);
        SetDlgItemTextA(h, IDC_EXPORT_NAME, "   ");
        ToolPress(h, IDOK);
        // The press has been fully handled by now, so a visible window means that OK was refused
        // for a name of spaces only.
        EXPECT_TRUE(IsWindowVisible(h));
        CheckRadioButton(h, IDC_EXPORT_SCREEN, IDC_EXPORT_ALL, IDC_EXPORT_ALL);
        SetDlgItemTextA(h, IDC_EXPORT_NAME, "bare.xls");
        ToolPress(h, IDOK);
    });
    EXPECT_EQ(second, IDOK);
    EXPECT_EQ(next.fileName, "bare.xls");
    // Scope 1 stands for the "all" button ticked in the script.
    EXPECT_EQ(next.scope, 1);
    EXPECT_EQ(CExportDlg::s_lastFolder, "C:\\exports\\");
}

TEST_F(ToolDialogs, TextToolKeepsTheSizeWithinItsRange)
{
    const struct {
        const char* typed;
        // The size expected after OK: 0 is raised to 1, 99 is lowered to 50, and 12 lies inside
        // the range and stays.
        int kept;
    } sizes[] = {{"0", 1}, {"99", 50}, {"12", 12}};
    CTextToolDlg::s_lastSize = 8;
    CTextToolDlg::s_lastColor = RGB(255, 255, 255);
    for (const auto& c : sizes) {
        CTextToolDlg dialog;
        const INT_PTR result = RunToolDialog(dialog, IDC_TEXT_TOOL_SPIN, [&](HWND h) {
            EXPECT_EQ(WindowTextOf(h), "添加文字");
            // Only the first pass opens with the 8 set above; each OK stores a new s_lastSize, so
            // the later passes start from another size.
            if (std::string(c.typed) == "0") {
                EXPECT_EQ(ToolText(h, IDC_TEXT_TOOL_SIZE), "8");
                CaptureWindow(h, "tool_dialogs_text");
            }
            SetDlgItemTextA(h, IDC_TEXT_TOOL_TEXT, "  突破  ");
            SetDlgItemTextA(h, IDC_TEXT_TOOL_SIZE, c.typed);
            ToolPress(h, IDOK);
        });
        EXPECT_EQ(result, IDOK) << c.typed;
        EXPECT_EQ(dialog.text, "突破");
        EXPECT_EQ(CTextToolDlg::s_lastSize, c.kept) << c.typed;
        EXPECT_EQ(dialog.color, RGB(255, 255, 255));
    }
}

TEST_F(ToolDialogs, CustomConditionAddAndModify)
{
    // The third member selects the entry box: 0 here shows the real-number box, while 1 in the
    // last block shows the whole-number box.
    const CustomFigure rate{"换手率", 12, 0, "%"};
    // Shared by the first two blocks: the modify dialog must open with what the add dialog stored,
    // so their order matters.
    CustomCondEntry entry = {};
    {
        CCustomCondDlg dialog(rate, &entry);
        const INT_PTR result = RunToolDialog(dialog, IDC_CUSTOM_COND_COMPARE, [&](HWND h) {
            EXPECT_EQ(WindowTextOf(h), "添加定制条件");
            EXPECT_EQ(ToolText(h, IDOK), "加入条件");
            EXPECT_EQ(ToolText(h, IDC_CUSTOM_COND_NAME), "换手率");
            EXPECT_EQ(ToolText(h, IDC_CUSTOM_COND_UNIT), "%");
            EXPECT_TRUE(ToolShown(h, IDC_CUSTOM_COND_REAL));
            EXPECT_FALSE(ToolShown(h, IDC_CUSTOM_COND_WHOLE));
            EXPECT_EQ(SendDlgItemMessageA(h, IDC_CUSTOM_COND_COMPARE, CB_GETCOUNT, 0, 0), 3);
            EXPECT_EQ(SendDlgItemMessageA(h, IDC_CUSTOM_COND_COMPARE, CB_GETCURSEL, 0, 0), 0);
            SetDlgItemTextA(h, IDC_CUSTOM_COND_REAL, "1.5");
            CaptureWindow(h, "tool_dialogs_custom_cond");
            ToolPress(h, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        // EXPECT_EQ takes its arguments by reference, so the braces pass a copy instead of the
        // packed-in field itself.
        EXPECT_EQ(uint16_t{entry.figureId}, 12);
        EXPECT_EQ(int32_t{entry.comparison}, 0);
        // 1.5 has an exact binary form, so comparing floats for equality is reliable here.
        EXPECT_EQ(CustomCondReal(entry), 1.5f);
        // The description joins name, comparison sign, value with two decimals and unit, so a
        // typed 1.5 becomes "1.50%".
        EXPECT_STREQ(entry.description, "换手率 > 1.50%");
    }
    {
        CCustomCondDlg dialog(rate, &entry);
        dialog.addMode = false;
        RunToolDialog(dialog, IDC_CUSTOM_COND_COMPARE, [&](HWND h) {
            EXPECT_EQ(WindowTextOf(h), "修改定制条件");
            EXPECT_EQ(ToolText(h, IDOK), "确定修改");
            EXPECT_EQ(ToolText(h, IDC_CUSTOM_COND_REAL), "1.5");
            // CB_SETCURSEL sends no selection-change notice to the dialog, so the new choice has
            // to be picked up when OK is handled. Index 0 gives ">", 1 gives "=" and 2 gives "<".
            SendDlgItemMessageA(h, IDC_CUSTOM_COND_COMPARE, CB_SETCURSEL, 2, 0);
            ToolPress(h, IDOK);
        });
        EXPECT_EQ(int32_t{entry.comparison}, 2);
        EXPECT_STREQ(entry.description, "换手率 < 1.50%");
    }
    {
        const CustomFigure days{"连涨天数", 30, 1, "天"};
        CustomCondEntry whole = {};
        whole.comparison = 1;
        // A whole-number figure keeps its value as a plain integer, whereas the real one above is
        // read through CustomCondReal.
        whole.value = 4;
        CCustomCondDlg dialog(days, &whole);
        dialog.addMode = false;
        RunToolDialog(dialog, IDC_CUSTOM_COND_COMPARE, [&](HWND h) {
            EXPECT_FALSE(ToolShown(h, IDC_CUSTOM_COND_REAL));
            EXPECT_TRUE(ToolShown(h, IDC_CUSTOM_COND_WHOLE));
            EXPECT_EQ(ToolText(h, IDC_CUSTOM_COND_WHOLE), "4");
            EXPECT_EQ(SendDlgItemMessageA(h, IDC_CUSTOM_COND_COMPARE, CB_GETCURSEL, 0, 0), 1);
            SetDlgItemTextA(h, IDC_CUSTOM_COND_WHOLE, "7");
            ToolPress(h, IDOK);
        });
        const uint32_t value = whole.value;
        EXPECT_EQ(value, 7u);
        // Whole values are written without decimals: 7 gives "7天", with the sign for comparison 1
        // left as it was.
        EXPECT_STREQ(whole.description, "连涨天数 = 7天");
    }
}
