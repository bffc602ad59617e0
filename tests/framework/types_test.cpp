// The class library's plain types: GBK strings, times, run-time classes, rectangles and exceptions.
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "framework/datetime.h"
#include "framework/geometry.h"
#include "framework/object.h"
#include "framework/text.h"

namespace {

// "礬" is C5 5C, "碼" is B4 61, "礎" is B5 41 in GBK: their second bytes read as '\\', 'a' and 'A'.
const char kBackslashTrail[] = "礬";
const char kSmallATrail[] = "碼";
const char kCapitalATrail[] = "礎";

TEST(CStringGbk, TrailBytesAreNotTakenForAsciiCharacters)
{
    ASSERT_EQ(static_cast<unsigned char>(kBackslashTrail[1]), 0x5C);
    ASSERT_EQ(static_cast<unsigned char>(kSmallATrail[1]), 'a');
    ASSERT_EQ(static_cast<unsigned char>(kCapitalATrail[1]), 'A');

    CString path = CString("数据") + kBackslashTrail + "\\vipdoc\\" + kSmallATrail;
    // The first real backslash follows the two-byte character, not inside it.
    EXPECT_EQ(path.Find('\\'), 6);
    EXPECT_EQ(path.ReverseFind('\\'), 13);
    EXPECT_EQ(path.FindOneOf("\\a"), 6);
    EXPECT_EQ(path.Find("\\vip"), 6);
    EXPECT_EQ(path.Find('a'), -1);

    CString replaced(path);
    EXPECT_EQ(replaced.Replace('\\', '/'), 2);
    EXPECT_EQ(replaced, CString("数据") + kBackslashTrail + "/vipdoc/" + kSmallATrail);

    CString upper = CString(kSmallATrail) + "abc" + kCapitalATrail;
    upper.MakeUpper();
    EXPECT_EQ(upper, CString(kSmallATrail) + "ABC" + kCapitalATrail);
    upper.MakeLower();
    EXPECT_EQ(upper, CString(kSmallATrail) + "abc" + kCapitalATrail);

    CString removed = CString("a") + kSmallATrail + "a";
    EXPECT_EQ(removed.Remove('a'), 2);
    EXPECT_EQ(removed, kSmallATrail);

    // A substring that would start in the middle of a character is no match.
    CString text = CString(kSmallATrail) + "bc";
    EXPECT_EQ(text.Find("abc"), -1);
    EXPECT_EQ(text.Find(kSmallATrail), 0);
    EXPECT_EQ(CString(kBackslashTrail).Replace("\\", "/"), 0);
}

TEST(CStringGbk, MidAndLeftCountBytesAndTheWholeVariantsKeepCharacters)
{
    CString name("岚峪科技");  // 8 bytes
    EXPECT_EQ(name.GetLength(), 8);
    EXPECT_EQ(name.Left(4), "岚峪");
    EXPECT_EQ(name.Mid(2, 4), "峪科");
    EXPECT_EQ(name.Right(2), "技");

    struct Case {
        int first, count;
        const char* whole;
    };
    const Case cases[] = {
        {0, 3, "岚"},  // byte 3 is half of 峪
        {1, 4, "峪"},  // starts inside 岚, ends inside 科
        {1, 3, "峪"}, {0, 8, "岚峪科技"}, {7, 5, ""}, {6, 100, "技"}, {-3, 2, "岚"}, {9, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(name.MidWhole(c.first, c.count), c.whole) << c.first << "," << c.count;
    EXPECT_EQ(name.LeftWhole(5), "岚峪");
    EXPECT_EQ(name.RightWhole(3), "技");
    EXPECT_EQ((CString("ST") + "川禾").LeftWhole(5), "ST川");

    EXPECT_TRUE(name.IsTrailByte(1));
    EXPECT_FALSE(name.IsTrailByte(2));
    // Out-of-range arguments are clamped, never read past the end.
    EXPECT_EQ(name.Mid(20), "");
    EXPECT_EQ(name.Left(-1), "");
    EXPECT_EQ(name.Right(99), name);
}

TEST(CStringGbk, FormatTrimCompareAndBuffers)
{
    CString s;
    s.Format("%s %d %.2f", "上证", 1234, 3.14159);
    EXPECT_EQ(s, "上证 1234 3.14");
    s.AppendFormat("|%05.1f|%-4s|", 2.5, "深");
    EXPECT_EQ(s, "上证 1234 3.14|002.5|深  |");

    CString longText;
    longText.Format("%s", std::string(5000, 'x').c_str());
    EXPECT_EQ(longText.GetLength(), 5000);

    CString padded("  \t 行情 \r\n");
    padded.Trim();
    EXPECT_EQ(padded, "行情");
    CString starred = CString("**") + kCapitalATrail + "*";
    starred.Trim('*');
    EXPECT_EQ(starred, kCapitalATrail);
    CString chinesePad("　数据　");  // full-width blanks trimmed as whole characters
    chinesePad.Trim("　");
    EXPECT_EQ(chinesePad, "数据");

    EXPECT_EQ(CString("ZexW").CompareNoCase("zEXw"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    // Double-byte characters are not case-folded: 碼 and its "upper case" look-alike differ.
    EXPECT_NE(CString(kSmallATrail).CompareNoCase(kCapitalATrail), 0);

    CString buffer;
    char* p = buffer.GetBuffer(16);
    std::strcpy(p, "600000");
    buffer.ReleaseBuffer();
    EXPECT_EQ(buffer, "600000");
    EXPECT_EQ(buffer.GetLength(), 6);

    CString reversed = CString("ab") + "行情";
    reversed.MakeReverse();
    EXPECT_EQ(reversed, "情行ba");

    CString edited("600000");
    edited.Insert(0, "SH");
    edited.Delete(2, 1);
    EXPECT_EQ(edited, "SH00000");
}

TEST(CTimeArithmetic, CrossesMonthAndYearEnds)
{
    const CTimeSpan oneDay(1, 0, 0, 0);
    struct Case {
        int y, m, d;
        int days;
        int ey, em, ed;
    };
    const Case cases[] = {
        {2024, 1, 31, 1, 2024, 2, 1},  {2024, 2, 28, 1, 2024, 2, 29},  // leap year
        {2023, 2, 28, 1, 2023, 3, 1},  {2023, 12, 31, 1, 2024, 1, 1},
        {2024, 3, 1, -1, 2024, 2, 29}, {2024, 4, 30, 31, 2024, 5, 31},
    };
    for (const Case& c : cases) {
        CTime t(c.y, c.m, c.d, 15, 0, 0);
        CTime moved = t + CTimeSpan(static_cast<int64_t>(c.days) * 86400);
        EXPECT_EQ(moved.GetYear(), c.ey);
        EXPECT_EQ(moved.GetMonth(), c.em);
        EXPECT_EQ(moved.GetDay(), c.ed);
        EXPECT_EQ(moved.GetHour(), 15);
    }

    CTime a(2024, 2, 27, 9, 30, 0), b(2024, 3, 2, 15, 0, 0);
    CTimeSpan span = b - a;
    EXPECT_EQ(span.GetDays(), 4);
    EXPECT_EQ(span.GetHours(), 5);
    EXPECT_EQ(span.GetMinutes(), 30);
    EXPECT_EQ(span.GetTotalMinutes(), 4 * 24 * 60 + 5 * 60 + 30);
    EXPECT_EQ(a + span, b);
    EXPECT_EQ(b - oneDay, CTime(2024, 3, 1, 15, 0, 0));

    // A day out of range rolls into the next month.
    CTime rolled(2024, 4, 31, 0, 0, 0);
    EXPECT_EQ(rolled.GetMonth(), 5);
    EXPECT_EQ(rolled.GetDay(), 1);

    EXPECT_EQ(CTime(2024, 5, 6, 7, 8, 9).Format("%Y年%m月%d日 %H:%M:%S"), "2024年05月06日 07:08:09");
    EXPECT_EQ(CTime(2024, 5, 5, 0, 0, 0).GetDayOfWeek(), 1);  // a Sunday

    SYSTEMTIME st = {};
    ASSERT_TRUE(CTime(2024, 2, 29, 10, 11, 12).GetAsSystemTime(st));
    EXPECT_EQ(st.wDay, 29);
    EXPECT_EQ(CTime(st), CTime(2024, 2, 29, 10, 11, 12));
}

class CShape : public CObject {
    FW_DECLARE_DYNAMIC(CShape)
};
class CSquare : public CShape {
    FW_DECLARE_DYNCREATE(CSquare)
public:
    int side = 7;
};
FW_IMPLEMENT_DYNAMIC(CShape, CObject)
FW_IMPLEMENT_DYNCREATE(CSquare, CShape)

TEST(RuntimeClass, KindsNamesAndFactories)
{
    CSquare square;
    EXPECT_TRUE(square.IsKindOf(FW_RUNTIME_CLASS(CSquare)));
    EXPECT_TRUE(square.IsKindOf(FW_RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(square.IsKindOf(FW_RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(CShape().IsKindOf(FW_RUNTIME_CLASS(CSquare)));
    EXPECT_STREQ(square.GetRuntimeClass()->m_lpszClassName, "CSquare");
    EXPECT_EQ(FW_RUNTIME_CLASS(CSquare)->m_nObjectSize, static_cast<int>(sizeof(CSquare)));

    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CSquare"));
    ASSERT_TRUE(made);
    EXPECT_EQ(static_cast<CSquare*>(made.get())->side, 7);
    EXPECT_EQ(FW_RUNTIME_CLASS(CShape)->CreateObject(), nullptr);  // not creatable by name
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
}

TEST(Geometry, RectOperations)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    r.TopLeft() += CSize(5, 5);
    EXPECT_EQ(r, CRect(15, 25, 110, 70));
    CRect both = CRect(0, 0, 50, 50) & CRect(25, 25, 100, 100);
    EXPECT_EQ(both, CRect(25, 25, 50, 50));
    EXPECT_TRUE((CRect(0, 0, 10, 10) & CRect(20, 20, 30, 30)).IsRectEmpty());
    CRect inv(30, 40, 10, 20);
    inv.NormalizeRect();
    EXPECT_EQ(inv, CRect(10, 20, 30, 40));
    EXPECT_EQ(CPoint(MAKELPARAM(static_cast<WORD>(-5), 7)), CPoint(-5, 7));
}

TEST(Exceptions, FileExceptionNamesTheFile)
{
    try {
        FwThrowFileException(CFileException::OsErrorToCause(ERROR_FILE_NOT_FOUND), ERROR_FILE_NOT_FOUND, "gbbq");
        FAIL();
    } catch (const CException& e) {
        EXPECT_TRUE(e.IsKindOf(FW_RUNTIME_CLASS(CFileException)));
        CString message;
        ASSERT_TRUE(e.GetErrorMessage(message));
        EXPECT_EQ(message, "找不到文件 gbbq。");
    }
}

TEST(CStringGbk, LoadStringFromResources)
{
    // The test program has no string table: the load fails cleanly and leaves the string empty.
    CString s("x");
    EXPECT_FALSE(s.LoadString(65000));
    EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
