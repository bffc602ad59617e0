// The dialog holding one of each control of the UI toolkit, filled with neutral sample data; shared by the
// control tests and the demo program.
#pragma once

#include <windows.h>

#include "framework/framework.h"
#include "ui/buttons.h"
#include "ui/drag_sources.h"
#include "ui/draw_helper.h"
#include "ui/draw_tools.h"
#include "ui/filter_edit.h"
#include "ui/lists.h"
#include "ui/pie_chart.h"
#include "ui/tip_link_progress.h"
#include "ui_controls_res.h"

// A panel of labelled values painted with DrawValueRows on the scheme's background.
class CValueRowsPanel : public CStatic {
public:
    // Draws on an intermediate DC in a fixed order: background, then text mode, font and pen, then
    // the rows. The bottom that DrawValueRows returns is kept in m_bottom.
    void OnPaint()
    {
        CPaintDC paint(this);
        CRect client;
        GetClientRect(&client);
        // Locals are destroyed in reverse order, so dc ends while paint, the DC it was built on,
        // is still open. Swapping the two declarations would not compile, and moving paint into a
        // narrower scope would break this.
        CMemoryDC dc(&paint, &client);
        dc.FillSolidRect(&client, g_DrawTools.SchemeColor(0));
        // With an opaque mode the text would paint boxes in the DC's background colour over the
        // fill above.
        dc.SetBkMode(TRANSPARENT);
        CFont* oldFont = g_DrawTools.SelectFont(&dc, 3);
        CPen* oldPen = g_DrawTools.SelectPen(&dc, 0);
        m_bottom = DrawValueRows(&dc, client.Width(), client.bottom, 2,
                                 static_cast<int>(sizeof m_rows / sizeof m_rows[0]), m_rows, 2, 10.0f, 18, 5);
        // The previous pen and font go back before dc is destroyed, so that the shared scheme
        // objects are not left selected in a dying DC.
        g_DrawTools.SelectPenObject(&dc, oldPen);
        if (oldFont) g_DrawTools.SelectFontObject(&dc, oldFont);
    }
    // Static, so the initializer of m_rows can call it while the panel is being built. A label too
    // long for its array is cut and still terminated. The text pointer is stored as it is, so the
    // string must outlive the entry; the literals used here do.
    static ValueRowEntry Row(const char* label, int kind, int rowEnd, float value, int32_t count = 0,
                             const char* text = nullptr)
    {
        ValueRowEntry e = {};
        lstrcpynA(e.label, label, sizeof e.label);
        e.kind = static_cast<uint8_t>(kind);
        e.rowEnd = static_cast<uint8_t>(rowEnd);
        e.value = value;
        e.intValue = count;
        e.text = text;
        return e;
    }
    // Values travel in different fields: 总量 passes 0 as value and 1234567 as intValue, 行业 passes
    // its string as text, and 均价 uses both 10.21 and 3. The bound is written out, so a twelfth row
    // needs it raised, while a removed row would leave a zeroed entry that OnPaint still counts.
    ValueRowEntry m_rows[11] = {
        Row("现价", 1, 0, 10.52f),
        Row("今开", 1, 1, 9.98f),
        Row("最高", 1, 0, 10.66f),
        Row("最低", 1, 1, 9.87f),
        Row("", 0, 0, 0),
        Row("涨幅", 3, 0, 5.2f),
        Row("总量", 4, 1, 0, 1234567),
        Row("行业", 8, 0, 0, 0, "电力设备"),
        Row("量比", 5, 1, 1.35f),
        Row("均价", 9, 0, 10.21f, 3),
        Row("", 12, 1, 0),
    };
    // Result of the latest paint; 0 until the panel has painted once.
    int m_bottom = 0;
    FW_DECLARE_MESSAGE_MAP()
};

// A strip filled by the drawing helper's gradient.
class CGradientStrip : public CStatic {
public:
    // Fills the whole client area straight on the paint DC, between a dark and a pale blue.
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        g_DrawHelper.GradientFillRect(&dc, client, RGB(0, 40, 160), RGB(230, 240, 255), true);
    }
    FW_DECLARE_MESSAGE_MAP()
};

// Ties its member objects to the controls that the dialog template creates, then fills them in
// OnInitDialog. The template must therefore hold a control for each id subclassed there.
class CUiControlsDlg : public CDialog {
public:
    CUiControlsDlg() : CDialog(IDD_UI_CONTROLS) {}

    // The base call comes first, then each control is subclassed before its setters run, because
    // many of them work by messages to a window that must already be attached. Returning TRUE
    // leaves the initial focus to the dialog manager.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Creates the scheme objects unless pen 0 already exists, so a program that made its own
        // set keeps it. This has to happen before CValueRowsPanel paints, since it selects font 3
        // and pen 0.
        if (!g_DrawTools.GetPen(0)->m_hObject) g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
        m_myButton.SubclassDlgItem(IDC_MYBUTTON, this);
        // Icons loaded with a null instance are shared system icons and must not be destroyed.
        m_myButton.SetIcon(::LoadIconA(nullptr, IDI_INFORMATION), 16, 16);
        m_colorButton.SubclassDlgItem(IDC_COLORBUTTON, this);
        m_colorButton.SetColor(RGB(220, 40, 40));
        m_hoverButton.SubclassDlgItem(IDC_HOVERBUTTON, this);
        m_hoverButton.SetBkColor(RGB(236, 233, 216));
        m_hoverButton.SetHoverBkColor(RGB(255, 238, 170));
        m_flatButton.SubclassDlgItem(IDC_FLATBUTTON, this);
        m_flatButton.m_icon = ::LoadIconA(nullptr, IDI_WARNING);
        m_label.SubclassDlgItem(IDC_COLORLABEL, this);
        m_label.SetTextColor(RGB(200, 0, 0)).SetBkColor(RGB(255, 255, 224));

        m_colorList.SubclassDlgItem(IDC_COLORLIST, this);
        const char* names[] = {"上证指数", "深证成指", "岚峪科技", "青禾电力", "北辰重工", "东篱医药", "其他"};
        // The index returned by AddString is used, not i, because a sorting list box may place the
        // string elsewhere. The first six items carry 0 to 5 and the last carries 9.
        for (int i = 0; i < 7; ++i)
            m_colorList.SetItemData(m_colorList.AddString(names[i]), static_cast<DWORD_PTR>(i == 6 ? 9 : i));

        m_iconList.SubclassDlgItem(IDC_ICONLIST, this);
        // The image list must exist before icons are added. Their order gives them the indexes 0
        // to 3, the same numbers the news items carry below.
        m_iconList.m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
        m_iconList.m_images.Add(::LoadIconA(nullptr, IDI_INFORMATION));
        m_iconList.m_images.Add(::LoadIconA(nullptr, IDI_WARNING));
        m_iconList.m_images.Add(::LoadIconA(nullptr, IDI_ERROR));
        m_iconList.m_images.Add(::LoadIconA(nullptr, IDI_QUESTION));
        m_iconList.m_showIcons = true;
        m_iconList.SetMarkTextColor(RGB(200, 0, 0));
        m_iconList.SetItemHeight(18);
        const char* news[] = {"岚峪科技发布年度报告", "青禾电力签订重大合同", "北辰重工股东大会决议公告",
                              "东篱医药新药获批"};
        for (int i = 0; i < 4; ++i) {
            const int at = m_iconList.AddString(news[i]);
            // The item's number and the mark flag share one value: item 1 stores 1 combined with
            // MARKED_ITEM, the others store just 0, 2 and 3.
            m_iconList.SetItemData(at, static_cast<DWORD_PTR>(i) | (i == 1 ? CIconListBox::MARKED_ITEM : 0));
        }

        m_simpleList.SubclassDlgItem(IDC_SIMPLELIST, this);
        // Columns come first, then a row, then the text of its second column, which needs an
        // existing row.
        m_simpleList.InsertColumn(0, "区间", LVCFMT_LEFT, 60);
        m_simpleList.InsertColumn(1, "笔数", LVCFMT_RIGHT, 50);
        m_simpleList.InsertItem(0, "09:30-10:30");
        m_simpleList.SetItemText(0, 1, "1523");
        m_simpleList.InsertItem(1, "10:30-11:30");
        m_simpleList.SetItemText(1, 1, "987");

        m_dragList.SubclassDlgItem(IDC_DRAGLIST, this);
        m_dragList.InsertColumn(0, "代码", LVCFMT_LEFT, 56);
        m_dragList.InsertColumn(1, "名称", LVCFMT_LEFT, 80);
        const char* codes[][2] = {{"600100", "岚峪科技"}, {"000731", "青禾电力"}, {"002345", "北辰重工"}};
        for (int i = 0; i < 3; ++i) {
            m_dragList.InsertItem(i, codes[i][0]);
            m_dragList.SetItemText(i, 1, codes[i][1]);
            // Holds the row's index in codes, 0 to 2.
            m_dragList.SetItemData(i, static_cast<DWORD_PTR>(i));
        }

        m_dragTree.SubclassDlgItem(IDC_DRAGTREE, this);
        HTREEITEM root = m_dragTree.InsertItem("技术指标");
        // Group nodes carry 0xFFFF, whereas the MACD leaf below packs two numbers: 1 in the high
        // word and 12 in the low word, together 0x1000C.
        m_dragTree.SetItemData(root, 0xFFFF);
        HTREEITEM trend = m_dragTree.InsertItem("趋势指标", root);
        m_dragTree.SetItemData(trend, 0xFFFF);
        HTREEITEM macd = m_dragTree.InsertItem("MACD 平滑异同", trend);
        m_dragTree.SetItemData(macd, (1u << 16) | 12u);
        // Expanding comes after the inserts, as a node without children has nothing to expand.
        m_dragTree.Expand(root, TVE_EXPAND);
        m_dragTree.Expand(trend, TVE_EXPAND);

        m_filterEdit.SubclassDlgItem(IDC_FILTEREDIT, this);
        m_filterEdit.SetFilterKind(1);
        // The sample code set next has exactly these six characters.
        m_filterEdit.SetLimitText(6);
        m_filterEdit.SetWindowText("600100");
        m_hexEdit.SubclassDlgItem(IDC_HEXEDIT, this);
        m_hexEdit.SetFilterKind(5);
        m_hexEdit.SetWindowText("FF8000");

        m_link.SubclassDlgItem(IDC_HYPERLINK, this);

        m_progress.SubclassDlgItem(IDC_GRADIENT, this);
        m_progress.ShowPercent(true);
        // With this range the position equals the percentage, so 62 means 62%.
        m_progress.SetRange32(0, 100);
        m_progress.SetPos(62);

        m_pie.SubclassDlgItem(IDC_PIE, this);
        m_pie.SetTitle("成交分布");
        // The four amounts add up to 360 (140 + 110 + 90 + 20), so they can also be read as
        // degrees of the circle. The last piece has an empty label.
        m_pie.AddPiece(RGB(230, 60, 60), RGB(255, 255, 255), 140, "主动买入");
        m_pie.AddPiece(RGB(40, 170, 80), RGB(255, 255, 255), 110, "主动卖出");
        m_pie.AddPiece(RGB(240, 200, 40), RGB(0, 0, 0), 90, "中性盘");
        m_pie.AddPiece(RGB(120, 120, 220), RGB(0, 0, 0), 20, "");

        m_rows.SubclassDlgItem(IDC_VALUEROWS, this);
        m_strip.SubclassDlgItem(IDC_GRADIENT_STRIP, this);

        m_tip.Create(this);
        m_tip.SetOwnerDraw(1);
        // The hover button must already be subclassed here, as the tool is registered for its
        // window.
        m_tip.AddTool(&m_hoverButton, "个股资料\n查看岚峪科技的公司信息");
        m_tip.Activate(TRUE);
        return TRUE;
    }

    // These are members, not locals of OnInitDialog, because a subclassed window keeps using its
    // object until the window is destroyed.
    CMyButton m_myButton;
    CColorButton m_colorButton;
    CHoverButton m_hoverButton;
    CFlatButton m_flatButton;
    CColorLabel m_label;
    CColorListBox m_colorList;
    CIconListBox m_iconList;
    CSimpleListCtrl m_simpleList;
    CDragListCtrl m_dragList;
    CDragTreeCtrl m_dragTree;
    CFilterEdit m_filterEdit;
    CFilterEdit m_hexEdit;
    CHyperLink m_link;
    CGradientProgress m_progress;
    CPieChartCtrl m_pie;
    CValueRowsPanel m_rows;
    CGradientStrip m_strip;
    CTitleTip m_tip;
};

// Both maps are inline so that several source files can include this header without duplicate
// definitions at link time.
inline FW_BEGIN_MESSAGE_MAP(CValueRowsPanel, CStatic) FW_ON_WM_PAINT()
FW_END_MESSAGE_MAP
()

    inline FW_BEGIN_MESSAGE_MAP(CGradientStrip, CStatic) FW_ON_WM_PAINT()
FW_END_MESSAGE_MAP
()
