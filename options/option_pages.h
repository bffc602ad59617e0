// The pages of the system settings sheet (系统设置): 外观 (CColorPage), 设置1 to 设置4 (COtherPage,
// COther2Page, COther3Page, COther4Page) and 外挂 (CExternPage) with its two edit dialogs (CTradeProgramDlg,
// CLinkEditDlg), each in a header of its own. COtherPage and COther4Page hold their values in public members
// taken at construction: the frame stores them back after the sheet's OK. COther2Page, COther3Page and
// CExternPage store theirs in their own OnOK. The keys a page writes at once go through the host.
#pragma once

#include "options/color_page.h"
#include "options/extern_page.h"
#include "options/link_edit_dlg.h"
#include "options/other2_page.h"
#include "options/other3_page.h"
#include "options/other4_page.h"
#include "options/other_page.h"
#include "options/trade_program_dlg.h"
