// The main frame's side of IFrameServices (app/hosts/frame_services.h): what the hosts reach of the frame,
// made once with the frame's commands and handed to every host by reference.
#pragma once

#include "app/frame/frame_parts.h"
#include "app/hosts/frame_services.h"

// Lets the hosts work with the frame through an interface instead of the frame class itself. The
// inline accessors answer straight from the bundle of parts and touch neither the frame nor its
// commands; the other calls are only declared here. Forward declarations are enough for the frame
// and the commands because this class holds them by reference. Beyond those two references and the
// bundle it has no state of its own.
class CMainFrame;
class FrameCommands;

class CFrameHostServices final : public IFrameServices {
public:
    CFrameHostServices(CMainFrame& frame, FrameCommands& commands, const FrameParts& parts)
        : m_frame(frame), m_commands(commands), m_parts(parts)
    {}

    CFrameWnd& Window() override;
    IShellHost& Shell() override;
    CMarketSession& Session() override { return m_parts.session; }
    ShellState& Settings() override { return m_parts.settings; }
    CHostCodec& Codec() override { return m_parts.codec; }
    CAnswerSinks& AnswerSinks() override { return m_parts.answerSinks; }
    const KeyWizardSources& WizardSources() override { return m_parts.wizardSources; }
    CTradeModules& Trading() override { return m_parts.trading; }
    CModuleHost& Modules() override { return m_parts.modules; }
    void RunCommand(unsigned id) override;
    void PostCommand(unsigned id) override;
    void CloseWithoutQuestion() override;

    int ShowViewByType(int kind, int code) override;
    CView* ActiveView() override;
    int ClassifyView(const CView* view) override;
    CView* FindOpenView(const char* name) override;
    CView* OpenViewByTemplate(const char* name) override;
    void SendToView(CView* view, unsigned message, intptr_t wParam, intptr_t lParam) override;
    int FindStock(const char* code, int market) override;
    void SetInfoStock(int stock) override;
    void SetTxtSection(int section) override;
    IKeyWizardShell& WizardShell() override;
    void PostViewByType(int kind, int code) override;
    CView* FindViewByName(const char* name) override;
    int InfoStock() override;
    std::string WebInfoAddress() override;
    void SetMultiStock(int category, int block) override;
    void ShowToolbarGroup(int group) override;
    void RefreshStockTree() override;

    CWnd* ToolWindow(int slot) override;
    void SetToolWindow(int slot, CWnd* window) override;
    void CloseToolWindow(HWND window) override;
    void DropToolWindow(CWnd* tool) override;

    void RequestAutoRefresh(int minutes) override;
    CAlertWatch& Alerts() override;
    const ServerAlertRecord* ServerAlerts(int* count) override;
    HWND AssistWindow() override;
    void SetDownloadRunning(bool on) override;

private:
    // Not owned, like the commands below: both must outlive the last call made through this
    // object.
    CMainFrame& m_frame;
    FrameCommands& m_commands;
    // A const copy that still hands out changeable objects: this compiles because parts such as
    // session and settings are references. The copy therefore shares those objects, and they must
    // live as long as it does.
    const FrameParts m_parts;
};
