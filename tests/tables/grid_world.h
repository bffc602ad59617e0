// What the quote-table tests and the demo share: a synthetic market loaded into a market session,
// the stand-in quote host in-process, a request link that talks to it over a blocking loopback socket
// and keeps its answers until the test hands them to the view, and a frame holding a grid view.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/logic/app_state.h"
#include "core/hqtab.h"
#include "core/market_session.h"
#include "framework/frame.h"
#include "net/logic/framing.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "tables/grid_options.h"
#include "tables/grid_view.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_shell_host.h"
#include "tests/net/codec_fakes.h"
#include "tests/tables/view_test_services.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"
#include "ui/draw_tools.h"

struct SentPageRequest {
    int kind;
    uint16_t code;
    std::vector<uint8_t> body;
    RequestTag tag;
    uint16_t U16(size_t offset) const
    {
        uint16_t v = 0;
        if (body.size() >= offset + 2) std::memcpy(&v, body.data() + offset, 2);
        return v;
    }
};

// Sends each request over a blocking socket and reads its answer at once; the answers wait in order
// until Deliver hands them to the view the way the main frame's receive path does.
class SyncHostLink : public IHostLink, private IFrameSink {
public:
    explicit SyncHostLink(int port)
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at = {};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        at.sin_port = htons(static_cast<u_short>(port));
        connected = connect(m_socket, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    }
    ~SyncHostLink()
    {
        closesocket(m_socket);
        WSACleanup();
    }

    bool HasConnection(int) override { return connected; }
    CSendQueue* Queue(int) override { return nullptr; }
    bool ExtMarketOnline() override { return false; }
    int SendRequest(int kind, const RequestTag& tag, const void* body, size_t length) override
    {
        if (refuseForced && tag.priority == 2)
            return -1;  // as the send queue refuses a forced request while an answer is due
        uint8_t frame[kRequestFrameRoom];
        const size_t n = BuildRequestFrame(kind, tag, body, length, frame);
        if (n == 0 ||
            send(m_socket, reinterpret_cast<const char*>(frame), static_cast<int>(n), 0) != static_cast<int>(n))
            return -1;
        SentPageRequest sentRequest{
            kind, 0,
            std::vector<uint8_t>(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + length), tag};
        sentRequest.code = sentRequest.U16(0);
        sent.push_back(sentRequest);
        m_kind = kind;
        m_got = false;
        char buffer[8192];
        while (!m_got) {
            const int r = recv(m_socket, buffer, sizeof buffer, 0);
            if (r <= 0) return -1;
            m_reassembler.ProcessRead(reinterpret_cast<uint8_t*>(buffer), static_cast<size_t>(r), *this);
        }
        return 0;
    }

    // Hands every waiting answer to the view, after its quotes went into the stock table as the main
    // frame stores them; returns how many.
    int Deliver(IAnswerTaker& view)
    {
        int n = 0;
        while (!pending.empty()) {
            auto answer = std::move(pending.front());
            pending.pop_front();
            const HostAnswer value = AnswerOf(answer.first, *answer.second);
            if (store) store->StoreQuotes(value);
            view.TakeAnswer(value);
            ++n;
        }
        return n;
    }

    bool connected = false;
    bool refuseForced = false;
    CHostCodec* store = nullptr;  // the codec whose quote store the answers pass first
    std::vector<SentPageRequest> sent;
    std::deque<std::pair<int, std::unique_ptr<AnswerBuffer>>> pending;

private:
    void OnFrame(const ReplyHeader& header, const uint8_t* body, size_t length) override
    {
        auto buffer = std::make_unique<AnswerBuffer>();
        if (UnpackAnswerFrame(header, body, length, buffer.get()) == AnswerOutcome::Answer)
            pending.emplace_back(m_kind, std::move(buffer));
        m_got = true;
    }

    SOCKET m_socket = INVALID_SOCKET;
    CFrameReassembler m_reassembler;
    int m_kind = 0;
    bool m_got = false;
};

// The market, the host, the codec and a frame with one grid view.
class GridWorld {
public:
    explicit GridWorld(int marketMinute = 630, bool full = false) : m_home(fixture::MakeTempFolder("grid"))
    {
        fixture::Options options;
        options.full = full;
        fixture::WriteMarketFixture(m_home, options);
        session = std::make_unique<CMarketSession>(TheTestShell);
        std::snprintf(session->State().userFolder, sizeof session->State().userFolder, "%s",
                      fixture::UserFolderOf(m_home).c_str());
        std::snprintf(session->State().homeFolder, sizeof session->State().homeFolder, "%s", m_home.c_str());
        loaded = session->Load(false) == 1;
        LoadQuoteTabs();
        static bool drawToolsMade = false;
        if (!drawToolsMade) {
            g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
            drawToolsMade = true;
        }
        host = std::make_unique<quotehost::CQuoteHost>(options);
        quotehost::Switches switches;
        switches.marketMinute = marketMinute;
        host->SetSwitches(switches);
        host->Start();
        link = std::make_unique<SyncHostLink>(host->Port());
        codec = std::make_unique<CHostCodec>(*link, codecShell);
        codec->Init();
        link->store = codec.get();
        LiveState().quoteHostOnline = true;
    }
    ~GridWorld()
    {
        CloseFrame();
        codec.reset();
        link.reset();
        host->Stop();
        session.reset();
        fixture::RemoveFolder(m_home);
    }

    // What the world's grid views get: its codec and the default fonts and colours, nothing optional.
    GridViewServices Services() const
    {
        return GridViewServices{*codec, DefaultDrawToolsSettings(), {}, {}, {}, {}, {}, {}};
    }
    // A frame of the given size with a grid view of the session; the view's first page request goes out.
    CGridView* OpenFrame(int width = 1000, int height = 640) { return OpenFrame(Services(), width, height); }
    CGridView* OpenFrame(const GridViewServices& services, int width = 1000, int height = 640)
    {
        view = OpenInNewFrame(new CGridView(*session, services), "行情", width, height, &frame);
        if (!view) return nullptr;
        Pump();
        return view;
    }
    void CloseFrame()
    {
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        frame = nullptr;
        view = nullptr;
    }
    // Dispatches what is waiting, then hands the answers to the view until none is left.
    void Pump(int rounds = 3)
    {
        for (int i = 0; i < rounds; ++i) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (view) link->Deliver(*view);
        }
    }
    // The host's quote of a stock now.
    QUOTERECORD HostQuote(const STOCKRECORD* s) const
    {
        quotehost::StockDay day;
        quotehost::BuildStockDay(*host, s->market, s->code, &day);
        return quotehost::QuoteAfter(day, quotehost::ElapsedMinutes(host->GetSwitches()));
    }
    void SetMinute(int minute)
    {
        quotehost::Switches s = host->GetSwitches();
        s.marketMinute = minute;
        host->SetSwitches(s);
    }

    ShellAnswers shellAnswers;
    ScopedValue<bool> keepOnline = KeepValue(LiveState().quoteHostOnline);
    ScopedText<sizeof(LiveState().userFolder)> keepUser{LiveState().userFolder};
    ScopedText<sizeof(LiveState().homeFolder)> keepHome{LiveState().homeFolder};
    ScopedValue<CStockDataMgr*> keepTable = KeepValue(g_StockData);
    ScopedValue<LastGridType> keepLast = KeepValue(TheLastGridType);
    ScopedValue<GridOptions> keepOptions = KeepValue(TheGridOptions);
    std::unique_ptr<CMarketSession> session;
    std::unique_ptr<quotehost::CQuoteHost> host;
    std::unique_ptr<SyncHostLink> link;
    FakeCodecShell codecShell;
    std::unique_ptr<CHostCodec> codec;
    CFrameWnd* frame = nullptr;
    CGridView* view = nullptr;
    bool loaded = false;

private:
    std::string m_home;
};
