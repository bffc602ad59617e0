// The plug-in module host with the sample modules: binding (the incomplete module freed, the next taking
// its index, a count above 20 offering 20), function ids, the functions of two views exited one by one and
// the module with the last, a resize passed on, a parentless function opened twice, a refused show.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "options/module_host.h"
#include "tests/harness/test_files.h"

namespace {

std::string ModuleBinFolder()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string folder = self;
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

// Log lines "<entry>|<arguments>" of the module whose file name holds `module`, in order.
std::vector<std::string> ModuleCalls(const std::string& log, const std::string& module)
{
    std::vector<std::string> calls;
    const std::string text = ReadText(log);
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        const size_t bar = line.find('|');
        if (bar != std::string::npos && line.substr(0, bar).find(module) != std::string::npos)
            calls.push_back(line.substr(bar + 1));
    }
    return calls;
}

// A plain window standing in for an "ExternGn" view.
HWND ModuleTestView()
{
    return CreateWindowA("STATIC", "外部高级功能", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

class ModuleHost : public testing::Test {
protected:
    void SetUp() override
    {
        home = ScratchFolder("module_host", "home");
        log = home + "calls.log";
        SetEnvironmentVariableA("ZEXW_STANDIN_LOG", log.c_str());
        for (const char* name : {"module_partial.dll", "module_two.dll", "module_many.dll"})
            ASSERT_TRUE(CopyFileA((ModuleBinFolder() + "modules\\" + name).c_str(), (home + name).c_str(), FALSE))
                << name;
        context.homeFolder = home;
        context.userFolder = home + "user\\";
        context.dataCallback = reinterpret_cast<void*>(&ModuleTestView);
        context.commandCallback = reinterpret_cast<void*>(&ModuleTestView);
    }
    void TearDown() override { SetEnvironmentVariableA("ZEXW_STANDIN_LOG", nullptr); }
    int IndexOf(const CModuleHost& host, const std::string& name) const
    {
        for (int i = 0; i < host.Count(); ++i)
            if (host.Module(i).info.name == name) return i;
        return -1;
    }

    std::string home, log;
    ModuleHostContext context;
};

}  // namespace

TEST_F(ModuleHost, BindsCompleteModulesAndShowsByFunctionId)
{
    std::string message;
    {
        CModuleHost host(context);
        ASSERT_EQ(host.LoadModules(), 2);
        // The incomplete module was given its block and the callbacks, then freed; the others are listed
        // at 0 and 1 in the order they were found.
        EXPECT_EQ(ModuleCalls(log, "module_partial"),
                  (std::vector<std::string>{"GetModuleInfo|", "RegisterCallBack|1 1", "Detach|"}));
        const int two = IndexOf(host, "双功能模块"), many = IndexOf(host, "多功能模块");
        ASSERT_GE(two, 0);
        ASSERT_GE(many, 0);
        EXPECT_EQ(two + many, 1);
        EXPECT_EQ(host.Module(two).info.functionCount, 2);
        EXPECT_EQ(host.Module(many).info.functionCount, 20);

        // Function 3 of the many-function module; function 20 does not exist.
        HWND view = ModuleTestView();
        EXPECT_EQ(host.ShowModule(view, ModuleFunctionId(many, 3), &message), 1);
        EXPECT_EQ(host.ShowModule(view, ModuleFunctionId(many, 20), &message), 0);
        EXPECT_EQ(message, "");
        EXPECT_EQ(host.ShowModule(view, ModuleFunctionId(5, 0), &message), 0);
        // A show the module refuses: its own text, the function not open.
        EXPECT_EQ(host.ShowModule(view, ModuleFunctionId(many, 2), &message), 0);
        EXPECT_EQ(message, "样例模块拒绝显示");
        const std::vector<std::string> calls = ModuleCalls(log, "module_many");
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "InitModule|" + home + "|" + home + "user\\|0"), 1);
        EXPECT_NE(std::find(calls.begin(), calls.end(), "ShowModule|1 3 0"), calls.end());
        host.ExitModule(view);
        DestroyWindow(view);
    }
    // The host's end exits and frees every module.
    const std::vector<std::string> calls = ModuleCalls(log, "module_two");
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "ExitModule|-1");
    EXPECT_EQ(calls.back(), "Detach|");
}

TEST_F(ModuleHost, ViewsExitTheirFunctionsAndTheModuleWithTheLast)
{
    CModuleHost host(context);
    ASSERT_EQ(host.LoadModules(), 2);
    const int two = IndexOf(host, "双功能模块"), many = IndexOf(host, "多功能模块");
    ASSERT_GE(two, 0);
    std::string message;
    HWND first = ModuleTestView(), second = ModuleTestView();
    EXPECT_TRUE(host.ShowsInView(ModuleFunctionId(many, 0)));
    EXPECT_TRUE(host.ShowModule(first, ModuleFunctionId(many, 0), &message));
    EXPECT_TRUE(host.ShowModule(second, ModuleFunctionId(many, 4), &message));
    host.ArrangeWnd(first, 320, 240);
    std::vector<std::string> calls = ModuleCalls(log, "module_many");
    EXPECT_EQ(calls.back(), "ArrangeWnd|0 320 240");
    // Closing the first view exits only its function; the second exits the function and the module.
    size_t before = calls.size();
    host.ExitModule(first);
    calls = ModuleCalls(log, "module_many");
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()),
              std::vector<std::string>{"ExitModule|0"});
    before = calls.size();
    host.ExitModule(second);
    calls = ModuleCalls(log, "module_many");
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()),
              (std::vector<std::string>{"ExitModule|4", "ExitModule|-1"}));
    EXPECT_FALSE(host.Module(many).initialised);

    // A function with no parent: shown once, every later attempt is refused with the message.
    EXPECT_FALSE(host.ShowsInView(ModuleFunctionId(two, 1)));
    EXPECT_EQ(host.ShowModule(nullptr, ModuleFunctionId(two, 1), &message), 1);
    EXPECT_EQ(host.ShowModule(nullptr, ModuleFunctionId(two, 1), &message), 0);
    EXPECT_EQ(message, "请退出相同模块功能!");
    // A view closing never exits a parentless function.
    host.ExitModule(first);
    EXPECT_EQ(host.ShowModule(nullptr, ModuleFunctionId(two, 1), &message), 0);
    DestroyWindow(first);
    DestroyWindow(second);
}

TEST_F(ModuleHost, NoModulesLeaveTheListEmpty)
{
    const std::string empty = ScratchFolder("module_host", "empty");
    ModuleHostContext bare = context;
    bare.homeFolder = empty;
    CModuleHost host(bare);
    EXPECT_EQ(host.LoadModules(), 0);
    EXPECT_EQ(host.Count(), 0);
    std::string message;
    EXPECT_EQ(host.ShowModule(nullptr, 0, &message), 0);
}
