// Resource ids of the main frame's commands (res/frame_commands.rc, included by res/app_shell.rc).
#pragma once

// A page of a settings sheet whose own page lands with the option pages: its title and a line of text.
#define IDD_PENDING_PAGE 11990
#define IDC_PENDING_PAGE_TEXT 11991
