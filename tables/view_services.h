// What the quote grid view and the report view share of their services: the keyboard wizard's data and
// actions, an optional part of both (without it a typed character is not taken).
#pragma once

#include "base/optional_ref.h"

class IKeyWizardShell;
struct KeyWizardSources;

struct ViewKeyWizard {
    const KeyWizardSources& sources;
    IKeyWizardShell& shell;
};
