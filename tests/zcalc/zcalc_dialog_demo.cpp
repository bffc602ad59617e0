// Shows the engine's dialogs for a look at the screen: zcalc_dialog_demo [manager|editor|password]
// The editor opens on a user formula that does not compile, with the error at its place; "password"
// asks the password of a protected formula before its editor opens.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "libs/ZCalc/calc_interface.h"
#include "tools/fixture/market_fixture.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int)
{
    std::string folder = fixture::MakeTempFolder("zcalcdemo");
    FILE* f = std::fopen((folder + "UserFormula.txt").c_str(), "wb");
    if (f) {
        std::fputs("#FORMULA\r\nKIND=0\r\nNAME=MYLINE\r\nDESC=示例均线\r\nCATEGORY=5\r\nPARAM=N,1,100,1,10\r\n"
                   "USAGE=收盘价的N日均线与其趋势。\r\nSOURCE:\r\nM1:MA(CLOSE,N);\r\nM2:EMA(M1,N)*1.02,COLORRED;\r\n"
                   "TREND:SLOPE(M1,N) > 0 AND CROS(M1,M2);\r\n#END\r\n"
                   "#FORMULA\r\nKIND=0\r\nNAME=GUARDED\r\nDESC=受保护的公式\r\nPASSWORD=zex8\r\nSOURCE:\r\n"
                   "X:MA(C,5);\r\n#END\r\n",
                   f);
        std::fclose(f);
    }
    CalcInterface calc;
    calc.Init(folder.c_str(), folder.c_str(), "", "");
    if (std::strstr(cmdLine, "password"))
        calc.PopupDlg(0, calc.GetIndexNo(0, "GUARDED"), 4);
    else if (std::strstr(cmdLine, "editor"))
        calc.PopupDlg(0, calc.GetIndexNo(0, "MYLINE"), 4);
    else
        calc.PopupDlg(5);
    fixture::RemoveFolder(folder);
    return 0;
}
