/*
 * Moves the client's settings between two ini documents and the structures the program runs on,
 * without touching files itself. For user.ini one table describes nearly all the keys: LoadUserIni
 * walks it to read, SaveUserIni walks it again to write, and a Target lets an entry point into
 * either UserIniSettings or AppState. What the table cannot express, such as defaults that depend
 * on the context, forced values and the often-used indicators, is handled around those two loops.
 * FillGridOptions copies values that are already loaded, so it belongs after LoadUserIni.
 * LoadSystemIni is independent of the table and rebuilds the paths, trading sessions and
 * information menu from Zexw.ini.
 */
#include "settings/user_settings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/text_helpers.h"
#include "core/logic/host_checks.h"

// The header's extern declaration gives this array external linkage; a const array at namespace
// scope would otherwise be visible in this file only. The list must keep exactly kOftenUseZbCount
// names, since a shorter one would still compile and end in null pointers. Names are copied into
// 13-byte slots, so 12 characters is the most one can have.
const char* const kOftenUseZbNames[kOftenUseZbCount] = {"MACD", "DMI", "DMA", "FSL",  "TRIX", "BRAR", "CR",  "VR",
                                                        "OBV",  "ASI", "EMV", "WVAD", "RSI",  "WR",   "SAR", "KDJ",
                                                        "CCI",  "ROC", "MTM", "BOLL", "PSY",  "MCST"};
// Defaults for FavUseZb00 to FavUseZb10, matched by position: reordering the names changes which
// default a slot gets when its key is missing.
const char* const kFavUseZbNames[kFavUseZbCount] = {"VOL",  "MACD", "DMI", "DMA", "FSL", "TRIX",
                                                    "BRAR", "CR",   "VR",  "OBV", "ASI"};

namespace {

// Holds references only, so it must not outlive the two structures it was made from. It lets one
// table serve whichever instances the caller passes in.
struct Target {
    UserIniSettings& user;
    AppState& state;
};

// The tips file's lines are numbered from 0; a number past the last line shows the first.
constexpr int kMaxTipNumber = 100000;

// Decides which type ReadEntry and WriteEntry cast the variable's address to. The compiler cannot
// check this against the member, so an Int entry that points at a bool would write four bytes over
// its neighbours.
enum class Kind { Switch, Int, Short, Byte, Text, Float, IntToFloat };
// OrDefault replaces an out-of-range number with the default, Clamp moves it to the nearest limit,
// and MulNum accepts 4, 9 and 16 only.
enum class Range { None, OrDefault, Clamp, MulNum };

// One key of "user.ini". ref gives the variable's address; its type follows kind.
struct KeyEntry {
    std::string section;
    std::string key;
    Kind kind = Kind::Int;
    // A plain function pointer, so only lambdas without captures fit here. The variable is looked
    // up anew on each call, which keeps addresses of particular instances out of the shared table.
    void* (*ref)(Target&, int) = nullptr;
    int index = 0;  // passed to ref (the slot of a repeated key)
    int def = 0;
    std::string textDef;
    int size = 0;  // Text: buffer size; Float: characters read + 1
    Range range = Range::None;
    int lo = 0, hi = 0;
    // When false, SaveUserIni skips the entry and the document keeps the value it already has,
    // whatever the variable holds by then.
    bool writeBack = true;
};

// U reaches a member of UserIniSettings, UI does the same with the slot number i usable inside the
// member expression, and S reaches a member of AppState. For a character array the result is the
// address of its first character.
#define U(m) [](Target& t, int) -> void* { return &t.user.m; }
#define UI(m) [](Target& t, int i) -> void* { return &t.user.m; }
#define S(m) [](Target& t, int) -> void* { return &t.state.m; }

// The order of the calls below is the order in which keys are read and written. The defaults given
// here win over the member initialisers of UserIniSettings, because LoadUserIni assigns a value
// for each entry; change both together.
std::vector<KeyEntry> BuildTable()
{
    std::vector<KeyEntry> t;
    auto add = [&](const char* section, std::string key, Kind kind, void* (*ref)(Target&, int), int def,
                   int index = 0) -> KeyEntry& {
        KeyEntry e;
        e.section = section;
        e.key = std::move(key);
        e.kind = kind;
        e.ref = ref;
        e.index = index;
        e.def = def;
        t.push_back(e);
        // The reference points into the vector and may dangle once another entry is added. Callers
        // have to finish adjusting an entry before the next call that adds one.
        return t.back();
    };
    auto sw = [&](const char* key, void* (*ref)(Target&, int), int def) -> KeyEntry& {
        return add("Other", key, Kind::Switch, ref, def);
    };
    auto in = [&](const char* key, void* (*ref)(Target&, int), int def) -> KeyEntry& {
        return add("Other", key, Kind::Int, ref, def);
    };
    auto ranged = [&](const char* key, void* (*ref)(Target&, int), int def, int lo, int hi) -> KeyEntry& {
        KeyEntry& e = in(key, ref, def);
        // The default should itself lie between lo and hi, because it is what a rejected number
        // becomes.
        e.range = Range::OrDefault;
        e.lo = lo;
        e.hi = hi;
        return e;
    };
    // Numbers a later step computes with are held in their range.
    auto clamped = [](KeyEntry& e, int lo, int hi) -> KeyEntry& {
        e.range = Range::Clamp;
        e.lo = lo;
        e.hi = hi;
        return e;
    };
    // Text entries take their default from textDef; the numeric default stays 0 and is not used.
    // size counts the terminating zero, so 13 allows 12 characters.
    auto text = [&](const char* section, std::string key, void* (*ref)(Target&, int), const char* def, int size,
                    int index = 0) -> KeyEntry& {
        KeyEntry& e = add(section, std::move(key), Kind::Text, ref, 0, index);
        e.textDef = def;
        e.size = size;
        return e;
    };

    // Display and window layout.
    sw("SimpleMode", U(simpleMode), 0).writeBack = false;
    sw("bToolBarShow", U(toolBarShow), 1);  // default 0 in simple mode (LoadUserIni)
    sw("bStatusBarShow", U(statusBarShow), 1);
    ranged("ToolBarPos", U(toolBarPos), 0, 0, 3);
    sw("AutoHideBar", U(autoHideBar), 0);
    ranged("nTreePosition", U(treePosition), 0, 0, 1);
    sw("bTreeShow", U(treeShow), 0);
    in("LastTreeSel", U(lastTreeSel), 0);
    ranged("nRestPosition", U(restPosition), 0, 0, 1);
    sw("bRestShow", U(restShow), 0);
    in("LastRestSel", U(lastRestSel), 0);
    sw("BigStatusBar", U(bigStatusBar), 0).writeBack = false;
    sw("Min2Tray", U(min2Tray), 0);
    sw("HasMovingInfo", U(hasMovingInfo), 0);
    sw("HasPopTip", U(hasPopTip), 1);
    sw("FullScreenNotify", U(fullScreenNotify), 1);
    ranged("MenuMode", U(menuMode), 0, 0, 1);
    sw("ExtendXPStyle", U(extendXPStyle), 0);
    sw("ClassXP", U(classXP), 1);
    add("HOTKEY", "VIRTKEY", Kind::Int, U(hotVirtKey), 88);
    add("HOTKEY", "COMBOKEY", Kind::Int, U(hotComboKey), 4);
    add("HOTKEY", "BOSSKEY", Kind::Switch, U(bossKey), 0);
    add("HOTKEY", "INFO", Kind::Switch, U(hotKeyInfo), 0);
    static const char* const fontNames[kUserFontCount] = {"System", "Arial", "宋体", "System"};
    static const int fontSizes[kUserFontCount] = {16, 15, 14, 16};
    for (int i = 0; i < kUserFontCount; ++i) {
        // Keys count from 1 and slots from 0: FONTNAME1 fills fonts[0]. The slot travels as the
        // entry's index because the lambda cannot capture i.
        text("Other", "FONTNAME" + std::to_string(i + 1), UI(fonts[i].name), fontNames[i], 38, i);
        add("Other", "FONTSIZE" + std::to_string(i + 1), Kind::Int, UI(fonts[i].size), fontSizes[i], i);
        add("Other", "FontWeigth" + std::to_string(i + 1), Kind::Int, UI(fonts[i].weight), 400, i);
    }
    KeyEntry& txtSize = in("TxtFontSize", U(txtFontSize), 8);
    txtSize.range = Range::Clamp;
    txtSize.lo = 1;
    txtSize.hi = 50;
    in("TxtColor", U(txtColor), 0xFFFFFF);

    // Refresh, paging and network.
    ranged("NetCondition", S(netCondition), 1, 0, 3);
    ranged("AutoPageTime", U(autoPageTime), 8, 4, 600);
    // The default equals the lower limit, and a number outside the range falls back to it rather
    // than to the nearer limit: 90 becomes 4, not 60.
    ranged("HQRefreshTime", U(hqRefreshTime), 4, 4, 60);
    ranged("StatusRefreshTime", U(statusRefreshTime), 5, 5, 60);
    ranged("ZFPeriod", U(zfPeriod), 5, 1, 60);
    sw("UseAutoConnect", U(useAutoConnect), 1);
    sw("NLB", U(nlb), 0);
    in("LastLoginType", U(lastLoginType), 0);
    sw("UseDS", U(useDS), 0).writeBack = false;
    sw("Day_WriteDisk", S(dayWriteDisk), 0);
    sw("NotifyDownLoad", U(notifyDownLoad), 1);
    sw("NotifyDataIntegrity", U(notifyDataIntegrity), 1);

    // Quote tables and reports.
    ranged("FirstGPType", U(firstGPType), 6, -1, 18);
    in("FirstBlockFlag", U(firstBlockFlag), 0);
    ranged("FirstHisGPType", U(firstHisGPType), 6, -1, 18);
    in("FirstHisBlockFlag", U(firstHisBlockFlag), 0);
    sw("LockHQSort", U(lockHQSort), 0);
    sw("NoXHCol", U(noXHCol), 0);
    sw("NoHScroll", U(noHScroll), 0);
    sw("NoVScroll", U(noVScroll), 1);
    sw("ShowHqMine", U(showHqMine), 1);
    sw("DrawBlue", U(drawBlue), 1);
    sw("HasZBFlag", U(hasZBFlag), 0);
    sw("LongHighLine", U(longHighLine), 1);
    sw("TranparentTab", U(tranparentTab), 0);
    add("Other", "GridHZType", Kind::Short, U(gridHZType), 0);
    static const int qrDefaults[5] = {3, 5, 10, 20, 60};
    for (int i = 0; i < 5; ++i) {
        KeyEntry& e = add("Other", "QRParam" + std::to_string(i + 1), Kind::Int, UI(qrParam[i]), qrDefaults[i], i);
        // Clamped, unlike most ranged keys: a QRParam3 of 500 is held at 299 instead of returning
        // to its default 10.
        e.range = Range::Clamp;
        e.lo = 1;
        e.hi = 299;
    }
    sw("HisViewTQ", U(hisViewTQ), 1);
    in("CurBlockFlag", U(curBlockFlag), 0);
    in("ZBReportSortIndex", U(zbReportSortIndex), 2);
    in("ZHStyle", U(zhStyle), 0);
    // A whole number in the file but a float in memory. An entry of 5 is clamped to 10 and stored
    // as 10.0; on saving, FloatToInt drops any fraction the run has given it.
    clamped(add("Other", "HLIGHTAMOUT", Kind::IntToFloat, S(bigOrderAmount), 100), 10, 100000);  // 万元
    in("HLIGHTNOWVOL", S(bigOrderVolume), 500);
    in("BigVolTick", U(bigVolTick), 500);
    in("BigVol", U(bigVol), 500);
    KeyEntry& dollar = add("RATE", "DOLLAR_RATE", Kind::Float, S(capital.dollarRate), 0);
    // A Float entry's default is text too, since ReadEntry parses it in the same way as a value
    // from the file.
    dollar.textDef = "7.800";
    dollar.size = 40;
    dollar.writeBack = false;
    KeyEntry& hongKong = add("RATE", "HONKONG_RATE", Kind::Float, S(capital.hongKongRate), 0);
    hongKong.textDef = "1.000";
    hongKong.size = 40;
    hongKong.writeBack = false;

    // Charts and indicators.
    in("MulNum", U(mulNum), 9).range = Range::MulNum;
    ranged("FixedWidth", U(fixedWidth), 185, 160, 300);
    ranged("FixedWidth2", U(fixedWidth2), 185, 172, 300);
    sw("LeftHQInfo", U(leftHQInfo), 0);
    sw("BigHQ", U(bigHQ), 0);
    sw("ShowBS", U(showBS), 1);
    sw("ShowJUNJ", U(showJUNJ), 0);
    sw("PillarBSChart", U(pillarBSChart), 0);  // default 1 with NelkStyle (LoadUserIni)
    sw("BoldZSTLine", U(boldZSTLine), 0);
    sw("DiffVolColor", U(diffVolColor), 0);
    sw("Tick2Priority", U(tick2Priority), 1);
    ranged("MainZb", U(mainZb), 0, 0, 4);
    sw("DrawMainZb", U(drawMainZb), 1);
    in("MainAxis", U(mainAxis), 0);
    sw("XHidden", U(xHidden), 0);
    sw("YHidden", U(yHidden), 1);
    in("PerScale", U(perScale), 10);
    in("PerSect", U(perSect), 4);
    in("ZBWINNUM", U(zbWinNum), 3);
    in("InitKNum", U(initKNum), -1);
    sw("RealUPK", U(realUPK), 0);
    in("MinNNum", S(multiMinuteUnits), 10);
    in("DayNNum", S(multiDayUnits), 45);
    sw("FxtShowInfoDlg", U(fxtShowInfoDlg), 1);
    sw("FxtShowTab", U(fxtShowTab), 0);
    in("HQX", U(hqX), 600);
    in("HQY", U(hqY), 500);
    sw("HQMINIMIZE", U(hqMinimize), 0);
    sw("ActTogether", U(actTogether), 1);
    ranged("CBSwitch", U(cbSwitch), 1, 0, 2);
    in("TQType", S(capital.adjustType), 0);
    sw("VOLTQ", S(capital.adjustVolume), 0);
    in("TqStart", S(capital.fixedDate), 20060101);
    in("GZPERMIN", U(gzPerMin), 120);
    KeyEntry& step = add("Other", "JiangEnStep", Kind::Float, U(jiangEnStep), 0);
    step.textDef = "0.1";
    step.size = 10;
    ranged("JiangEnMode", U(jiangEnMode), 0, 0, 1);
    for (int i = 0; i < kFavUseZbCount; ++i) {
        char key[16];
        // Two digits, counted from 0, unlike the font and QRParam keys, which count from 1 without
        // padding.
        std::snprintf(key, sizeof key, "FavUseZb%02d", i);
        text("Other", key, UI(favUseZb[i]), kFavUseZbNames[i], 13, i);
    }
    text("Other", "FirstChartZb", U(firstChartZb), "MA", 13);
    text("Other", "LastExp", U(lastExp), "", 13);
    text("Other", "LastKLine", U(lastKLine), "", 13);
    text("Other", "LastZBSort", U(lastZBSort), "", 13);

    // Alerts and information.
    sw("WarnSwitch", U(warnSwitch), 0);
    sw("TjWarnSwitch", U(tjWarnSwitch), 0);
    sw("EXTERNINFO", U(externInfo), 0).writeBack = false;
    sw("ExternZedozo", U(externZedozo), 0).writeBack = false;
    in("CurrentJBM", U(currentJBM), 0);
    sw("F10Segment", U(f10Segment), 1);
    ranged("FindRadio", U(findRadio), 0, 0, 1);
    sw("AddBlockPrompt", S(addBlockPrompt), 0);
    sw("StartTips", U(startTips), 0);
    clamped(in("TipFilePos", U(tipFilePos), 0), 0, kMaxTipNumber);
    sw("AWeekNoHint", U(aWeekNoHint), 0);
    in("NoHintStartDate", U(noHintStartDate), 0);

    // Trading accounts and layouts.
    sw("SaveZH", U(saveZH), 0);
    in("WhichZHType", U(whichZHType), 0);
    text("Other", "SaveZHStr", U(saveZHStr), "", 19);
    text("Other", "UserDef_CudPad", U(userDefCudPad), "", 64);
    text("Other", "PersonalPath", U(personalPath), "", 260);  // default the per-user folder (LoadUserIni)

    static const char* const scripts[kStatusIndexCount] = {"上证", "深证", "沪深", "中小"};
    static const int setCodes[kStatusIndexCount] = {1, 0, 0, 0};
    static const char* const codes[kStatusIndexCount] = {"999999", "399001", "399300", "399101"};
    for (int i = 0; i < kStatusIndexCount; ++i) {
        // One stem yields three keys per slot: StatusGP1_Script, StatusGP1_SetCode and
        // StatusGP1_Code all describe statusIndex[0].
        std::string stem = "StatusGP" + std::to_string(i + 1);
        text("Other", stem + "_Script", UI(statusIndex[i].script), scripts[i], 9, i);
        add("Other", stem + "_SetCode", Kind::Byte, UI(statusIndex[i].setCode), setCodes[i], i);
        text("Other", stem + "_Code", UI(statusIndex[i].code), codes[i], 9, i);  // 8 read, cut to 6
    }
    return t;
}

#undef U
#undef UI
#undef S

// The table is built on the first call and then shared, so it does not depend on the order in
// which static objects are initialised. It is const: defaults that vary per load are worked out in
// LoadUserIni, not stored here.
const std::vector<KeyEntry>& Table()
{
    static const std::vector<KeyEntry> table = BuildTable();
    return table;
}

// Converting a float outside int's range is undefined in C++, so the limits are tested first.
// 2147483648.0f is exactly 2 to the 31st, whereas the largest int has no exact float. Fractions
// are cut towards zero (99.9 gives 99) and NaN gives 0, which for HLIGHTAMOUT is clamped to 10 at
// the next load.
int FloatToInt(float value)
{
    if (std::isnan(value)) return 0;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return value < 2147483648.0f ? static_cast<int>(value) : 2147483647;
}

// def is passed separately from e.def so that a default replaced by the caller is honoured.
// Examples: AutoPageTime 3 gives 8 through OrDefault, QRParam1 0 gives 1 through Clamp, and MulNum
// 5 gives 9.
int ApplyRange(const KeyEntry& e, int value, int def)
{
    switch (e.range) {
    case Range::None: return value;
    case Range::OrDefault: return value < e.lo || value > e.hi ? def : value;
    case Range::Clamp: return value < e.lo ? e.lo : value > e.hi ? e.hi : value;
    case Range::MulNum: return value == 4 || value == 9 || value == 16 ? value : 9;
    }
    return value;
}

// def and textDef replace the entry's own defaults, which lets LoadUserIni vary them. The range is
// applied for Int and IntToFloat only; setting one on an entry of another kind has no effect.
void ReadEntry(const CIniDocument& ini, const KeyEntry& e, Target& target, int def, const std::string& textDef)
{
    void* p = e.ref(target, e.index);
    const char* sec = e.section.c_str();
    const char* key = e.key.c_str();
    switch (e.kind) {
    // Any non-zero number counts as on, so a 2 in the file is read as true and saved as 1.
    case Kind::Switch: *static_cast<bool*>(p) = ini.GetInt(sec, key, def) != 0; break;
    case Kind::Int: *static_cast<int*>(p) = ApplyRange(e, ini.GetInt(sec, key, def), def); break;
    case Kind::Short: *static_cast<int16_t*>(p) = static_cast<int16_t>(ini.GetInt(sec, key, def)); break;
    case Kind::Byte: *static_cast<uint8_t*>(p) = static_cast<uint8_t>(ini.GetInt(sec, key, def)); break;
    case Kind::IntToFloat:
        *static_cast<float*>(p) = static_cast<float>(ApplyRange(e, ini.GetInt(sec, key, def), def));
        break;
    case Kind::Text:
        CopyText(static_cast<char*>(p), static_cast<size_t>(e.size),
                 ini.GetString(sec, key, textDef.c_str(), static_cast<size_t>(e.size)));
        break;
    case Kind::Float: {
        std::string text = ini.GetString(sec, key, textDef.c_str(), static_cast<size_t>(e.size));
        // strtod stops at the first character that does not belong to a number: "7.8x" gives 7.8,
        // and text without a number gives 0. The bounds below come before the cast because
        // converting a double beyond the float's range is undefined.
        double value = std::strtod(text.c_str(), nullptr);
        // A number beyond the float's range is held at its largest value.
        if (value > FLT_MAX)
            value = FLT_MAX;
        else if (value < -FLT_MAX)
            value = -FLT_MAX;
        *static_cast<float*>(p) = static_cast<float>(value);
        break;
    }
    }
}

// No range is applied on the way out. A number that left its range during the run is written as it
// stands and corrected only when it is next loaded.
void WriteEntry(CIniDocument& ini, const KeyEntry& e, Target& target)
{
    const void* p = e.ref(target, e.index);
    const char* sec = e.section.c_str();
    const char* key = e.key.c_str();
    switch (e.kind) {
    case Kind::Switch: ini.SetString(sec, key, *static_cast<const bool*>(p) ? "1" : "0"); break;
    case Kind::Int: ini.SetInt(sec, key, *static_cast<const int*>(p)); break;
    case Kind::Short: ini.SetInt(sec, key, *static_cast<const int16_t*>(p)); break;
    case Kind::Byte: ini.SetInt(sec, key, *static_cast<const uint8_t*>(p)); break;
    case Kind::IntToFloat: ini.SetInt(sec, key, FloatToInt(*static_cast<const float*>(p))); break;
    case Kind::Text: ini.SetString(sec, key, static_cast<const char*>(p)); break;
    case Kind::Float: {
        // Room for the longest case: the largest float has 39 digits before the point, which with
        // sign, point and three decimals makes 44 characters.
        char text[64];
        // This key is written with three fixed decimals, so 0.1 is stored as 0.100 and finer
        // digits do not survive a save.
        if (e.key == "JiangEnStep")
            std::snprintf(text, sizeof text, "%.3f", static_cast<double>(*static_cast<const float*>(p)));
        else
            std::snprintf(text, sizeof text, "%g", static_cast<double>(*static_cast<const float*>(p)));
        ini.SetString(sec, key, text);
        break;
    }
    }
}

}  // namespace

bool LoadUserIni(CIniDocument& ini, const UserIniContext& context, UserIniSettings& user, AppState& state)
{
    Target target{user, state};
    // Read ahead of the loop because the default of bToolBarShow depends on it; this way the
    // result does not rest on SimpleMode's place in the table.
    bool simple = ini.GetInt("Other", "SimpleMode", 0) != 0;
    for (const KeyEntry& e : Table()) {
        // Working copies, since the table is shared by all loads. An override below matters only
        // when the document has no value of its own for that key.
        int def = e.def;
        std::string textDef = e.textDef;
        if (e.key == "bToolBarShow" && simple)
            def = 0;
        else if (e.key == "PillarBSChart" && context.nelkStyle)
            def = 1;
        else if (e.key == "PersonalPath")
            textDef = context.userFolder;
        ReadEntry(ini, e, target, def, textDef);
    }
    // Has to follow the loop, which has just set classXP from the document. ClassXP is written
    // back, so a forced false is also what SaveUserIni stores.
    if (!context.enableClassXP) user.classXP = false;
    user.platformIsNT = context.platformIsNT;
    user.nelkStyle = context.nelkStyle;
    user.diffVolMode = context.diffVolMode;
    user.currentScheme = context.nelkStyle ? 4 : 2;
    // Replaces the weight just read from FontWeigth2, whatever it was. SameName compares the name
    // actually loaded, so a user who picked another font for this slot keeps the chosen weight.
    if (!context.platformIsNT && CIniDocument::SameName(user.fonts[1].name, "Arial")) user.fonts[1].weight = 700;
    for (StatusIndexSetting& s : user.statusIndex) s.code[6] = 0;
    // PartTQ has no table entry and is not read from the document; only SaveUserIni deals with its
    // key.
    user.partTQ = false;

    // The often-used indicators: the count is bounded by the built-in list, whose names are the defaults.
    int often = ini.GetInt("Other", "nOftenUseZb", kOftenUseZbCount);
    if (often < 0) often = 0;
    if (often > kOftenUseZbCount) often = kOftenUseZbCount;
    user.oftenUseCount = often;
    // Fills all the slots first, so those beyond the count still hold valid names. With
    // nOftenUseZb=3, slots 0 to 2 are then read from OftenUseZb00 to OftenUseZb02 and slots 3 to
    // 21 keep the built-in names.
    for (int i = 0; i < kOftenUseZbCount; ++i)
        CopyText(user.oftenUseZb[i], sizeof user.oftenUseZb[i], kOftenUseZbNames[i]);
    for (int i = 0; i < often; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "OftenUseZb%02d", i);
        CopyText(user.oftenUseZb[i], sizeof user.oftenUseZb[i], ini.GetString("Other", key, kOftenUseZbNames[i], 13));
    }

    user.comShowQuoteFrame = true;
    user.comShowTickFrame = true;
    user.zstShowVolume = true;

    user.levelUpLastTime = ini.GetInt("LevelUp", "LastTime", 0);
    // Once a date has been stored, later loads find it non-zero, leave the document alone and
    // return false.
    if (user.levelUpLastTime == 0) {
        user.levelUpLastTime = context.today;
        ini.SetInt("LevelUp", "LastTime", context.today);
        return true;
    }
    return false;
}

void SaveUserIni(CIniDocument& ini, const UserIniSettings& user, const AppState& state)
{
    // The table's references are to writable variables; nothing is changed through them here.
    Target target{const_cast<UserIniSettings&>(user), const_cast<AppState&>(state)};
    for (const KeyEntry& e : Table()) {
        if (!e.writeBack) continue;
        // Each save moves the next start on to the following tip: 7 in memory is written as 8.
        // user.tipFilePos itself is unchanged, so saving twice in a run advances by one only.
        // Limiting before adding rules out overflow; a written 100001 is clamped to 100000 when
        // loaded.
        if (e.key == "TipFilePos") {
            ini.SetInt("Other", "TipFilePos", std::min(user.tipFilePos, kMaxTipNumber) + 1);
            continue;
        }
        WriteEntry(ini, e, target);
        // Tied to the CBSwitch entry to place PartTQ right after it. Should that entry be renamed,
        // removed or no longer written back, PartTQ would stop being saved.
        if (e.key == "CBSwitch") ini.SetString("Other", "PartTQ", user.partTQ ? "1" : "0");
    }
}

// Copies values without checking them, relying on LoadUserIni for ranges such as the 4 to 600
// seconds of autoPageTime. The result is a snapshot: a setting changed afterwards reaches the
// grids only through another call.
void FillGridOptions(const UserIniSettings& user, bool littleFlux, GridOptions& out)
{
    out.noHScroll = user.noHScroll;
    out.noVScroll = user.noVScroll;
    out.transparentTab = user.tranparentTab;
    out.longHighLine = user.longHighLine;
    out.lockSort = user.lockHQSort;
    out.drawBlue = user.drawBlue;
    out.bigStatusBar = user.bigStatusBar;
    out.noRowNumbers = user.noXHCol;
    out.statWeighting = user.gridHZType;
    out.autoPageSeconds = user.autoPageTime;
    out.littleFlux = littleFlux;
    out.infoMarks = user.showHqMine;
}

void SetCommSettings(CIniDocument& ini, UserIniSettings& user, bool useDS, bool fastestHost)
{
    user.useDS = useDS;
    // Held in memory until SaveUserIni writes NLB through the table. Storing the document straight
    // after this call would therefore keep the new UseDS but the old NLB.
    user.nlb = fastestHost;
    ini.SetInt("Other", "UseDS", useDS ? 1 : 0);
}

// ----- "Zexw.ini" -----

namespace {

void CopyPath(char* dest, size_t size, const std::string& text) { CopyText(dest, size, text); }

// Assembles a little-endian number byte by byte, so neither alignment nor the machine's byte order
// matters: bytes 1, 2, 0, 0 give 513. The cast to uint8_t keeps bytes above 127 from being
// sign-extended. The caller must make sure that four bytes exist from offset on.
int ReadInt32(const std::string& bytes, size_t offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
    return static_cast<int>(v);
}

}  // namespace

void LoadSystemIni(const CIniDocument& ini, const std::string& home, const std::string& user, int today,
                   const std::string& urgent, SystemSettings& out)
{
    SystemPaths& p = out.paths;
    // Clears what an earlier load left in the structure, so that a reused one starts from zeros.
    p = SystemPaths{};
    CopyPath(p.dataPath, sizeof p.dataPath, home + "vipdoc\\");
    CopyPath(p.userPath, sizeof p.userPath, user);
    p.gpfznum = static_cast<int16_t>(ini.GetInt("File", "gpfznum", 250));
    p.qhfznum = static_cast<int16_t>(ini.GetInt("File", "qhfznum", 360));

    static const char* const szKeys[6] = {"SZQSK", "SZQSS", "SZHSK", "SZHSS", "SZYSK", "SZYSS"};
    static const char* const shKeys[6] = {"SHQSK", "SHQSS", "SHHSK", "SHHSS", "SHYSK", "SHYSS"};
    for (int row = 0; row < 2; ++row) {
        SessionTable& table = out.sessions[row];
        // Minutes after midnight: 570 is 9:30, 690 is 11:30, 780 is 13:00 and 900 is 15:00. The
        // slots after the second session repeat its end.
        static const uint16_t kBuiltinHours[8] = {570, 690, 780, 900, 900, 900, 900, 900};
        for (int i = 0; i < 8; ++i) table.minutes[i] = kBuiltinHours[i];
        for (int i = 0; i < 6; ++i)
            table.minutes[i] = static_cast<uint16_t>(ini.GetInt("TIME", (row ? shKeys : szKeys)[i], table.minutes[i]));
        // Only six times are configurable; the last two slots follow the final close. With
        // SZYSS=930, slots 5, 6 and 7 all hold 930. This comes before the check so that the table
        // is judged as a whole.
        table.minutes[6] = table.minutes[5];
        table.minutes[7] = table.minutes[5];
        // One bad time discards the whole row, since mixing configured and built-in hours could
        // give sessions that do not fit together. The other market's row is not affected.
        if (!ValidSessionTable(table)) std::memcpy(table.minutes, kBuiltinHours, sizeof table.minutes);
    }

    // All three source slots are filled below, but the count announces only the first.
    p.infoSourceCount = 1;
    static const char* const sourceNames[3] = {"个股资料1", "个股资料2", "个股资料3"};
    for (int i = 0; i < 3; ++i) {
        CopyPath(p.sourceNames[i], sizeof p.sourceNames[i], sourceNames[i]);
        CopyPath(p.szSourcePaths[i], sizeof p.szSourcePaths[i], home + "RemoteSZ\\");
        CopyPath(p.shSourcePaths[i], sizeof p.shSourcePaths[i], home + "RemoteSH\\");
    }

    out.infoMenu.clear();
    int n = ini.GetInt("XXMCFG", "XXMNUM", 0);
    // Only the upper end needs a limit: with zero or a negative number the loop, which counts from
    // 1, does not run.
    if (n > kMaxInfoMenuItems) n = kMaxInfoMenuItems;
    for (int i = 1; i <= n; ++i) {
        auto key = [i](const char* stem) { return std::string(stem) + std::to_string(i); };
        InfoMenuItem item;
        item.name = ini.GetString("XXMCFG", key("MENUNAME").c_str(), "", 256);
        item.type = ini.GetInt("XXMCFG", key("TYPE").c_str(), 0);
        item.titleRow = ini.GetInt("XXMCFG", key("TITLEROW").c_str(), 0);
        item.path = ini.GetString("XXMCFG", key("PATH").c_str(), "", 256);
        // Paths of these three types are made to end with a backslash. An empty path stays empty
        // rather than turning into "\", and testing for it first matters because back() on an
        // empty string is undefined.
        if ((item.type == 118 || item.type == 120 || item.type == 124) && !item.path.empty() &&
            item.path.back() != '\\')
            item.path += '\\';
        out.infoMenu.push_back(item);
    }
    InfoMenuItem notice;
    notice.name = "紧急通告";
    notice.type = 130;
    notice.path = user + "urgent.dat";
    // Added regardless of XXMNUM, so the menu is never empty and holds at most 18 items, with the
    // notice last.
    out.infoMenu.push_back(notice);

    // The size is tested first so that the four date bytes at offset 122 are known to exist before
    // they are read. An empty string, meaning the file could not be read, gives false. A notice
    // ending today still counts as valid.
    out.urgentNoticeValid = urgent.size() >= kUrgentNoticeSize && ReadInt32(urgent, kUrgentEndDateOffset) >= today;
}
