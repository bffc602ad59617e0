// 外观 (CColorPage), a page of the system settings sheet: the colour scheme chooser, the colour entries
// with the palette, saving and deleting schemes, the four display fonts, and a preview of the screens in
// the working colours. The frame reads its choice after the sheet's OK.
#pragma once

#include <windows.h>

#include <cstdint>

#include "framework/framework.h"
#include "options/option_pages_host.h"
#include "options/logic/scheme_editing.h"

class CColorPage : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CColorPage(OptionPagesContext& context);

    // Read by the frame after OK.
    int m_chosen = 0;
    SchemeColors m_colors{};
    bool m_changed = false;
    int m_entry = 0;

    BOOL OnInitDialog() override;

    void ChooseScheme(int n);  // as the chooser does
    void SelectEntry(int entry);
    void SetColor(uint32_t color);  // a palette click or 其它颜色
    void ClickPalette(int cell);
    bool SaveAs();              // "另存为..."
    bool DeleteChosen();        // "删除方案"
    void ChooseFont(int slot);  // 0 报表字 ... 3 信息字 (font key 1-4)
    void RestoreFonts();
    // The palette cell's rectangle in page coordinates.
    RECT PaletteCell(int cell) const;

protected:
    void OnSchemeChange();
    void OnEntryChange();
    void OnOtherColor();
    void OnSaveAs() { SaveAs(); }
    void OnDelete() { DeleteChosen(); }
    void OnFont(UINT id);
    void OnRestoreFonts() { RestoreFonts(); }
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void FillSchemes();
    void ApplyButtonRules();
    void PaintPalette(HDC dc);
    void PaintPreview(HDC dc);

    OptionPagesContext& m_context;
    RECT m_preview{};
    RECT m_palette{};
    int m_clickedCell = -1;
};
