// CTxtView, the view named "Txt" (个股资料, the F10 page): one stock's company information in a read-only
// rich edit. Mode -1 is the local report built from the stock table (权息资料); modes 0..2 are the texts of
// the host's information sources, downloaded piece by piece into a cache under the home folder (or, with
// the host's category service, category by category), and read from that cache offline. Up to 40 buttons
// over the text walk the sections or categories; the strip at the top names the source and the previous
// and next stock of the list the view was opened from. A page the quote host names after the login may
// take a 66-pixel web pane along the bottom (info/logic/txt_view_pane.h).
#pragma once

#include <windows.h>
#include <richedit.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/browser.h"
#include "framework/framework.h"
#include "info/logic/info_files.h"
#include "info/info_search.h"
#include "info/logic/local_report.h"
#include "info/logic/text_download.h"
#include "info/rich_text_view.h"
#include "net/logic/answer_sinks.h"
#include "net/logic/host_codec.h"
#include "ui/buttons.h"
#include "ui/draw_tools.h"

namespace info {

// WM_USER+1202: show the stock the shell's current code and market name. No parameters; result 0.
constexpr UINT kUmTxtShowStock = WM_USER + 1202;

constexpr UINT kTxtTextControlId = 211;
constexpr UINT kTxtFirstButtonId = 711;
constexpr UINT kTxtFirstModeCommand = 33687;  // 33687 权息资料 (-1), 33688 + i source i
constexpr UINT kTxtLastModeCommand = 33695;
constexpr int kTxtRequestWindow = 4;  // window id of the view's request ids

// Answer types of the view's requests.
enum TxtAnswerType : uint16_t {
    kTxtAnswerPiece = 100,
    kTxtAnswerLength = 101,
    kTxtAnswerTitles = 149,
    kTxtAnswerCategories = 155,
    kTxtAnswerCategoryText = 156,
};

// What the view knows of the quote host after the login.
struct TxtHostFacts {
    bool online = false;
    bool titlesFlag = false;       // the host answers title and category requests
    bool bigPieces = false;        // 10,240-byte pieces (715) instead of 2,048 (707)
    bool categoryService = false;  // F10Segment on and the host's capability bit 0x8
    int sourceCount = 1;           // 1..3
    std::vector<std::string> sourceNames;
};

// One stock as the view shows it.
struct TxtStock {
    int index = -1;
    int market = 0;
    std::string code;
    std::string name;
};

// What the view needs of the application.
class ITxtViewHost {
public:
    virtual ~ITxtViewHost() = default;
    virtual void ViewOpened(CView& view, const char* title) = 0;
    virtual void ViewClosing(CView& view) = 0;
    // The open-view list's activation; while not being destroyed, toolbar set 9 and active kind 3.
    virtual void ViewActivated(CView& view, BOOL activate, bool destroying) = 0;
    virtual void SetViewTitle(CView& view, const char* title) = 0;

    // The codec the requests go through and the answers are read with (null: no host link).
    virtual CHostCodec* Codec() = 0;
    virtual TxtHostFacts HostFacts() = 0;
    virtual const DrawToolsSettings& Look() = 0;
    virtual std::string HomeFolder() = 0;
    virtual std::string UserFolder() = 0;

    // The information mode all text views share (user.ini [Other] CurrentJBM).
    virtual int SharedMode() = 0;
    virtual void SetSharedMode(int mode) = 0;
    // The shell's current stock for the information views (market -1: either market, Shenzhen first).
    virtual void CurrentStock(std::string* code, int* market) = 0;
    virtual void SetCurrentStock(const std::string& code, int market) = 0;
    virtual bool FindStock(const std::string& code, int market, TxtStock* stock) = 0;
    virtual bool StockByIndex(int stockIndex, TxtStock* stock) = 0;
    // The stocks of both markets in stock-table order (the list of a view opened from no list).
    virtual std::vector<short> AllStocks() = 0;
    virtual LocalReportInput ReportInput(int stockIndex) = 0;
    // The two note lines of neednote.dat [F10] (which 1 or 2).
    virtual std::string Note(int which) = 0;
    // The keywords of the last company-information search.
    virtual std::vector<std::string> Keywords() = 0;

    virtual void RunKeyWizard(CWnd& view, char first) = 0;
    // Sends the main frame a message (the blocks of a stock, a mode command, a grid paging record).
    virtual LRESULT SendToFrame(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // A link of the text clicked or hovered: true when the message is consumed.
    virtual bool OpenLink(HWND richEdit, const ENLINK& link) = 0;
    virtual void ShowWarning(const char* text) = 0;
    virtual void AddStockToBlock(int stockIndex) = 0;
    virtual void ShowStockBlocks(int stockIndex) = 0;
    virtual int StockMark(int stockIndex) = 0;
    virtual void SetStockMark(int stockIndex, int mark) = 0;
    // The keyword dialog with the two scopes' captions: false on Cancel; the keywords become the view's
    // red words and the scope the last one.
    virtual bool AskSearch(CWnd& view, const char* scope0, const char* scope1, int* scope, std::string* text,
                           std::vector<std::string>* keywords) = 0;
    // Runs the scan with the shell's progress box (range: files to look at at most); once it ended (every
    // file looked at, cancelled, or no result file) `done` gets the files found. The scan ends early when
    // the returned run goes (null: it ended before RunScan returned).
    virtual std::unique_ptr<IScanRun> RunScan(CWnd& view, int range, std::unique_ptr<CKeywordScan> scan,
                                              std::function<void(int found)> done) = 0;
    // The result dialog over TxtFind.dat, on the row chosen last time (-1 none); false on Close.
    virtual bool ChooseResult(CWnd& view, int* row, FindRecord* record) = 0;
};

// The quote table's paging record as the grid hands it with its list (the view keeps a copy): which
// rows of the host-ranked list are loaded, and the list itself. WM_USER+3034 to the main window, wParam
// the record, lParam the sending view's window (the composite view sends the same message with its
// sorted-list context and 0): the main window loads the page at the record's first row into the list,
// and sets count to the list's rows, before the message returns.
constexpr UINT kUmLoadGridPage = WM_USER + 3034;
constexpr int kTxtPageListSize = 6000;
struct TxtPageRecord {
    int32_t inUse = 0;     // paging in use
    int32_t category = 0;  // grid category: class lists 0-13, extended markets 50-99
    int32_t firstRow = 0;  // first row of the loaded page
    int32_t totalRows = 0;
    int32_t pageSize = 0;    // the backward step's page
    int32_t pageRows = 0;    // rows of the loaded page (the forward step)
    int32_t listFlag = 0;    // set for a list category
    int32_t sortColumn = 0;  // what the host ranks the list by: the grid's sort column id
    int32_t sortOrder = 0;   // and order (1 descending, 2 ascending)
    void* owner = nullptr;   // the view that sends it
    int32_t count = 0;
    int16_t stocks[kTxtPageListSize] = {};
};
// The record names a list category whose pages the main window can load.
bool IsListCategory(const TxtPageRecord& record);

class CTxtView : public CRichTextView, public IAnswerTaker {
    FW_DECLARE_DYNAMIC(CTxtView)
public:
    explicit CTxtView(ITxtViewHost& host);
    ~CTxtView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void TakeAnswer(const HostAnswer& answer) override;

    // The list the view was opened from (stock indexes), and the stock to show; count -1 clears the list.
    void SetStockList(const short* stocks, int count, int current);
    // The same with the grid's paging records for the backward and the forward step (either may be null).
    void SetStockList(const short* stocks, int count, int current, const TxtPageRecord* backward,
                      const TxtPageRecord* forward);
    int GetCurStock();

    // What tests and the shell read.
    int Mode() const { return m_mode; }
    int ButtonCount() const;
    int CheckedButton() const;
    int PreviousStock() const { return m_previous; }
    int NextStock() const { return m_next; }
    // The web pane (child 363), null when the host names no page for it.
    CWebBrowser2* WebPane() { return m_webPane.get(); }

protected:
    int OnCreate(LPCREATESTRUCTA create);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnDestroy();
    LRESULT OnShowStock(WPARAM wParam, LPARAM lParam);
    void OnButton(UINT id);
    void OnModeCommand(UINT id);
    void OnUpdateModeCommand(CCmdUI* ui);
    void OnSearch();
    void OnSearchResults() override;
    std::vector<std::string> Keywords() override { return m_host.Keywords(); }
    std::string UserFolder() override { return m_host.UserFolder(); }
    void OnOneSource();
    void OnStockBlocks();
    void OnAddToBlock();
    void OnRemoveFromBlock();
    void OnMarkCommand(UINT id);
    void OnUpdateMarkCommand(CCmdUI* ui);
    void OnLinkNotify(NMHDR* header, LRESULT* result);
    void OnWebPaneComplete(NMHDR* header, LRESULT* result);
    FW_DECLARE_MESSAGE_MAP()

private:
    // txt_view_requests.cpp: the request chains and the host's answers.
    void RequestHostText();
    void FetchText();
    void RequestTitles();
    void AnswerLength(const HostAnswer& answer);
    void AnswerPiece(const HostAnswer& answer);
    void AnswerTitles(const HostAnswer& answer);
    void AnswerCategories(const HostAnswer& answer);
    void AnswerCategoryText(const HostAnswer& answer);
    void ShowCachedText();
    // The cache of the shown stock's text from the current source.
    std::string CachePath() const;
    RequestTag NextTag(uint16_t answerType);

    // txt_view.cpp
    void Relayout();
    void ShowLocalReport(int stockIndex);
    void FindNeighbours();
    void StepStock(bool forward);
    void StepCategory(int step);
    void ClearButtons();
    void DrawStrip(CDC& dc);
    void CreateWebPane();

    ITxtViewHost& m_host;
    TxtHostFacts m_facts;
    CFont m_buttonFont;
    std::array<CHoverButton, 40> m_buttons;
    bool m_created = false;
    bool m_wizardOpen = false;

    std::string m_code;
    int m_market = 0;
    int m_mode = 0;
    uint16_t m_requestCounter = 0;
    uint16_t m_lastRequestId = 0;

    std::FILE* m_cache = nullptr;
    CTextDownload m_download;
    bool m_categoriesReceived = false;
    int m_category = 0;

    // The host's page under the text: its address ("xxxxxx" stands for the code when m_webPerStock).
    std::unique_ptr<CWebBrowser2> m_webPane;
    std::string m_webAddress;
    bool m_webPerStock = false;

    // A step beyond the loaded page moves the record to the adjacent page first: true when it did.
    bool StepAcrossPage(bool forward);

    std::vector<short> m_list;                  // the stock list, empty with m_listCount -1
    std::unique_ptr<TxtPageRecord> m_pages[2];  // backward, forward
    int m_listCount = -1;
    int m_position = 0;
    int m_previous = -1;
    int m_next = -1;
    RECT m_previousBox{}, m_nextBox{}, m_sourceBox1{}, m_sourceBox2{};
    std::unique_ptr<IScanRun> m_scanRun;  // the search's scan while the shell runs it
};

}  // namespace info
