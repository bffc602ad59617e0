// CNewsView, the view named "News" (公告消息): bulletins and news from folders and files an installation
// configures ([XXMCFG] of Zexw.ini), the urgent notice, the quote host's bulletin categories (title lists
// by 702 in chunks of 18, texts by 710/706, cached under "Ycinfo\"), the host's file service (1721) and
// the results of the last news search. Sources at the top left, their titles at the top right, the text
// below both.
#pragma once

#include <windows.h>

#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "info/logic/host_titles.h"
#include "info/logic/info_files.h"
#include "info/info_search.h"
#include "info/logic/text_download.h"
#include "info/rich_text_view.h"
#include "net/logic/answer_sinks.h"
#include "net/logic/host_codec.h"
#include "ui/draw_tools.h"

namespace info {

constexpr UINT kNewsSourceListId = 166;
constexpr UINT kNewsTitleListId = 140;
constexpr UINT kNewsTextId = 141;
constexpr int kNewsRequestWindow = 5;
// UM_VIEW_COMMAND: wParam the function code; 701 + i selects source row i.
constexpr UINT kUmNewsViewCommand = WM_USER + 1205;

enum NewsAnswerType : uint16_t {
    kNewsAnswerPiece = 102,
    kNewsAnswerLength = 103,
    kNewsAnswerTitles = 104,
    kNewsAnswerHarbourList = 166,
    kNewsAnswerHarbourFile = 167,
};

// One source of the list: configured ones first, the urgent notice, then the host's categories.
struct NewsSource {
    std::string name;
    int kind = 0;
    int titleRow = 0;
    std::string path;  // folder, file or pattern; for a host source the login day "MMDD"
};

class INewsViewHost {
public:
    virtual ~INewsViewHost() = default;
    virtual void ViewOpened(CView& view, const char* title) = 0;
    virtual void ViewClosing(CView& view) = 0;
    // The open-view list's activation; while not being destroyed, toolbar set 10.
    virtual void ViewActivated(CView& view, BOOL activate, bool destroying) = 0;
    virtual CHostCodec* Codec() = 0;
    virtual bool Online() = 0;
    virtual const DrawToolsSettings& Look() = 0;
    virtual std::string UserFolder() = 0;
    // The sources and how many of them the installation configured (the urgent notice counted).
    virtual std::vector<NewsSource> Sources() = 0;
    virtual int ConfiguredCount() = 0;
    virtual std::string FileServiceName() = 0;
    virtual int Today() = 0;  // yyyymmdd
    virtual std::vector<std::string> Keywords() = 0;
    virtual void ShowWarning(const char* text) = 0;
    virtual void RunKeyWizard(CWnd& view, char first) = 0;
    // As the company-information view's (ITxtViewHost): the keyword dialog, whose keywords become the
    // news keywords, the scan's progress window and the result dialog over NewsFind.dat.
    virtual bool AskSearch(CWnd& view, const char* scope0, const char* scope1, int* scope, std::string* text,
                           std::vector<std::string>* keywords) = 0;
    // Runs the scan with the shell's progress box (range: files to look at at most); once it ended (every
    // file looked at, cancelled, or no result file) `done` gets the files found. The scan ends early when
    // the returned run goes (null: it ended before RunScan returned).
    virtual std::unique_ptr<IScanRun> RunScan(CWnd& view, int range, std::unique_ptr<CKeywordScan> scan,
                                              std::function<void(int found)> done) = 0;
    virtual bool ChooseResult(CWnd& view, int* row, const std::vector<std::string>& sourceNames) = 0;
};

class CNewsView : public CRichTextView, public IAnswerTaker {
    FW_DECLARE_DYNAMIC(CNewsView)
public:
    explicit CNewsView(INewsViewHost& host);
    ~CNewsView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void TakeAnswer(const HostAnswer& answer) override;

    void ShowSource(int row);
    void ShowTitle(int row);
    // The search result record shown as a local text of its source, the results row selected.
    void ShowResult(int record);

    std::vector<std::string> Titles() const;
    int SourceRows() const;
    int CurrentSource() const { return m_source; }
    int CurrentTitle() const { return m_title; }
    bool FullWindow() const { return m_fullWindow; }

protected:
    int OnCreate(LPCREATESTRUCTA create);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnDestroy();
    LRESULT OnViewCommand(WPARAM wParam, LPARAM lParam);
    void OnSourceChanged(NMHDR* header, LRESULT* result);
    void OnTitleChanged(NMHDR* header, LRESULT* result);
    void OnFullWindow();
    void OnUpdateFullWindow(CCmdUI* ui);
    void OnSearch();
    void OnSearchResults() override;
    std::vector<std::string> Keywords() override { return m_host.Keywords(); }
    std::string UserFolder() override { return m_host.UserFolder(); }
    FW_DECLARE_MESSAGE_MAP()

private:
    // news_view_sources.cpp: the local title lists and texts.
    void ListLocalTitles(const NewsSource& source);
    void AddTitle(const std::string& title, const std::string& item, int image);
    void ShowLocalFile(const std::string& path);
    void ListResults();
    void ListHostCache(int k);

    // news_view_requests.cpp: the host's bulletins and file service.
    RequestTag NextTag(uint16_t answerType);
    void RequestHostTitles(int k);
    void RequestHostText(int k, int title);
    void AnswerTitles(const HostAnswer& answer);
    void AnswerLength(const HostAnswer& answer);
    void AnswerPiece(const HostAnswer& answer);
    void AnswerHarbourList(const HostAnswer& answer);
    void AnswerHarbourFile(const HostAnswer& answer);

    void Relayout();
    void ClearTitles();
    bool Selecting() const { return m_selecting > 0; }

    INewsViewHost& m_host;
    std::vector<NewsSource> m_sources;
    int m_configured = 0;
    CListCtrl m_sourceList;
    CListCtrl m_titleList;
    CImageList m_images;
    CFont m_listFont;
    bool m_fullWindow = false;
    bool m_wizardOpen = false;
    int m_selecting = 0;  // a selection the view makes itself shows nothing

    uint16_t m_requestCounter = 0;
    uint16_t m_lastRequestId = 0;
    int m_source = -1;
    int m_title = -1;
    std::vector<ListedTitle> m_titles;  // what the title list shows, with the item each reads from
    std::vector<FindRecord> m_results;

    CHostTitleList m_hostTitles;
    int m_hostSource = -1;
    CTextDownload m_download;
    std::FILE* m_cache = nullptr;
    std::string m_cachePath;

    std::vector<std::string> m_harbourLines;
    std::map<std::string, std::string> m_harbourTexts;
    std::unique_ptr<IScanRun> m_scanRun;  // the search's scan while the shell runs it
};

}  // namespace info
