/*
 * Sends the client's boxes to the attached shell under one program title kept in a fixed buffer.
 * Both TellUser forms and ConfirmAutoPageTurn go through ShowMessageBox, so SetProgramTitle
 * changes the caption of later boxes.
 */
#include "core/message_box.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "core/shell_host.h"

namespace {

char g_programTitle[80] = "证券分析交易系统";

}  // namespace

void SetProgramTitle(const char* title)
{
    if (!title) title = "";
    // strncpy adds no terminator when the title fills the space, so the last byte is set
    // separately; a longer title is cut to 79 bytes.
    strncpy(g_programTitle, title, sizeof(g_programTitle) - 1);
    g_programTitle[sizeof(g_programTitle) - 1] = 0;
}

const char* GetProgramTitle() { return g_programTitle; }

int ShowMessageBox(HWND owner, const char* text, unsigned flags)
{
    if (!text) text = "";
    // The box reads from a private zeroed copy, so a caller's static buffer may change meanwhile.
    size_t length = strlen(text);
    std::vector<char> copy(length * 2 + 2, 0);
    memcpy(copy.data(), text, length);
    return Shell().ShowMessage(owner, copy.data(), g_programTitle, flags);
}

int TellUser(HWND owner, const UserMessage& message)
{
    return message.Empty() ? 0 : ShowMessageBox(owner, message.text.c_str(), message.flags);
}

void TellUser(HWND owner, const std::vector<UserMessage>& messages)
{
    for (const UserMessage& message : messages) TellUser(owner, message);
}

bool ConfirmAutoPageTurn(HWND owner)
{
    return ShowMessageBox(owner, "你确认自动换页吗?", MBX_OKCANCEL | MBX_EXCLAMATION) == IDOK;
}
