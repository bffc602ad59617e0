/*
 * Answers two information requests, a stock's list of titles and the text of one title, with
 * synthetic content computed on demand instead of stored. A title carries four ids derived from
 * market, item number, code and date, and the text is built from the ids a text request supplies.
 * The one piece of changing state is the last titles request, kept under the mutex so that it can
 * be read back.
 */
#include "tools/quote_host/info_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/date_time.h"

namespace quotehost {

namespace {

// Each form is used as a printf format with the code as its one argument, so a new form needs
// exactly one %s.
const char* const kTitleForms[] = {
    "%s:季度经营情况简报",     "%s:董事会决议公告",         "%s:关于召开股东大会的通知",
    "%s:投资者关系活动记录表", "%s:关于获得研发补助的公告", "%s:年度分红实施公告",
};
constexpr int kTitleFormCount = sizeof kTitleForms / sizeof kTitleForms[0];

const char* const kParagraphs[] = {
    "本公司董事会及全体董事保证本公告内容真实、准确和完整。",
    "报告期内公司各项业务按计划推进,生产经营情况正常。",
    "公司将继续加强内部管理,提升产品质量和服务水平。",
    "本条资讯为测试用的合成文本,不涉及任何真实的公司或人物。",
    "敬请广大投资者理性投资,注意风险。",
};

// Folds the code into a number in base 31: "12" gives 49 * 31 + 50 = 1569. The mask clears the
// sign bit.
int32_t CodeSum(const std::string& code)
{
    int32_t sum = 0;
    for (unsigned char c : code) sum = sum * 31 + c;
    return sum & 0x7FFFFFFF;
}

// The date n steps of three weekdays back from the last date.
int32_t ItemDate(int32_t lastDate, int n)
{
    int32_t date = lastDate;
    // From Friday 20240607, n = 1 gives Tuesday 20240604. A date of 0 ends the loop and is
    // returned.
    for (int i = 0; i < 3 * n && date; ++i) date = GetPrevWeekday(date);
    return date;
}

template <typename T>
T ValueAt(const std::vector<uint8_t>& body, size_t offset)
{
    T value = 0;
    if (body.size() >= offset + sizeof value) std::memcpy(&value, body.data() + offset, sizeof value);
    return value;
}

}  // namespace

std::vector<InfoTitleRecord> CInfoHost::Titles(uint8_t market, const std::string& code, int32_t lastDate, int asked)
{
    std::vector<InfoTitleRecord> titles;
    // Newest first, limited by both the items per stock and the number asked for.
    for (int n = 0; n < kInfoItemsPerStock && static_cast<int>(titles.size()) < asked; ++n) {
        InfoTitleRecord t = {};
        t.id1 = market;
        t.id2 = static_cast<uint16_t>(n);
        t.id3 = CodeSum(code);
        t.date = ItemDate(lastDate, n);
        t.id4 = t.date;
        t.kind = static_cast<uint8_t>(n % kTitleFormCount);
        std::snprintf(t.title, sizeof t.title, kTitleForms[n % kTitleFormCount], code.c_str());
        titles.push_back(t);
    }
    return titles;
}

std::string CInfoHost::Text(uint16_t id1, uint16_t id2, int32_t id3, int32_t id4)
{
    // An item number that no title list hands out has no text.
    if (id2 >= kInfoItemsPerStock) return std::string();
    char head[160];
    std::snprintf(head, sizeof head, "资讯编号 %u-%u-%d,发布日期 %d。\r\n", id1, id2, id3, id4);
    std::string text = head;
    // Long enough to be worth compressing.
    for (int round = 0; round < 20; ++round)
        for (const char* p : kParagraphs) text += std::string(p) + "\r\n";
    return text;
}

std::vector<uint8_t> CInfoHost::LastTitlesRequest()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastTitlesRequest;
}

CInfoHost::CInfoHost()
{
    m_host.SetHandler(kInfoTitlesCode, [this](CQuoteHost&, const Request& r, std::vector<uint8_t>* body) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_lastTitlesRequest = r.body;
        }
        // One byte longer than the six copied, so the zeroed last byte terminates the code.
        char code[7] = {};
        if (r.body.size() >= 76) std::memcpy(code, r.body.data() + 70, 6);
        const int32_t first = ValueAt<int32_t>(r.body, 77), last = ValueAt<int32_t>(r.body, 81);
        std::vector<InfoTitleRecord> titles =
            Titles(ValueAt<uint8_t>(r.body, 69), code, last, ValueAt<uint16_t>(r.body, 223));
        // Dates fall as the item number rises, so this trims the tail, and doing it after the
        // count limit loses no title that belongs in the answer.
        titles.erase(
            std::remove_if(titles.begin(), titles.end(), [first](const InfoTitleRecord& t) { return t.date < first; }),
            titles.end());
        *body = EncodeInfoTitles(titles);
        // Overwrites the first two bytes of the finished body and leaves the titles behind them as
        // they are.
        if (r.oversized) std::memcpy(body->data(), &kOversizedCount, 2);
        return true;
    });
    m_host.SetHandler(kInfoTextCode, [](CQuoteHost&, const Request& r, std::vector<uint8_t>* body) {
        *body = EncodeInfoText(Text(ValueAt<uint16_t>(r.body, 2), ValueAt<uint16_t>(r.body, 4),
                                    ValueAt<int32_t>(r.body, 6), ValueAt<int32_t>(r.body, 18)));
        return true;
    });
}

}  // namespace quotehost
