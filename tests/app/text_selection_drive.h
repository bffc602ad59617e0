// The selection's items of a text view's right-button menu (the company information's and the news text's):
// 全选, 复制 and 加入系统备忘录 with the text selected, each driven by its message (given where the view's menu
// gives its choice) and by the menu of a right click in the text (tests/app/command_drive_more.h), each way
// from a state of its own, and checked in what follows from outside: the rich edit's selection, the
// clipboard's text, the memo file of the home's user folder.
#pragma once

#include <string>
#include <vector>

#include "tests/app/client_text.h"
#include "tests/app/command_drive_more.h"

namespace drive {

constexpr UINT kSelectAll = 32959, kCopy = 32960, kMemo = 32961;
// The block the memo file takes before each text added to it.
inline std::string MemoSeparator() { return std::string(71, '*') + "\r\n\r\n\r\n"; }

class SelectionDrive {
public:
    SelectionDrive(CommandDrive& drive, PopupDrive& popup, StateDrive& more) : d(drive), p(popup), m(more) {}

    // The commands the rows drive (32961 also as a grey row of its table, with nothing selected).
    static std::vector<UINT> Commands() { return {kSelectAll, kCopy, kMemo}; }

    // The whole text is selected: the selection's text is the text's.
    StateCheck AllSelected()
    {
        return [this](std::string* found) {
            CHARRANGE range = {};
            std::string selected;
            if (!ReadSelection(d.client.Id(), Edit(), &range, &selected)) {
                *found = "the text's selection could not be read";
                return false;
            }
            *found = "characters " + std::to_string(range.cpMin) + "-" + std::to_string(range.cpMax) +
                     " are selected: \"" + selected.substr(0, 80) + "\"";
            return range.cpMin == 0 && !selected.empty() && Words(selected) == Text();
        };
    }

    // Drives the rows at the place in the text, each by the message and by the menu.
    void DriveRows(const PopupPlace& place)
    {
        // The view's frame is shown as it is activated: a view the drive has just made its home can be active
        // a moment before its rich edit shows.
        ASSERT_TRUE(PumpUntil([&] { return Edit() != nullptr; }, kWindowWaitMs))
            << "the view has no rich edit shown; " << ProcessWindowsReport(d.client.Id(), "no-rich-edit");
        // The view fills its text once it came (from the home's files or a host).
        ASSERT_TRUE(PumpUntil([&] { return !Text().empty(); }, kWindowWaitMs))
            << "the view shows no text; its rich edit is " << ClassNameOf(Edit()) << "; "
            << ProcessWindowsReport(d.client.Id(), "no-text");
        const std::vector<PopupWay> ways = {PopupWay::Message, PopupWay::Click};

        // 全选 from nothing selected (a click in the text leaves the caret at its start).
        for (PopupWay way : ways) {
            DWORD_PTR done = 0;
            SendMessageTimeoutA(Edit(), EM_SETSEL, 0, 0, SMTO_NORMAL, 10000, &done);
            CHARRANGE range = {};
            std::string selected = "?";
            EXPECT_TRUE(ReadSelection(d.client.Id(), Edit(), &range, &selected) && selected.empty())
                << "the selection stayed: " << range.cpMin << "-" << range.cpMax;
            m.DriveRow({Row{"全选", kSelectAll, Follows::View}, AllSelected(), nullptr, place.toFrame}, place, way);
        }

        // 复制 with the whole text selected (全选 first) puts it on the clipboard, emptied before.
        Row copy{"复制", kCopy, Follows::View};
        copy.before = kSelectAll;
        // The clipboard is read once the view took the command: a read holds the clipboard open a moment, and a
        // copy that came then found it held and copied nothing.
        bool taken = false;
        const StateCheck copied = [this, &taken](std::string* found) {
            if (!taken && !(taken = d.FramePostsTaken())) {
                *found = "the client's thread did not take the command";
                return false;
            }
            std::string clip;
            if (!ClipboardText(&clip)) {
                *found = "the clipboard is held open";
                return false;
            }
            *found = "the clipboard holds \"" + clip.substr(0, 80) + "\"";
            return !clip.empty() && Words(clip) == Text();
        };
        for (PopupWay way : ways) {
            EXPECT_TRUE(PumpUntil([] { return EmptyTheClipboard(); }, kWindowWaitMs)) << "the clipboard stays open";
            taken = false;
            m.DriveRow({copy, copied, nullptr, place.toFrame, AllSelected()}, place, way);
        }

        // 加入系统备忘录 with the whole text selected adds the separator and the text to the memo file.
        Row memo{"加入系统备忘录", kMemo, Follows::View};
        memo.before = kSelectAll;
        const std::string memoFile = fixture::UserFolderOf(d.Home()) + "Zazuvodi.Txt";
        std::string memoBefore;
        const StateCheck added = [&](std::string* found) {
            const std::string now = FileBytes(memoFile);
            *found = memoFile + " holds " + std::to_string(now.size()) + " bytes, " +
                     std::to_string(memoBefore.size()) + " before";
            if (now.size() <= memoBefore.size() || now.compare(0, memoBefore.size(), memoBefore) != 0) return false;
            const std::string tail = now.substr(memoBefore.size());
            *found += ", added \"" + tail.substr(0, 120) + "\"";
            return tail.rfind(MemoSeparator(), 0) == 0 && Words(tail.substr(MemoSeparator().size())) == Text();
        };
        for (PopupWay way : ways) {
            memoBefore = FileBytes(memoFile);
            m.DriveRow({memo, added, nullptr, place.toFrame, AllSelected()}, place, way);
        }
    }

private:
    HWND Edit() const { return RichEditIn(p.Pane()); }
    // The view's text as it is now, without its line ends: a text that comes in parts grows after it first
    // shows, so each check compares with the text of its own moment.
    std::string Text() const { return Words(RichText(d.client.Id(), Edit())); }

    CommandDrive& d;
    PopupDrive& p;
    StateDrive& m;
};

}  // namespace drive
