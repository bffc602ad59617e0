// The engine's dialogs: the formula manager and the editor of one formula.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "libs/ZCalc/calc_dialogs_res.h"
#include "libs/ZCalc/calc_engine.h"

namespace {

// Runs three modal dialogs over the engine's formulas: a tree to pick, add and delete, an editor
// for one formula, and a prompt that guards formulas with a password. Each dialog gets a state
// struct from its caller's stack through WM_INITDIALOG and keeps the address in DWLP_USER, which
// stays valid because the call returns only after the dialog has closed. The editor compiles the
// fields, stores them in engine->formulas and hands back the index and a changed flag; the manager
// then rebuilds its tree, whose items carry kind and index in lParam.
const char* const kKindNames[CALC_KIND_COUNT] = {"技术指标公式", "条件选股公式", "交易系统公式", "五彩K线公式"};

// The address of a function in this code finds the module that contains it, so the templates are
// loaded from there even when that is not the program's exe. The reference count is left alone, so
// nothing has to be released.
HINSTANCE ModuleInstance()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ModuleInstance), &module);
    return module;
}

std::string WindowText(HWND dlg, int id)
{
    HWND w = GetDlgItem(dlg, id);
    int len = GetWindowTextLengthA(w);
    // One byte more than the text for the terminator; the reported length can exceed the real one,
    // so the string is cut at the first zero afterwards.
    std::string s(static_cast<size_t>(len) + 1, '\0');
    GetWindowTextA(w, &s[0], len + 1);
    s.resize(std::strlen(s.c_str()));
    return s;
}

std::string Trimmed(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

// %g writes up to six significant digits without trailing zeros: 14 gives 14 and 0.5 gives 0.5,
// which strtof in DefFromFields reads back.
std::string FloatText(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// --- Password prompt ---

// A formula that carries a password is shown or changed only after that password was typed: the
// typed text must equal it byte for byte (case counts); a wrong one is selected for retyping, with
// no message and no count of attempts.
struct PasswordState {
    const std::string* expected;
    const std::string* formulaName;
};

INT_PTR CALLBACK PasswordProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const PasswordState* st = reinterpret_cast<const PasswordState*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dlg, DWLP_USER, lParam);
        st = reinterpret_cast<const PasswordState*>(lParam);
        SetDlgItemTextA(dlg, IDC_PWD_LABEL, st->formulaName->c_str());
        SendDlgItemMessageA(dlg, IDC_PWD_EDIT, EM_LIMITTEXT, 23, 0);
        SetFocus(GetDlgItem(dlg, IDC_PWD_EDIT));
        // FALSE keeps the focus just set; TRUE would let the dialog manager move it to the default
        // control.
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            std::string typed = WindowText(dlg, IDC_PWD_EDIT);
            const bool match = typed == *st->expected;
            if (!typed.empty()) SecureZeroMemory(&typed[0], typed.size());
            if (match) {
                EndDialog(dlg, IDOK);
                return TRUE;
            }
            HWND edit = GetDlgItem(dlg, IDC_PWD_EDIT);
            SetFocus(edit);
            SendMessageA(edit, EM_SETSEL, 0, -1);
            SendMessageA(edit, EM_SCROLLCARET, 0, 0);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        }
        break;
    }
    return FALSE;
}

// True when the formula has no password or the user typed it.
bool PasswordGiven(HWND owner, const zcalc::FormulaDef* def)
{
    if (!def || def->password.empty()) return true;
    PasswordState st{&def->password, &def->name};
    // Cancel and a dialog that could not open both give something other than IDOK, so either one
    // refuses.
    return DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_FORMULA_PASSWORD), owner, PasswordProc,
                           reinterpret_cast<LPARAM>(&st)) == IDOK;
}

// --- Editor ---

struct EditorState {
    CalcEngine* engine;
    int kind;
    int index;  // -1: a new formula
    int period;
    // Set together with index after a successful Store, so the caller learns the formula's place
    // and that a save happened.
    bool changed;
};

// Puts the caret on the place of a compile error and names it below the source.
void ShowCompileError(HWND dlg, const zcalc::CompileError& e)
{
    HWND src = GetDlgItem(dlg, IDC_SOURCE);
    LRESULT lineStart = SendMessageA(src, EM_LINEINDEX, static_cast<WPARAM>(e.line - 1), 0);
    if (lineStart < 0) lineStart = 0;
    LPARAM at = lineStart + e.column - 1;
    SendMessageA(src, EM_SETSEL, static_cast<WPARAM>(at), at + 1);
    SendMessageA(src, EM_SCROLLCARET, 0, 0);
    char text[300];
    std::snprintf(text, sizeof text, "第%d行第%d列: %s", e.line, e.column, e.message.c_str());
    SetDlgItemTextA(dlg, IDC_ERROR, text);
}

zcalc::FormulaDef DefFromFields(HWND dlg, const EditorState& st)
{
    zcalc::FormulaDef def;
    const zcalc::FormulaDef* old = st.engine->formulas.Def(st.kind, st.index);
    // Starting from the stored definition keeps what the dialog has no field for, such as the
    // category.
    if (old) def = *old;
    def.kind = st.kind;
    def.name = Trimmed(WindowText(dlg, IDC_NAME));
    def.description = Trimmed(WindowText(dlg, IDC_DESC));
    // Not trimmed, since PasswordProc compares byte for byte and spaces count.
    def.password = WindowText(dlg, IDC_PASSWORD);
    def.source = WindowText(dlg, IDC_SOURCE);
    def.usage = WindowText(dlg, IDC_USAGE);
    if (st.kind == CALC_INDICATOR) {
        if (IsDlgButtonChecked(dlg, IDC_MAINCHART) == BST_CHECKED)
            def.displayFlags |= 1u;
        else
            def.displayFlags &= ~1u;
    }
    if (!old) {
        const zcalc::CategoryNode* nodes = nullptr;
        int count = zcalc::TreeNodes(st.kind, &nodes);
        // A new formula goes into the last category of its kind, or 0 when the kind has none.
        def.category = count > 0 ? nodes[count - 1].id : 0;
    }
    const tag_INDEXINFO* rec = st.engine->formulas.Record(st.kind, st.index);
    std::vector<zcalc::FormulaParamDef> params;
    for (int p = 0; p < CALC_MAX_PARAMS; ++p) {
        std::string name = Trimmed(WindowText(dlg, IDC_PARAM_NAME + p));
        // Rows without a name are dropped and later ones move up: names in rows 0 and 2 become
        // parameters 0 and 1. p goes on counting rows, which FillEditor filled in the old order,
        // so row 2 is still matched with old parameter 2 below.
        if (name.empty()) continue;
        zcalc::FormulaParamDef q;
        q.name = name.substr(0, 15);
        // strtof gives 0 for a field that is empty or does not start with a number.
        q.minValue = std::strtof(WindowText(dlg, IDC_PARAM_MIN + p).c_str(), nullptr);
        q.maxValue = std::strtof(WindowText(dlg, IDC_PARAM_MAX + p).c_str(), nullptr);
        q.defValue = std::strtof(WindowText(dlg, IDC_PARAM_DEF + p).c_str(), nullptr);
        q.step = 1;
        // A parameter whose default stays keeps the values set for each period.
        if (rec && p < rec->paramCount && rec->params[p].defValue == q.defValue) {
            // Changing a default from 14 to 20 skips this, so the old period values are not
            // carried over.
            q.step = rec->params[p].step;
            for (int k = 0; k < CALC_PERIOD_COUNT; ++k) q.value[k] = rec->params[p].value[k];
            q.hasValues = true;
        }
        params.push_back(q);
    }
    def.params = params;
    return def;
}

// Compiles what the fields hold now, stored or not; the program is thrown away and only the
// verdict and the count of output lines are shown. The source may use the parameter names, so
// these come from the same fields.
bool CompileFields(HWND dlg, const EditorState& st)
{
    zcalc::FormulaDef def = DefFromFields(dlg, st);
    std::vector<std::string> names;
    for (const zcalc::FormulaParamDef& p : def.params) names.push_back(p.name);
    zcalc::Program prog;
    zcalc::CompileError err;
    if (!zcalc::CompileFormula(def.source, names, prog, err)) {
        ShowCompileError(dlg, err);
        return false;
    }
    char text[100];
    std::snprintf(text, sizeof text, "编译通过, 共%d条输出线", static_cast<int>(prog.outputs.size()));
    SetDlgItemTextA(dlg, IDC_ERROR, text);
    return true;
}

// True when it put the focus on the place of a compile error.
bool FillEditor(HWND dlg, const EditorState& st)
{
    const zcalc::FormulaDef* def = st.engine->formulas.Def(st.kind, st.index);
    SetDlgItemTextA(dlg, IDC_KINDTEXT, kKindNames[st.kind]);
    // These limits bind typing only; text set by the code below is not cut by them.
    SendDlgItemMessageA(dlg, IDC_NAME, EM_LIMITTEXT, 13, 0);
    SendDlgItemMessageA(dlg, IDC_DESC, EM_LIMITTEXT, 49, 0);
    SendDlgItemMessageA(dlg, IDC_PASSWORD, EM_LIMITTEXT, 23, 0);
    // DefFromFields reads this box for indicators alone, so other kinds cannot tick it.
    EnableWindow(GetDlgItem(dlg, IDC_MAINCHART), st.kind == CALC_INDICATOR);
    HFONT fixed = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    SendDlgItemMessageA(dlg, IDC_SOURCE, WM_SETFONT, reinterpret_cast<WPARAM>(fixed), FALSE);
    if (!def) return false;
    SetDlgItemTextA(dlg, IDC_NAME, def->name.c_str());
    SetDlgItemTextA(dlg, IDC_DESC, def->description.c_str());
    SetDlgItemTextA(dlg, IDC_PASSWORD, def->password.c_str());
    SetDlgItemTextA(dlg, IDC_USAGE, def->usage.c_str());
    SetDlgItemTextA(dlg, IDC_SOURCE, def->source.c_str());
    CheckDlgButton(dlg, IDC_MAINCHART, (def->displayFlags & 1u) ? BST_CHECKED : BST_UNCHECKED);
    for (size_t p = 0; p < def->params.size() && p < static_cast<size_t>(CALC_MAX_PARAMS); ++p) {
        int i = static_cast<int>(p);
        const zcalc::FormulaParamDef& q = def->params[p];
        SetDlgItemTextA(dlg, IDC_PARAM_NAME + i, q.name.c_str());
        SetDlgItemTextA(dlg, IDC_PARAM_MIN + i, FloatText(q.minValue).c_str());
        SetDlgItemTextA(dlg, IDC_PARAM_MAX + i, FloatText(q.maxValue).c_str());
        SetDlgItemTextA(dlg, IDC_PARAM_DEF + i, FloatText(q.defValue).c_str());
    }
    const zcalc::CompileError* err = st.engine->formulas.ErrorOf(st.kind, st.index);
    if (!err) return false;
    ShowCompileError(dlg, *err);
    SetFocus(GetDlgItem(dlg, IDC_SOURCE));
    return true;
}

INT_PTR CALLBACK EditorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    EditorState* st = reinterpret_cast<EditorState*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dlg, DWLP_USER, lParam);
        // FillEditor has already set the focus when it returns true, and FALSE tells the dialog
        // manager to leave it there.
        return FillEditor(dlg, *reinterpret_cast<EditorState*>(lParam)) ? FALSE : TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_COMPILE:
            if (!CompileFields(dlg, *st)) SetFocus(GetDlgItem(dlg, IDC_SOURCE));
            return TRUE;
        case IDOK: {
            // Compiled again, since the fields may have changed after the last check; a failure
            // keeps the dialog open and puts a notice before the message that ShowCompileError
            // wrote.
            if (!CompileFields(dlg, *st)) {
                std::string shown = WindowText(dlg, IDC_ERROR);
                SetDlgItemTextA(dlg, IDC_ERROR, ("公式编译未通过! " + shown).c_str());
                return TRUE;
            }
            int at = st->engine->formulas.Store(st->kind, st->index, DefFromFields(dlg, *st));
            if (at < 0) {
                SetDlgItemTextA(dlg, IDC_ERROR, "公式名称为空、太长或与其它公式重名");
                SetFocus(GetDlgItem(dlg, IDC_NAME));
                return TRUE;
            }
            st->index = at;
            st->changed = true;
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        }
        break;
    }
    return FALSE;
}

// Returns 1 only after a save; a bad kind, an index past the end, a refused password and Cancel
// all give 0. A negative index opens an empty editor. passwordTyped skips the prompt for a caller
// that has already asked.
int RunEditor(CalcEngine& engine, HWND owner, int kind, int index, int period, bool passwordTyped = false)
{
    if (kind < 0 || kind >= CALC_KIND_COUNT) return 0;
    if (index >= engine.formulas.Count(kind)) return 0;
    if (!passwordTyped && !PasswordGiven(owner, engine.formulas.Def(kind, index))) return 0;
    EditorState st{&engine, kind, index, period >= 0 && period < CALC_PERIOD_COUNT ? period : 4, false};
    DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_FORMULA_EDITOR), owner, EditorProc,
                    reinterpret_cast<LPARAM>(&st));
    return st.changed ? 1 : 0;
}

// --- Manager ---

struct ManagerState {
    CalcEngine* engine;
    bool changed;
};

// Packs both numbers into one value: kind 2, index 5 gives 131077, from which >> 16 gives back 2
// and & 0xFFFF gives 5. The index must stay below 65536, or it would run into the kind.
LPARAM LeafParam(int kind, int index) { return (static_cast<LPARAM>(kind) << 16) | index; }

void FillTree(HWND dlg, const ManagerState& st, int selectKind, int selectIndex)
{
    HWND tree = GetDlgItem(dlg, IDC_TREE);
    SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
    TreeView_DeleteAllItems(tree);
    HTREEITEM select = nullptr;
    for (int kind = 0; kind < CALC_KIND_COUNT; ++kind) {
        TVINSERTSTRUCTA ins{};
        ins.hParent = TVI_ROOT;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_PARAM;
        ins.item.pszText = const_cast<char*>(kKindNames[kind]);
        // Folders carry negative values, so p >= 0 tells a formula: kind 0 gives -1 and kind 3
        // gives -4. Category folders repeat the value of their kind.
        ins.item.lParam = -1 - kind;
        HTREEITEM kindItem =
            reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
        const zcalc::CategoryNode* nodes = nullptr;
        int nodeCount = zcalc::TreeNodes(kind, &nodes);
        // Runs parallel to nodes, so position k leads from a category to its folder.
        std::vector<HTREEITEM> nodeItems;
        for (int k = 0; k < nodeCount; ++k) {
            ins.hParent = kindItem;
            ins.item.pszText = const_cast<char*>(nodes[k].name);
            ins.item.lParam = -1 - kind;
            nodeItems.push_back(
                reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins))));
        }
        for (int i = 0; i < st.engine->formulas.Count(kind); ++i) {
            const tag_INDEXINFO* r = st.engine->formulas.Record(kind, i);
            // A formula whose category matches no node stays directly under its kind.
            HTREEITEM parent = kindItem;
            for (int k = 0; k < nodeCount; ++k)
                if (nodes[k].id == r->category) parent = nodeItems[static_cast<size_t>(k)];
            char text[100];
            std::snprintf(text, sizeof text, "%s%s %s", r->name,
                          (r->stateFlags & CALC_STATE_NOT_COMPILED) ? "(未通过)" : "", r->description);
            ins.hParent = parent;
            // The tree copies the text on insertion, so this buffer can be reused for the next
            // formula.
            ins.item.pszText = text;
            ins.item.lParam = LeafParam(kind, i);
            HTREEITEM item =
                reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
            if (kind == selectKind && i == selectIndex) select = item;
        }
        if (kind == 0) TreeView_Expand(tree, kindItem, TVE_EXPAND);
    }
    SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
    if (select) {
        TreeView_EnsureVisible(tree, select);
        TreeView_SelectItem(tree, select);
    }
}

// The selected item's lParam: a formula (kind << 16 | index) or -1 - kind for a folder.
LPARAM SelectedParam(HWND dlg)
{
    HWND tree = GetDlgItem(dlg, IDC_TREE);
    HTREEITEM item = TreeView_GetSelection(tree);
    // Nothing selected looks like the folder of kind 0, so New then makes a formula of the first
    // kind.
    if (!item) return -1;
    TVITEMA it{};
    it.mask = TVIF_PARAM;
    it.hItem = item;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    return it.lParam;
}

void ShowSelection(HWND dlg, const ManagerState& st)
{
    LPARAM p = SelectedParam(dlg);
    std::string info;
    if (p >= 0) {
        int kind = static_cast<int>(p >> 16), index = static_cast<int>(p & 0xFFFF);
        const tag_INDEXINFO* r = st.engine->formulas.Record(kind, index);
        const zcalc::FormulaDef* d = st.engine->formulas.Def(kind, index);
        if (r && d) {
            info = std::string(r->name) + "  " + r->description + (d->builtin ? "  (系统公式)" : "  (用户公式)");
            if (r->stateFlags & CALC_STATE_NOT_COMPILED) info += "  公式编译未通过!";
        }
    }
    SetDlgItemTextA(dlg, IDC_INFO, info.c_str());
    EnableWindow(GetDlgItem(dlg, IDC_EDIT), p >= 0);
    EnableWindow(GetDlgItem(dlg, IDC_DELETE), p >= 0);
}

INT_PTR CALLBACK ManagerProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ManagerState* st = reinterpret_cast<ManagerState*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dlg, DWLP_USER, lParam);
        st = reinterpret_cast<ManagerState*>(lParam);
        FillTree(dlg, *st, 0, 0);
        ShowSelection(dlg, *st);
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* nm = reinterpret_cast<const NMHDR*>(lParam);
        // The control may send the ANSI or the wide form of the notice, so both codes are
        // accepted.
        if (nm->idFrom == IDC_TREE && (nm->code == TVN_SELCHANGEDA || nm->code == TVN_SELCHANGEDW))
            ShowSelection(dlg, *st);
        // Posted, not sent, so that the tree finishes handling the double click before the modal
        // editor opens.
        if (nm->idFrom == IDC_TREE && nm->code == NM_DBLCLK && SelectedParam(dlg) >= 0)
            PostMessageA(dlg, WM_COMMAND, IDC_EDIT, 0);
        break;
    }
    case WM_COMMAND: {
        LPARAM p = SelectedParam(dlg);
        // Reverses both codings: -3 gives kind 2 and index -1, 131077 gives kind 2 and index 5,
        // and -1 gives kind 0.
        int kind = p >= 0 ? static_cast<int>(p >> 16) : (p < -1 ? static_cast<int>(-1 - p) : 0);
        int index = p >= 0 ? static_cast<int>(p & 0xFFFF) : -1;
        switch (LOWORD(wParam)) {
        case IDC_NEW:
        case IDC_EDIT: {
            int editIndex = LOWORD(wParam) == IDC_NEW ? -1 : index;
            if (LOWORD(wParam) == IDC_EDIT && editIndex < 0) return TRUE;
            if (editIndex >= 0 && !PasswordGiven(dlg, st->engine->formulas.Def(kind, editIndex))) return TRUE;
            EditorState es{st->engine, kind, editIndex, 4, false};
            DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_FORMULA_EDITOR), dlg, EditorProc,
                            reinterpret_cast<LPARAM>(&es));
            if (es.changed) {
                st->changed = true;
                // Indexes in the old items may no longer hold, so the tree is built anew and the
                // stored formula selected by the index Store returned.
                FillTree(dlg, *st, kind, es.index);
                ShowSelection(dlg, *st);
            }
            return TRUE;
        }
        case IDC_DELETE: {
            if (index < 0) return TRUE;
            const zcalc::FormulaDef* d = st->engine->formulas.Def(kind, index);
            if (!d) return TRUE;
            if (d->builtin) {
                MessageBoxA(dlg, "系统公式不能删除, 可以修改.", "公式管理器", MB_OK | MB_ICONINFORMATION);
                return TRUE;
            }
            if (!PasswordGiven(dlg, d)) return TRUE;
            std::string ask = "确定删除公式 " + d->name + " 吗?";
            if (MessageBoxA(dlg, ask.c_str(), "公式管理器", MB_YESNO | MB_ICONQUESTION) == IDYES &&
                st->engine->formulas.Remove(kind, index)) {
                st->changed = true;
                // Deleting index 3 selects 2; deleting 0 selects whatever is now at 0.
                FillTree(dlg, *st, kind, index > 0 ? index - 1 : 0);
                ShowSelection(dlg, *st);
            }
            return TRUE;
        }
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        }
        break;
    }
    }
    return FALSE;
}

}  // namespace

int RunFormulaManager(CalcEngine& engine)
{
    // The tree-view class must be registered before a template that uses it can be opened.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    ManagerState st{&engine, false};
    DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_FORMULA_MANAGER), GetActiveWindow(), ManagerProc,
                    reinterpret_cast<LPARAM>(&st));
    return st.changed ? 1 : 0;
}

int RunFormulaEditor(CalcEngine& engine, int kind, int index, int period, bool passwordTyped)
{
    // The owner is the calling thread's active window; the checks on kind, index and password are
    // in RunEditor.
    return RunEditor(engine, GetActiveWindow(), kind, index, period, passwordTyped);
}
