// The big-font menu view as the templates open it (view name "BigMenu").
#pragma once

#include "info/big_menu_view.h"

class CShellBigMenuView : public info::CBigMenuView {
    FW_DECLARE_DYNCREATE(CShellBigMenuView)
public:
    CShellBigMenuView();
};
