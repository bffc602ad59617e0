// The advanced-quote view ("DudEr") and the fundamental-analysis view ("Jbfx") as the templates open them.
#pragma once

#include "info/quote_module_views.h"

class CShellDudErView : public info::CDudErView {
    FW_DECLARE_DYNCREATE(CShellDudErView)
public:
    CShellDudErView();
};

class CShellJbfxView : public info::CJbfxView {
    FW_DECLARE_DYNCREATE(CShellJbfxView)
public:
    CShellJbfxView();
};
