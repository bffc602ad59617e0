// The information views as the application runs them: each view of info/ built with a host that joins it
// to the open-view list and reaches the main frame.
#pragma once

#include "info/cjzx_view.h"

class CShellCjzxView : public info::CCjzxView {
    FW_DECLARE_DYNCREATE(CShellCjzxView)
public:
    CShellCjzxView();
};
