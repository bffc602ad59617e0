// What the main frame is built with: the application's parts that live before the frame and after it, by
// reference. The application makes the frame with them (app_wiring.cpp); the frame hands them to its
// commands, whose services (host_services.h) hand them to the hosts of app/hosts.
#pragma once

class CAnswerSinks;
class CHostCodec;
class CMarketSession;
class CModuleHost;
class CTradeModules;
struct KeyWizardSources;
struct ShellState;

struct FrameParts {
    CMarketSession& session;
    ShellState& settings;
    CHostCodec& codec;
    CAnswerSinks& answerSinks;
    // Filled once the frame is made, before the first view opens.
    const KeyWizardSources& wizardSources;
    CTradeModules& trading;
    CModuleHost& modules;
};
