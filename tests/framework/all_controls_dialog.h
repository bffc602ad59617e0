// The test dialog holding one of every wrapped control, bound with DDX_Control and filled with Chinese texts.
#pragma once

#include "framework/framework.h"
#include "framework_test_res.h"

// Fills one dialog with sample content for each kind of control it wraps. DoDataExchange ties the
// members to the controls of the IDD_ALL_CONTROLS template, and OnInitDialog then sets texts,
// pictures, ranges and selections through those members. The image list and the tooltip have no
// template control and are created in OnInitDialog. From then on PreTranslateMessage passes
// messages to the tooltip before the dialog handles them.
class CAllControlsDlg : public CDialog {
public:
    CAllControlsDlg() : CDialog(IDD_ALL_CONTROLS) {}

    CStatic m_static;
    CButton m_button, m_check, m_radioA;
    CEdit m_edit;
    CListBox m_list;
    CComboBox m_combo;
    CListCtrl m_listCtrl;
    CTreeCtrl m_tree;
    CTabCtrl m_tab;
    CSpinButtonCtrl m_spin;
    CProgressCtrl m_progress;
    CDateTimeCtrl m_date;
    CHotKeyCtrl m_hotKey;
    CRichEditCtrl m_rich;
    CToolTipCtrl m_tip;
    CImageList m_images;
    // The child item under the market node, kept for later use; null until OnInitDialog has filled
    // the tree.
    HTREEITEM m_shanghai = nullptr;

    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, IDC_STATIC_TEXT, m_static);
        DDX_Control(dx, IDC_BUTTON, m_button);
        DDX_Control(dx, IDC_CHECKBOX, m_check);
        DDX_Control(dx, IDC_RADIO_A, m_radioA);
        DDX_Control(dx, IDC_EDIT, m_edit);
        DDX_Control(dx, IDC_LIST, m_list);
        DDX_Control(dx, IDC_COMBOBOX, m_combo);
        DDX_Control(dx, IDC_LISTCTRL, m_listCtrl);
        DDX_Control(dx, IDC_TREE, m_tree);
        DDX_Control(dx, IDC_TAB, m_tab);
        DDX_Control(dx, IDC_SPIN, m_spin);
        DDX_Control(dx, IDC_PROGRESS, m_progress);
        DDX_Control(dx, IDC_DATETIME, m_date);
        DDX_Control(dx, IDC_HOTKEY, m_hotKey);
        DDX_Control(dx, IDC_RICHEDIT, m_rich);
    }

    BOOL OnInitDialog() override
    {
        // Has to come first: the lines below use members that must already be bound to their
        // controls.
        CDialog::OnInitDialog();
        m_radioA.SetCheck(BST_CHECKED);
        m_check.SetCheck(BST_CHECKED);
        m_edit.SetWindowText("600000 岚峪科技");
        for (const char* s : {"上证A股", "深证A股", "创业板", "中小板"}) m_list.AddString(s);
        m_list.SetCurSel(1);
        for (const char* s : {"日线", "周线", "月线"}) m_combo.AddString(s);
        m_combo.SetCurSel(0);

        // A small image list of coloured squares for the list, tree and tab.
        m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4);
        CClientDC screen(this);
        for (COLORREF c : {RGB(220, 30, 30), RGB(30, 160, 30), RGB(30, 60, 220)}) {
            CDC mem;
            mem.CreateCompatibleDC(&screen);
            CBitmap bmp;
            // Made from the dialog's DC, not from mem: a new memory DC holds a monochrome bitmap,
            // and a bitmap compatible with it would lose the colours.
            bmp.CreateCompatibleBitmap(&screen, 16, 16);
            CBitmap* old = mem.SelectObject(&bmp);
            // Magenta is the mask colour given to Add, so the 2-pixel margin around the 12-pixel
            // square turns transparent.
            mem.FillSolidRect(0, 0, 16, 16, RGB(255, 0, 255));
            mem.FillSolidRect(2, 2, 12, 12, c);
            // The bitmap must leave the DC before the image list reads it and before bmp is
            // destroyed.
            mem.SelectObject(old);
            m_images.Add(&bmp, RGB(255, 0, 255));
        }

        m_listCtrl.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        m_listCtrl.SetImageList(&m_images, LVSIL_SMALL);
        // Columns come before rows, since the texts of subitems 1 and 2 need columns to appear in.
        m_listCtrl.InsertColumn(0, "代码", LVCFMT_LEFT, 72);
        m_listCtrl.InsertColumn(1, "名称", LVCFMT_LEFT, 76);
        m_listCtrl.InsertColumn(2, "现价", LVCFMT_RIGHT, 60);
        const char* rows[][3] = {
            {"600000", "岚峪科技", "10.25"}, {"000001", "青禾电力", "12.80"}, {"300750", "衡川化工", "188.00"}};
        for (int i = 0; i < 3; ++i) {
            // i is both row and picture index, so rows 0, 1 and 2 get the red, green and blue
            // squares.
            m_listCtrl.InsertItem(i, rows[i][0], i);
            m_listCtrl.SetItemText(i, 1, rows[i][1]);
            m_listCtrl.SetItemText(i, 2, rows[i][2]);
        }

        m_tree.SetImageList(&m_images, TVSIL_NORMAL);
        HTREEITEM market = m_tree.InsertItem("沪深市场", 0, 0);
        m_shanghai = m_tree.InsertItem("上海证券", 1, 1, market);
        m_tree.InsertItem("深圳证券", 2, 2, market);
        m_tree.InsertItem("板块指数", 0, 0);
        // Only now, because an item without children does not expand.
        m_tree.Expand(market, TVE_EXPAND);

        m_tab.SetImageList(&m_images);
        m_tab.InsertItem(0, "行情", 0);
        m_tab.InsertItem(1, "资讯", 1);

        // The range goes in before the position, which the control keeps within its range.
        m_spin.SetRange32(1, 60);
        m_spin.SetPos(5);
        m_progress.SetRange32(0, 100);
        m_progress.SetPos(60);
        // A fixed day, so the control looks the same whenever the dialog is opened.
        CTime day(2024, 3, 15, 0, 0, 0);
        m_date.SetTime(&day);
        m_hotKey.SetHotKey('Q', HOTKEYF_CONTROL);
        m_rich.SetWindowText("富文本控件：个股资料与公告信息");

        m_tip.Create(this);
        m_tip.AddTool(&m_button, "从主站刷新全部行情");
        m_tip.Activate(TRUE);
        return TRUE;
    }

    BOOL PreTranslateMessage(MSG* msg) override
    {
        // Messages can arrive before OnInitDialog has created the tooltip. Once it exists, it
        // needs the relayed mouse messages to know when the pointer rests on the button.
        if (m_tip.m_hWnd) m_tip.RelayEvent(msg);
        return CDialog::PreTranslateMessage(msg);
    }
};
