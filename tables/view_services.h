// What the quote grid view and the report view share of their services: the keyboard wizard's data and
// actions, an optional part of both (without it a typed character is not taken), and the export dialog.
#pragma once

#include <string>

#include "base/optional_ref.h"

class CWnd;

class IKeyWizardShell;
struct KeyWizardSources;

struct ViewKeyWizard {
    const KeyWizardSources& sources;
    IKeyWizardShell& shell;
};

// What the export dialog answered: the format (0 formatted text, 1 spreadsheet, 2 picture), the scope
// (0 the shown rows, 1 all the rows) and the file.
struct ReportExportChoice {
    int format = 0;
    int scope = 1;
    std::string path;
};

// Export kinds of the tables (the report view's ExportPage, the quote grid's ExportGrid): the painted
// texts, the same for a spreadsheet (codes as formulas), a picture; and the kind of a dialog's format.
constexpr int kExportText = 0;
constexpr int kExportSheet = 2;
constexpr int kExportPicture = 3;
constexpr int ExportKindOf(const ReportExportChoice& choice)
{
    return choice.format == 1 ? kExportSheet : choice.format == 2 ? kExportPicture : kExportText;
}

// The export dialog ("数据导出", options/) that the views' command 33233 opens.
class IExportAsker {
public:
    // The dialog proposing a file named after baseName, its scope choice shown; false when cancelled.
    virtual bool AskExport(CWnd* owner, const std::string& baseName, ReportExportChoice* choice) = 0;

protected:
    ~IExportAsker() = default;
};
