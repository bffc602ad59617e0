// CDescFormDlg: the formula-parameter panel every formula window embeds. It lays out the formula's
// parameter text as prose (analysis/logic/param_layout.h) with an edit box and an up-down control at the place of
// each parameter, and writes every change straight into the engine's record for its period slot.
//
// Messages (the contract):
//   UM_PARAMSCHANGED (WM_USER+115), sent by the panel or a parameter dialog to its owner: a parameter value
//     of the shown formula changed in the engine's record; wParam and lParam 0.
//   UM_PARAMSRESTORE (WM_USER+116), sent by a host to the panel: copy the saved values back over the current
//     ones (the record is not touched); wParam and lParam 0.
//
// Host call order: construct; Create over a rectangle of the host (id 0x5800); SetPosition; HideParams;
// SetIndicator; then HideParams + SetIndicator pairs as the user picks other formulas; ApplyParams on the
// host's OK; destruction with the host.
#pragma once

#include <windows.h>

#include "analysis/logic/param_layout.h"
#include "framework/framework.h"
#include "libs/ZCalc/calc_interface.h"

constexpr UINT UM_PARAMSCHANGED = WM_USER + 115;
constexpr UINT UM_PARAMSRESTORE = WM_USER + 116;
constexpr int kDescFormId = 0x5800;

class CDescFormDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CDescFormDlg();
    ~CDescFormDlg() override;

    // The engine whose records are shown; null: the client's (GetCalcInterface()).
    void SetEngine(CalcInterface* calc) { m_calc = calc; }
    // Makes the panel a visible child of the host over the rectangle (host client coordinates), id 0x5800.
    bool Create(CWnd* host, const RECT& area);
    // Create inside the host's frame control `frameId` (two pixels in, below the caption of a group box),
    // drawing over the whole panel, with the window told of changes; the parameters hidden until SetIndicator.
    bool CreateInFrame(CWnd* host, int frameId, CWnd* owner);
    // The drawing rectangle (panel client coordinates) and the window told of changes (null: nobody).
    void SetPosition(int left, int top, int right, int bottom, CWnd* owner);
    void HideParams();
    // Shows formula `number` of the kind with its values for the period slot; with special set (a
    // special-line formula or a tree category) no record is shown.
    void SetIndicator(int kind, int number, int periodSlot, bool special);
    // Takes each shown edit into the record, clamped into the parameter's range, and shows it again; tells
    // the owner; copies the six current values to `out` when given. Nothing without a record.
    void ApplyParams(float* out = nullptr);

    const tag_INDEXINFO* Record() const { return m_record; }
    int PeriodSlot() const { return m_slot; }
    const ParamLayout& Layout() const { return m_layout; }
    float CurrentValue(int p) const { return p >= 0 && p < kParamPlaces ? m_current[p] : 0; }
    // Shown boxes: the parameters with a place, at most six.
    int ShownParams() const;
    // The cell of an edit and its up-down, in pixels.
    int CellWidth() const { return m_cellWidth; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnPaint();
    void OnVScroll(UINT code, UINT pos, CWnd* bar);
    int OnMouseActivate(CWnd* top, UINT hit, UINT message);
    LRESULT OnRestore(WPARAM, LPARAM);

    CalcInterface* Engine() const;
    // Measures the font and lays the text out over the drawing rectangle.
    void Relayout();
    void OnSpin(int p, const NMUPDOWN* change);
    void Notify();

    CalcInterface* m_calc = nullptr;
    tag_INDEXINFO* m_record = nullptr;
    CWnd* m_owner = nullptr;
    int m_slot = 5;
    int m_cellWidth = -1;
    int m_charWidth = 6;
    int m_charHeight = 13;
    ParamLayout m_layout;
    float m_current[kParamPlaces] = {};
    float m_saved[kParamPlaces] = {};
    RECT m_rect = {0, 0, 0, 0};
    RECT m_initialRect = {0, 0, 0, 0};
    HFONT m_font = nullptr;
    CSpinButtonCtrl m_spins[kParamPlaces];
};
