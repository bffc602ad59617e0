// Starting and stopping the formula engine and the information library.
#include "core/outside_libraries.h"

#include <cstring>
#include <string>

#include "core/logic/app_state.h"
#include "core/outside_data.h"
#include "libs/Infodesk/infodesk.h"
#include "libs/ZCalc/calc_interface.h"

namespace {

// The client's own instance: the engine's class with the client's deleting destructor.
class CClientCalc : public CalcInterface {
public:
    ~CClientCalc() override = default;
};

// Owned here and set only after Init has succeeded and the callback is registered, so
// GetCalcInterface never hands out a half-started engine.
CalcInterface* g_calc = nullptr;

}  // namespace

int CreateCalcInterface()
{
    // A repeated call answers 1 even if the first load found damage, so CalcStatusText has nothing
    // to tell for it.
    if (g_calc) return 1;
    CClientCalc* calc = new CClientCalc;
    std::string ini = std::string(LiveState().homeFolder) + "Zexw.ini";
    const int status = calc->Init(LiveState().homeFolder, LiveState().userFolder, ini.c_str(), "");
    // On failure g_calc stays null, so a later call starts again with a fresh engine.
    if (status == CALC_LOAD_FAILED) {
        delete calc;
        return 0;
    }
    calc->RegisterDataIO(DataIOCallback);
    g_calc = calc;
    return status;
}

const char* CalcStatusText(int status)
{
    switch (status) {
    case CALC_LOAD_DAMAGED_SET_ASIDE:
        return "用户公式文件 UserFormula.txt 中有损坏的公式定义，其余公式已全部读入。\r\n"
               "原文件已另存为 UserFormula.txt.bad。";
    case CALC_LOAD_DAMAGED_KEPT:
        return "用户公式文件 UserFormula.txt 中有损坏的公式定义，其余公式已全部读入。\r\n"
               "原文件无法另存，本次对公式的修改不会写回该文件。";
    default: return nullptr;
    }
}

CalcInterface* GetCalcInterface() { return g_calc; }

// Deleting null does nothing. Clearing the pointer keeps GetCalcInterface from returning a freed
// engine and lets CreateCalcInterface build a new one.
void DeleteCalcInterface()
{
    delete g_calc;
    g_calc = nullptr;
}

int StartInfoLibrary(HWND mainWindow, int lastTradingDate, const char* userName, int32_t value, uint8_t level,
                     const char* userInfo, int shellFlag)
{
    // Registered ahead of INFO_Init, so both callbacks are in place while the library initialises;
    // the engine gets its callback after Init.
    INFO_RegisterCallBack(DataIOCallback, OutsideCommandCallback);
    std::string cfg = std::string(LiveState().homeFolder) + "connect.cfg";
    int result = INFO_Init(mainWindow, lastTradingDate, LiveState().homeFolder, LiveState().userFolder, cfg.c_str(), "",
                           UM_INFO_EVENT, shellFlag);
    // Runs whatever INFO_Init returned. A null or empty name becomes GUEST, and null user info an
    // empty string.
    INFO_SetLoginName(userName && *userName ? userName : "GUEST", value, level, userInfo ? userInfo : "");
    return result;
}

void SetInfoFontScheme(const uint32_t colors[40], int systemSize, int arialSize, int songSize, uint16_t menuFlag1,
                       uint16_t menuFlag2)
{
    InfoColorBlock c{};
    // With null colours the block stays all zero.
    if (colors) std::memcpy(c.colors, colors, sizeof c.colors);
    InfoFontBlock f{};
    const char* faces[3] = {"System", "Arial", "宋体"};
    const int sizes[3] = {systemSize, arialSize, songSize};
    for (int i = 0; i < 3; ++i) {
        // Copying at most one byte less than the field into a zeroed block keeps the name
        // terminated.
        std::strncpy(f.fonts[i].face, faces[i], sizeof f.fonts[i].face - 1);
        f.fonts[i].size = static_cast<int16_t>(sizes[i]);
    }
    InfoMenuBlock m{};
    m.flags[0] = menuFlag1;
    m.flags[1] = menuFlag2;
    INFO_Scheme(c, f, m);
}
