// "user.ini" and "Zexw.ini": the key table's ranges and defaults, what is written back and what is
// left alone, and the INI document that keeps the lines the client does not know.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "base/ini_document.h"
#include "settings/user_settings.h"

namespace {

// The default date is fixed, so no expected value depends on the clock. The user folder ends in a
// backslash, and the loader hands it on unchanged as the default personal path.
UserIniContext Context(int today = 20240105)
{
    UserIniContext c;
    c.userFolder = "C:\\zexw\\T0002\\";
    c.today = today;
    return c;
}

// The parsed document is kept beside the settings because SaveUserIni writes into a document. A
// test that checks what a save leaves alone must save into the very one that was loaded.
struct Loaded {
    UserIniSettings user;
    AppState state;
    bool wroteAtOnce = false;
    CIniDocument ini;
};

Loaded Load(const std::string& text, const UserIniContext& context = Context())
{
    Loaded l;
    l.ini.Parse(text);
    // LoadUserIni may change the document as well as read it: a missing last time is put into it
    // during the load, and the result tells whether that happened.
    l.wroteAtOnce = LoadUserIni(l.ini, context, l.user, l.state);
    return l;
}

}  // namespace

TEST(IniDocument, NamesIgnoreCaseValuesTrimAndNumbersReadTheirLeadingDigits)
{
    // The keys are deliberately untidy: spaces around the name and the value, quotes, a letter
    // before the digits and letters after them. OTHER2 begins like OTHER, so a lookup that
    // compared only the start of a section name would find its key k.
    CIniDocument ini("[other]\r\n  MulNum = 16 \r\nText=\"quoted\"\r\nBad=x12\r\nNeg=-7abc\r\n[OTHER2]\r\nk=1\r\n");
    EXPECT_EQ(ini.GetInt("Other", "mulnum", 9), 16);
    EXPECT_EQ(ini.GetString("OTHER", "TEXT", ""), "quoted");
    // A key that is present but has no leading digits reads as 0. The default of 5 is only for a
    // key that is absent, as the Missing lookup shows.
    EXPECT_EQ(ini.GetInt("Other", "Bad", 5), 0);
    EXPECT_EQ(ini.GetInt("Other", "Neg", 5), -7);
    EXPECT_EQ(ini.GetInt("Other", "Missing", 5), 5);
    // The size counts the terminator, as a C buffer would: 4 leaves room for three characters, so
    // "quoted" comes back as "quo".
    EXPECT_EQ(ini.GetString("Other", "Text", "", 4), "quo");
    EXPECT_FALSE(ini.Has("Other", "k"));
}

TEST(IniDocument, SettingAKeyRewritesOnlyItsLineAndAppendsNewOnesToTheirSection)
{
    // The odd spacing of the keep line and the blank line between the sections are there to show
    // that lines which are not set stay as they are.
    const std::string text = "; note\r\n[A]\r\nkeep = as  is\r\nx=1\r\n\r\n[B]\r\ny=2\r\n";
    CIniDocument ini(text);
    // Section and key are found without regard to case, and the line keeps its own spelling:
    // setting "X" in "a" gives x=5 under [A], not a second key.
    ini.SetInt("a", "X", 5);
    ini.SetString("A", "new", "v");
    ini.SetString("C", "z", "3");
    // The new key goes directly after the last key of [A], before the blank line that separates
    // the sections. The unknown section C is added at the end with a blank line in front of it.
    EXPECT_EQ(ini.Text(), "; note\r\n[A]\r\nkeep = as  is\r\nx=5\r\nnew=v\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nz=3\r\n");
    // Parsing and writing with no change between them must give back the same bytes.
    CIniDocument same(text);
    EXPECT_EQ(same.Text(), text);
}

// Each row: a user.ini line and what the loader makes of it.
struct RangeCase {
    // The line goes under [Other], so a row can only test keys of that section.
    const char* line;
    // An accessor is needed because the results lie in different places, some in the user settings
    // and some in the application state, and have different types. Each one is brought to int for
    // the comparison.
    std::function<int(const Loaded&)> value;
    int expected;
};

TEST(UserIni, ValuesOutsideTheirRangeTakeTheDefaultOrTheStatedReplacement)
{
    // The answer to a bad value differs by key. Some are held at the nearest limit: TxtFontSize
    // 100 gives 50 and 0 gives 1, QRParam5 500 gives 299. Others fall back to one fixed value:
    // MulNum 5 gives 9. Names that look alike can have different ranges, as 170 stands for
    // FixedWidth but turns into 185 for FixedWidth2. A change to a range in the key table must be
    // matched here.
    const RangeCase cases[] = {
        {"MulNum=5", [](const Loaded& l) { return l.user.mulNum; }, 9},
        {"MulNum=16", [](const Loaded& l) { return l.user.mulNum; }, 16},
        {"TxtFontSize=100", [](const Loaded& l) { return l.user.txtFontSize; }, 50},
        {"TxtFontSize=0", [](const Loaded& l) { return l.user.txtFontSize; }, 1},
        {"FixedWidth2=170", [](const Loaded& l) { return l.user.fixedWidth2; }, 185},
        {"FixedWidth=170", [](const Loaded& l) { return l.user.fixedWidth; }, 170},
        {"FirstGPType=-1", [](const Loaded& l) { return l.user.firstGPType; }, -1},
        {"FirstGPType=19", [](const Loaded& l) { return l.user.firstGPType; }, 6},
        {"QRParam1=0", [](const Loaded& l) { return l.user.qrParam[0]; }, 1},
        {"QRParam5=500", [](const Loaded& l) { return l.user.qrParam[4]; }, 299},
        {"ToolBarPos=4", [](const Loaded& l) { return l.user.toolBarPos; }, 0},
        {"NetCondition=7", [](const Loaded& l) { return l.state.netCondition; }, 1},
        {"AutoPageTime=3", [](const Loaded& l) { return l.user.autoPageTime; }, 8},
        {"HQRefreshTime=61", [](const Loaded& l) { return l.user.hqRefreshTime; }, 4},
        {"StatusRefreshTime=4", [](const Loaded& l) { return l.user.statusRefreshTime; }, 5},
        {"ZFPeriod=0", [](const Loaded& l) { return l.user.zfPeriod; }, 5},
        {"CBSwitch=3", [](const Loaded& l) { return l.user.cbSwitch; }, 1},
        {"MainZb=5", [](const Loaded& l) { return l.user.mainZb; }, 0},
        {"JiangEnMode=2", [](const Loaded& l) { return l.user.jiangEnMode; }, 0},
        {"FindRadio=2", [](const Loaded& l) { return l.user.findRadio; }, 0},
        {"MenuMode=2", [](const Loaded& l) { return l.user.menuMode; }, 0},
        {"nTreePosition=2", [](const Loaded& l) { return l.user.treePosition; }, 0},
        {"FirstHisGPType=abc", [](const Loaded& l) { return l.user.firstHisGPType; }, 0},
        {"HLIGHTNOWVOL=800", [](const Loaded& l) { return l.state.bigOrderVolume; }, 800},
        {"HLIGHTAMOUT=250", [](const Loaded& l) { return static_cast<int>(l.state.bigOrderAmount); }, 250},
        {"MinNNum=3", [](const Loaded& l) { return l.state.multiMinuteUnits; }, 3},
        {"TQType=3", [](const Loaded& l) { return l.state.capital.adjustType; }, 3},
        {"AddBlockPrompt=2", [](const Loaded& l) { return static_cast<int>(l.state.addBlockPrompt); }, 1},
    };
    for (const RangeCase& c : cases) {
        // Every row gets a fresh document with a single key, so the other settings are at their
        // defaults and no row can influence the next.
        Loaded l = Load(std::string("[Other]\r\n") + c.line + "\r\n");
        EXPECT_EQ(c.value(l), c.expected) << c.line;
    }
}

TEST(UserIni, DefaultsDependOnSimpleModeNelkStyleAndThePerUserFolder)
{
    // With an empty document every value checked below comes from the key table's defaults or from
    // the context.
    Loaded plain = Load("");
    EXPECT_TRUE(plain.user.toolBarShow);
    EXPECT_FALSE(plain.user.pillarBSChart);
    // This default is not a constant: it is the context's user folder.
    EXPECT_STREQ(plain.user.personalPath, "C:\\zexw\\T0002\\");
    EXPECT_EQ(plain.state.multiDayUnits, 45);
    EXPECT_FLOAT_EQ(plain.state.capital.dollarRate, 7.8f);
    EXPECT_STREQ(plain.user.statusIndex[3].code, "399101");
    EXPECT_STREQ(plain.user.favUseZb[10], "ASI");
    // The count is 22, so the last valid index is 21, which the next line checks.
    EXPECT_EQ(plain.user.oftenUseCount, 22);
    EXPECT_STREQ(plain.user.oftenUseZb[21], "MCST");

    // No tool bar key is given here. SimpleMode alone turns the default from shown to hidden.
    Loaded simple = Load("[Other]\r\nSimpleMode=1\r\n");
    EXPECT_FALSE(simple.user.toolBarShow);
    UserIniContext nelk = Context();
    nelk.nelkStyle = true;
    nelk.enableClassXP = false;
    // The file asks for ClassXP, but the context does not enable it, and the context wins. The
    // pillar chart has no key in this text, so its value is a default that the context changed.
    Loaded n = Load("[Other]\r\nClassXP=1\r\n", nelk);
    EXPECT_TRUE(n.user.pillarBSChart);
    EXPECT_FALSE(n.user.classXP);
}

TEST(UserIni, FontsCodesAndIndicatorsKeepTheirSizes)
{
    // The numbering of the keys is not uniform: StatusGP1 and FONTNAME2 count from one and land in
    // elements 0 and 1, whereas OftenUseZb00 counts from zero and lands in element 0.
    Loaded l = Load("[OTHER]\r\nStatusGP1_Code=1234567\r\nFONTNAME2=arial\r\nFontWeigth2=300\r\n"
                    "nOftenUseZb=30\r\nOftenUseZb00=KDJ\r\nOftenUseZb21=ZZZ\r\n"
                    "FirstChartZb=ABCDEFGHIJKLMNOP\r\n[RATE]\r\nHONKONG_RATE=0.925\r\n");
    // Text is cut to what its field holds: seven digits become six here, and the sixteen letters
    // of FirstChartZb become twelve below.
    EXPECT_STREQ(l.user.statusIndex[0].code, "123456");
    EXPECT_EQ(l.user.fonts[1].weight, 300);
    // A count of 30 in the file does not enlarge the list, which stays at 22 entries. Entry 21 is
    // the last one that can be set.
    EXPECT_EQ(l.user.oftenUseCount, 22);
    EXPECT_STREQ(l.user.oftenUseZb[0], "KDJ");
    EXPECT_STREQ(l.user.oftenUseZb[21], "ZZZ");
    EXPECT_STREQ(l.user.firstChartZb, "ABCDEFGHIJKL");
    EXPECT_FLOAT_EQ(l.state.capital.hongKongRate, 0.925f);

    UserIniContext old = Context();
    // Only the platform flag differs from the first load. The same weight of 300 is kept there,
    // but becomes 700 here.
    old.platformIsNT = false;
    // 1e300 is far above the largest float, about 3.4e38. The checks ask only that the sign is
    // kept and the size stays above 1e38, so they accept the largest float as well as infinity.
    Loaded huge = Load("[Other]\r\nJiangEnStep=1e300\r\n[RATE]\r\nDOLLAR_RATE=-1e300\r\n");
    EXPECT_GT(huge.user.jiangEnStep, 1e38f);
    EXPECT_LT(huge.state.capital.dollarRate, -1e38f);

    Loaded nine = Load("[other]\r\nFONTNAME2=arial\r\nFontWeigth2=300\r\n", old);
    EXPECT_EQ(nine.user.fonts[1].weight, 700);
}

TEST(UserIni, AMissingLastTimeBecomesTodayAndIsWrittenAtOnce)
{
    // The text has another section but no [LevelUp], so the load itself must supply the date.
    Loaded missing = Load("[Other]\r\nMulNum=4\r\n", Context(20240105));
    EXPECT_TRUE(missing.wroteAtOnce);
    EXPECT_EQ(missing.user.levelUpLastTime, 20240105);
    // The date is read back from the document, not from the settings: the section and the key were
    // created during the load, before any save.
    EXPECT_EQ(missing.ini.GetInt("LevelUp", "LastTime", 0), 20240105);
    Loaded kept = Load("[LevelUp]\r\nLastTime=20230101\r\n");
    // An older date in the file is left as it is, even though it differs from the context's today,
    // and nothing is written.
    EXPECT_FALSE(kept.wroteAtOnce);
    EXPECT_EQ(kept.user.levelUpLastTime, 20230101);
}

TEST(UserIni, LoadThenSaveKeepsUnknownAndNotWrittenBackKeysByteForByte)
{
    // Three sorts of key are mixed: unknown ones, known ones that a save does not touch, and ones
    // that a save rewrites. Spaces around "=" or at the end of a value show the difference,
    // because a rewritten line would lose them.
    const std::string text =
        "[Other]\r\nSimpleMode = 1\r\nUnknownKey=  spaced  value\r\nBigStatusBar=7\r\nUseDS=1\r\n"
        "EXTERNINFO=1\r\nExternZedozo=1\r\nnOftenUseZb=3\r\nOftenUseZb00=KDJ\r\nMulNum=16\r\nTipFilePos=4\r\n"
        "PartTQ=1\r\nJiangEnStep=0.25\r\n[RATE]\r\nDOLLAR_RATE= 7.1234567 \r\n[LevelUp]\r\nLastTime=20200101\r\n"
        "[Mine]\r\nwhatever=1\r\n";
    Loaded l = Load(text);
    EXPECT_FALSE(l.user.partTQ);  // off at every start
    // Saving goes into the loaded document, so its untouched lines are still there to be compared.
    SaveUserIni(l.ini, l.user, l.state);
    const std::string saved = l.ini.Text();
    // The line ending is part of each search text, so a digit or a space added at the end of a
    // value would be noticed too.
    for (const char* line :
         {"SimpleMode = 1\r\n", "UnknownKey=  spaced  value\r\n", "BigStatusBar=7\r\n", "UseDS=1\r\n",
          "EXTERNINFO=1\r\n", "ExternZedozo=1\r\n", "nOftenUseZb=3\r\n", "OftenUseZb00=KDJ\r\n",
          "DOLLAR_RATE= 7.1234567 \r\n", "LastTime=20200101\r\n", "[Mine]\r\nwhatever=1\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    EXPECT_NE(saved.find("MulNum=16\r\n"), std::string::npos);
    // The tip number goes up by one with each save: 4 was loaded, so 5 is written.
    EXPECT_NE(saved.find("TipFilePos=5\r\n"), std::string::npos);
    // The file said 1, but the loader switched the option off, and the save writes that state
    // back.
    EXPECT_NE(saved.find("PartTQ=0\r\n"), std::string::npos);
    // The step is written with three decimals, so 0.25 returns as 0.250. It is the same number but
    // not the same text.
    EXPECT_NE(saved.find("JiangEnStep=0.250\r\n"), std::string::npos);

    // Saving again after a reload gives the same file but one more tip.
    Loaded again = Load(saved);
    SaveUserIni(again.ini, again.user, again.state);
    std::string twice = again.ini.Text();
    EXPECT_NE(twice.find("TipFilePos=6\r\n"), std::string::npos);
    // The tip number is expected to differ after the second save, so the comparison stops just
    // before it.
    EXPECT_EQ(twice.substr(0, twice.find("TipFilePos")), saved.substr(0, saved.find("TipFilePos")));
}

TEST(UserIni, EveryWrittenKeyRoundTripsThroughAnEmptyFile)
{
    // Non-default values for a spread of the key table's kinds.
    Loaded source = Load(
        "[Other]\r\nbToolBarShow=0\r\nToolBarPos=2\r\nLastTreeSel=7\r\nMin2Tray=1\r\nClassXP=0\r\n"
        "FONTNAME3=黑体\r\nFONTSIZE3=12\r\nTxtColor=255\r\nNetCondition=3\r\nAutoPageTime=30\r\nDay_WriteDisk=1\r\n"
        "FirstGPType=-1\r\nGridHZType=-2\r\nQRParam3=250\r\nHLIGHTAMOUT=300\r\nMulNum=4\r\nFixedWidth2=300\r\n"
        "InitKNum=120\r\nMinNNum=15\r\nTQType=3\r\nVOLTQ=1\r\nTqStart=20100101\r\nJiangEnStep=1.5\r\n"
        "FavUseZb03=KDJ\r\nLastExp=EXP1\r\nAddBlockPrompt=1\r\nSaveZHStr=12345678901234567\r\n"
        "UserDef_CudPad=我的版面\r\nPersonalPath=D:\\out\\\r\nStatusGP2_Script=创业\r\nStatusGP2_SetCode=1\r\n"
        "StatusGP2_Code=399006\r\n[HOTKEY]\r\nVIRTKEY=90\r\nBOSSKEY=1\r\n[LevelUp]\r\nLastTime=20200101\r\n");
    // An empty document receives only what SaveUserIni itself writes, so a written key that cannot
    // be read back has no old line to hide behind.
    CIniDocument empty;
    SaveUserIni(empty, source.user, source.state);
    // The last time is added by hand because a save does not write it. Without it the load would
    // put in today's date.
    Loaded copy = Load(empty.Text() + "[LevelUp]\r\nLastTime=20200101\r\n");
    // Two new documents are filled, one from the source and one from its copy. Comparing their
    // whole text covers all the written keys, including those with no check of their own below.
    CIniDocument a, b;
    SaveUserIni(a, source.user, source.state);
    SaveUserIni(b, copy.user, copy.state);
    // The copy was read from a file written with TipFilePos + 1.
    std::string ta = a.Text(), tb = b.Text();
    // The source holds tip 0 and writes 1. The copy read that 1 and writes 2. The twelve
    // characters of "TipFilePos=1" are replaced to even out this one expected difference.
    EXPECT_EQ(ta.replace(ta.find("TipFilePos=1"), 12, "TipFilePos=2"), tb);
    EXPECT_EQ(copy.user.toolBarPos, 2);
    EXPECT_STREQ(copy.user.fonts[2].name, "黑体");
    EXPECT_EQ(copy.state.netCondition, 3);
    EXPECT_TRUE(copy.state.dayWriteDisk);
    // Negative values must keep their sign on the way through the text.
    EXPECT_EQ(copy.user.gridHZType, -2);
    EXPECT_FLOAT_EQ(copy.state.bigOrderAmount, 300);
    EXPECT_EQ(copy.state.capital.fixedDate, 20100101);
    EXPECT_FLOAT_EQ(copy.user.jiangEnStep, 1.5f);
    EXPECT_STREQ(copy.user.saveZHStr, "12345678901234567");
    EXPECT_STREQ(copy.user.statusIndex[1].script, "创业");
    EXPECT_EQ(copy.user.statusIndex[1].setCode, 1);
    EXPECT_EQ(copy.user.hotVirtKey, 90);
    EXPECT_TRUE(copy.user.bossKey);
    // Keys that are not written back never appear in a file that did not hold them.
    for (const char* key : {"SimpleMode=", "BigStatusBar=", "UseDS=", "EXTERNINFO=", "ExternZedozo=", "nOftenUseZb=",
                            "OftenUseZb00=", "DOLLAR_RATE=", "HONKONG_RATE=", "LastTime="})
        EXPECT_EQ(ta.find(key), std::string::npos) << key;
}

TEST(UserIni, TheQuoteTablesTakeTheirOptionsFromTheLoadedKeys)
{
    // Defaults: rows page by page, the selected row underlined, changed values boxed, information marks on.
    GridOptions options;
    // This field is set before the first call so that a change to it by FillGridOptions would be
    // seen.
    options.wideNameEdition = true;
    FillGridOptions(Load("").user, false, options);
    EXPECT_FALSE(options.noHScroll);
    EXPECT_TRUE(options.noVScroll);
    EXPECT_TRUE(options.longHighLine);
    EXPECT_TRUE(options.drawBlue);
    EXPECT_TRUE(options.infoMarks);
    EXPECT_EQ(options.autoPageSeconds, 8);
    EXPECT_TRUE(options.wideNameEdition);  // not a user setting: left alone

    // The keys turn the defaults checked above round, so a field that is not filled from its key
    // keeps its earlier value and fails.
    const Loaded l = Load("[Other]\r\nNoHScroll=1\r\nNoVScroll=0\r\nTranparentTab=1\r\nLongHighLine=0\r\n"
                          "LockHQSort=1\r\nDrawBlue=0\r\nNoXHCol=1\r\nShowHqMine=0\r\nGridHZType=2\r\n"
                          "AutoPageTime=30\r\n");
    // The same options object is filled a second time, so fields that were true must really be set
    // to false. The second argument supplies littleFlux, which is not read from the user settings
    // here.
    FillGridOptions(l.user, true, options);
    EXPECT_TRUE(options.noHScroll);
    EXPECT_FALSE(options.noVScroll);
    EXPECT_TRUE(options.transparentTab);
    EXPECT_FALSE(options.longHighLine);
    EXPECT_TRUE(options.lockSort);
    EXPECT_FALSE(options.drawBlue);
    EXPECT_TRUE(options.noRowNumbers);
    EXPECT_FALSE(options.infoMarks);
    EXPECT_EQ(options.statWeighting, 2);
    EXPECT_EQ(options.autoPageSeconds, 30);
    EXPECT_TRUE(options.littleFlux);
}

TEST(SystemIni, TradingHoursInformationMenuAndTheUrgentNoticeFlag)
{
    // Only one time is given for each market, so the others must come from the defaults. The menu
    // announces 30 entries, which is more than the loader takes.
    CIniDocument ini("[TIME]\r\nSZQSK=560\r\nSHYSS=960\r\n[File]\r\ngpfznum=300\r\n"
                     "[XXMCFG]\r\nXXMNUM=30\r\nMENUNAME1=公告\r\nTYPE1=118\r\nPATH1=D:\\news\r\n"
                     "TYPE2=120\r\nPATH2=D:\\ok\\\r\n");
    // The record starts as zeros at its full size, because its length is checked as well as its
    // date.
    std::string urgent(kUrgentNoticeSize, '\0');
    auto putDate = [&urgent](int date) {
        // The date is stored with its lowest byte first. 20240105 is 0x0134D6E9, so the bytes are
        // E9 D6 34 01.
        for (int i = 0; i < 4; ++i)
            urgent[kUrgentEndDateOffset + static_cast<size_t>(i)] = static_cast<char>((date >> (8 * i)) & 0xFF);
    };
    putDate(20240105);
    SystemSettings s;
    // Today is the end date itself, and the notice still counts as valid on that day.
    LoadSystemIni(ini, "C:\\z\\", "C:\\z\\T0002\\", 20240105, urgent, s);
    EXPECT_EQ(s.sessions[0].minutes[0], 560);
    EXPECT_EQ(s.sessions[1].minutes[5], 960);
    // SHYSS sets element 5, and the two elements after it take the same value. The unused sessions
    // at the end therefore have no length and the day closes at 960, which is 16:00.
    EXPECT_EQ(s.sessions[1].minutes[6], 960);
    EXPECT_EQ(s.sessions[1].minutes[7], 960);
    EXPECT_EQ(s.sessions[0].minutes[7], 900);
    EXPECT_EQ(s.paths.gpfznum, 300);
    EXPECT_EQ(s.paths.qhfznum, 360);
    EXPECT_STREQ(s.paths.dataPath, "C:\\z\\vipdoc\\");
    EXPECT_STREQ(s.paths.shSourcePaths[2], "C:\\z\\RemoteSH\\");
    // Of the 30 announced entries 17 are taken. The urgent notice follows as entry 17, which makes
    // 18.
    ASSERT_EQ(s.infoMenu.size(), 18u);
    // A path without a final backslash gets one, and a path that has one, like the next, does not
    // get a second.
    EXPECT_EQ(s.infoMenu[0].path, "D:\\news\\");
    EXPECT_EQ(s.infoMenu[1].path, "D:\\ok\\");
    EXPECT_EQ(s.infoMenu[17].name, "紧急通告");
    EXPECT_EQ(s.infoMenu[17].type, 130);
    EXPECT_EQ(s.infoMenu[17].path, "C:\\z\\T0002\\urgent.dat");
    EXPECT_TRUE(s.urgentNoticeValid);

    // The settings object is used again, so the flag left true by the first load must be cleared.
    // The end date is now one day past.
    LoadSystemIni(ini, "C:\\z\\", "C:\\z\\T0002\\", 20240106, urgent, s);
    EXPECT_FALSE(s.urgentNoticeValid);
    // Today lies before the end date here, so it is the shortened record alone that makes the
    // notice invalid.
    LoadSystemIni(ini, "C:\\z\\", "C:\\z\\T0002\\", 20240101, urgent.substr(0, 2000), s);
    EXPECT_FALSE(s.urgentNoticeValid);
}

// Numbers at the ends of their type are held in their range when read, so the close that writes them
// back (the next tip, the amount as a whole number) cannot overflow, and the next start reads them.
TEST(UserIni, NumbersAtTheEndsOfTheirTypeAreHeldInTheirRangeThroughCloseAndNextStart)
{
    // Traced for the highest tip: 2147483647 is held at 100000, the save writes 100001, and the
    // next load holds it at 100000 again. For the lowest: it is held at 0, the save writes 1, and
    // 1 is loaded. The amount is held between 10 and 100000 and does not move at a save.
    const struct {
        const char* line;
        const char* saved;
        std::function<int(const Loaded&)> value;
        int expected;
        int next;  // the tip moves on by one at every close
    } cases[] = {
        {"TipFilePos=2147483647", "TipFilePos=100001\r\n", [](const Loaded& l) { return l.user.tipFilePos; }, 100000,
         100000},
        {"TipFilePos=-2147483648", "TipFilePos=1\r\n", [](const Loaded& l) { return l.user.tipFilePos; }, 0, 1},
        {"HLIGHTAMOUT=2147483647", "HLIGHTAMOUT=100000\r\n",
         [](const Loaded& l) { return static_cast<int>(l.state.bigOrderAmount); }, 100000, 100000},
        {"HLIGHTAMOUT=-2147483648", "HLIGHTAMOUT=10\r\n",
         [](const Loaded& l) { return static_cast<int>(l.state.bigOrderAmount); }, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Loaded l = Load(std::string("[Other]\r\n") + c.line + "\r\n");
        EXPECT_EQ(c.value(l), c.expected);
        // The value is checked before this save, because what counts is that it was already within
        // its range when the save adds one to it.
        SaveUserIni(l.ini, l.user, l.state);
        const std::string saved = l.ini.Text();
        EXPECT_NE(saved.find(c.saved), std::string::npos) << saved;
        Loaded next = Load(saved);
        EXPECT_EQ(c.value(next), c.next);
        SaveUserIni(next.ini, next.user, next.state);
    }
}

// Trading sessions of Zexw.ini that make no trading day give the built-in ones of their market.
TEST(SystemIni, SessionsThatMakeNoTradingDayGiveTheBuiltInOnes)
{
    // The eight numbers are four pairs of start and end in minutes after midnight: 570 to 690 is
    // 9:30 to 11:30, and 780 to 900 is 13:00 to 15:00. The last two pairs are empty sessions at
    // the close.
    const uint16_t builtIn[8] = {570, 690, 780, 900, 900, 900, 900, 900};
    const struct {
        const char* text;
        // False means that the whole set of the market returns to the built-in one, not only the
        // time that was wrong.
        bool szKept;
    } cases[] = {
        {"SZQSK=1218\r\nSZQSS=570\r\n", false},                    // a day of -648 minutes
        {"SZHSS=65085\r\nSZYSK=65085\r\nSZYSS=65085\r\n", false},  // minutes past the day
        {"SZHSK=600\r\n", false},                                  // the afternoon before the morning's close
        {"SZQSK=570\r\nSZQSS=570\r\nSZHSK=570\r\nSZHSS=570\r\nSZYSK=570\r\nSZYSS=570\r\n", false},
        {"SZQSK=-1\r\n", false},
        {"SZQSK=540\r\nSZYSS=960\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SystemSettings s;
        // Only keys of the first market are given, so the second must keep its built-in times
        // whatever happens to the first.
        LoadSystemIni(CIniDocument(std::string("[TIME]\r\n") + c.text), "C:\\z\\", "C:\\z\\T0002\\", 20240105, "", s);
        EXPECT_EQ(std::memcmp(s.sessions[0].minutes, builtIn, sizeof builtIn) != 0, c.szKept);
        EXPECT_EQ(std::memcmp(s.sessions[1].minutes, builtIn, sizeof builtIn), 0);
        // Whichever set was chosen, no time may lie before the one in front of it. Equal
        // neighbours are allowed, because empty sessions are stored that way.
        for (int i = 1; i < 8; ++i) EXPECT_GE(s.sessions[0].minutes[i], s.sessions[0].minutes[i - 1]);
    }
}
