/*
 * Decides from plain values what the frame should do with outside input, mouse positions, timers
 * and answers, and leaves the acting to the caller. The parsers check lengths before reading and
 * report through a return value and output parameters. The strip is handled in two steps:
 * LayoutMenuStrip computes the boxes, and HitMenuStrip later tests a point against that same
 * layout. The path checks build a program path only after their tests have passed. Only the
 * boss-key gate remembers something itself; the information-library cursor and step belong to the
 * caller.
 */
#include "app/frame/logic/frame_rules.h"
#include "base/text_helpers.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kChangeCode[] = "Command=ChangeCode";
constexpr char kCodeList[] = "CodeList=";
constexpr size_t kCopyDataLooked = 98;

// Right and bottom edges lie outside, so boxes that touch never both claim a point.
bool Inside(const FrameBox& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

bool ParseChangeCodeData(const void* data, size_t size, std::string* code)
{
    code->clear();
    const size_t commandLength = sizeof kChangeCode - 1;
    if (!data || size <= 40 || size < 7 + commandLength) return false;
    const char* bytes = static_cast<const char*>(data);
    if (std::memcmp(bytes + 7, kChangeCode, commandLength) != 0) return false;
    // Only what came is read: a shorter message is looked at up to its own end.
    const std::string looked(bytes, std::min(size, kCopyDataLooked));
    // The text ends at the first zero byte, so a code list behind one is not found. The function
    // still returns true then, with an empty code.
    const std::string text = looked.substr(0, looked.find('\0'));
    const size_t at = text.find(kCodeList);
    // Nine characters of "CodeList=" and one skipped: found at 26, the code starts at 36 and the
    // text must hold at least 42 characters. When nothing was found this sum is meaningless, so
    // the next line tests at first.
    const size_t codeAt = at + (sizeof kCodeList - 1) + 1;
    if (at != std::string::npos && codeAt + 6 <= text.size()) *code = text.substr(codeAt, 6);
    return true;
}

TraderStock ParseTraderStock(uint64_t value)
{
    TraderStock stock;
    const std::string digits = std::to_string(value);
    // The text of a number has at least one digit, so digits[0] exists even for 0. The leading
    // market digit also preserves zeros in the code: 6000001 gives market 0 and code "000001".
    stock.market = digits[0] == '6' ? 0 : digits[0] == '7' ? 1 : -1;
    if (digits.size() == 7) {
        stock.code = digits.substr(1);
        stock.codeValid = true;
    }
    return stock;
}

unsigned HotKeyModifiers(int comboKey)
{
    // Shift and Alt trade places while Ctrl keeps its bit: Ctrl with Alt, 6, becomes 2 + 1 = 3.
    unsigned modifiers = 0;
    if (comboKey & 1) modifiers |= 4;
    if (comboKey & 2) modifiers |= 2;
    if (comboKey & 4) modifiers |= 1;
    return modifiers;
}

bool BossKeyGate::Accept(int64_t nowSeconds, bool questionOpen)
{
    if (questionOpen) return false;
    // A refused press leaves m_last alone, so repeated presses cannot push the next accepted one
    // further away. The value -1 means no press has counted yet. The seconds must not run
    // backwards, since a smaller value also counts as too soon.
    if (m_last >= 0 && nowSeconds - m_last < 1) return false;
    m_last = nowSeconds;
    return true;
}

bool ParseSelfSelectLine(const std::string& line, int* market, std::string* code)
{
    const std::string text = TrimmedText(line);
    if (text.empty()) return false;
    const size_t hash = text.find('#');
    if (hash != std::string::npos) {
        const std::string number = text.substr(0, hash);
        // At most three digits, so stoi below can neither fail nor overflow. "12#00700" gives
        // market 12 and code "00700".
        if (number.empty() || number.size() > 3 ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        *market = std::stoi(number);
        *code = text.substr(hash + 1);
    } else {
        if (text[0] < '0' || text[0] > '9') return false;
        *market = text[0] - '0';
        *code = text.substr(1);
    }
    // The market may already be written when the code turns out empty, so the outputs count only
    // after true.
    return !code->empty();
}

InfoMineSlice NextInfoMineSlice(int* cursor, int* step, int totalStocks)
{
    InfoMineSlice slice;
    // A cursor left outside the table, for instance after the table shrank, starts again at the
    // top. An empty table gives an empty slice.
    if (*cursor < 0 || *cursor >= totalStocks) *cursor = 0;
    // The window is wider than a step of 20, so slices overlap: with 200 stocks they run 0-79,
    // 20-99 and so on, until the one from 120 reaches the end and resets the cursor.
    const int end = std::min(*cursor + kInfoMineWindow, std::max(totalStocks, 0));
    slice.first = *cursor;
    slice.count = std::max(end - *cursor, 0);
    if (end >= totalStocks) {
        *cursor = 0;
        *step = 20;
    } else {
        *cursor += *step;
    }
    return slice;
}

AutoHideAction AutoHideToolbar(const FrameBox& dock, const FrameBox& client, int x, int y, bool shown)
{
    const int width = dock.right - dock.left;
    const int height = dock.bottom - dock.top;
    // The bar's shape tells a horizontal dock from a vertical one, and it must lie within 10
    // pixels of the matching client edge. A bar at the bottom or a floating one matches none of
    // the three and is left alone.
    const bool top = width > height && std::abs(dock.top - client.top) <= 10;
    const bool left = height > width && std::abs(dock.left - client.left) <= 10;
    const bool right = height > width && std::abs(client.right - dock.right) <= 10;
    if (shown) {
        if ((top && y > dock.bottom) || (left && x > dock.right + 4) || (right && x < dock.left - 4))
            return AUTOHIDE_HIDE;
        return AUTOHIDE_NOTHING;
    }
    if ((top && y <= dock.bottom && y >= dock.bottom - 16) || (left && x <= dock.right + 6) ||
        (right && x >= dock.left - 6))
        return AUTOHIDE_SHOW;
    return AUTOHIDE_NOTHING;
}

StripLayout LayoutMenuStrip(const StripInput& in)
{
    StripLayout out;
    // At exactly 59 pixels the strip is one pixel wide, after the gap of 3 on the left and the 55
    // kept for the caption buttons. A last item 16 or more below the menu top is on a wrapped row.
    if (in.windowWidth - in.lastItemRight < 59 || in.lastItemTop - in.menuTop >= 16) return out;
    out.shown = true;
    out.top = in.menuTop;
    out.strip = {in.lastItemRight + 3, 2, in.windowWidth - 55, 21};
    const int vitals = std::clamp(in.vitalCount, 0, 20);
    // Each button takes 60 pixels, 57 of them visible. In a 1000-pixel window with a strip from
    // 303 to 945, three buttons put rowLeft at 945 - 182 = 763 and start at 765, 825 and 885.
    const int rowLeft = std::max(out.strip.left, out.strip.right - (vitals * 60 + 2));
    for (int i = 0; i < vitals; ++i) {
        const int left = rowLeft + 2 + i * 60;
        out.vital.push_back({left, 3, left + 57, 19});
    }
    // Adverts are placed from right to left, so the first configured one ends up rightmost.
    // Following the example, one 50 wide covers 711 to 761 and the next ends at 709.
    int advertRight = vitals > 0 ? rowLeft - 2 : out.strip.right;
    for (int width : in.advertWidths) {
        const int left = advertRight - std::max(width, 0);
        out.adverts.push_back({left, 3, advertRight, 19});
        advertRight = left - 2;
    }
    const int freeLeft = out.strip.left;
    const int freeRight = out.adverts.empty() ? advertRight : out.adverts.back().left;
    // The title is shown whole or not at all, centred in what the adverts leave. Between 303 and
    // 711 a title 100 wide starts at 303 + 154 = 457.
    if (in.titleWidth > 0 && freeRight - freeLeft >= in.titleWidth) {
        out.titleFits = true;
        const int left = freeLeft + (freeRight - freeLeft - in.titleWidth) / 2;
        out.title = {left, 4, left + in.titleWidth, 18};
    }
    // Only the vital buttons are cut out of the drag area; adverts and title still lie within it.
    out.drag = out.strip;
    if (vitals > 0) out.drag.right = rowLeft;
    const int offsets[3] = {55, 38, 21};
    for (int i = 0; i < 3; ++i) out.caption[i] = {in.windowWidth - offsets[i], 5, in.windowWidth - offsets[i] + 16, 21};
    // Everything moves down with the menu bar.
    auto shift = [&](FrameBox& box) {
        box.top += out.top;
        box.bottom += out.top;
    };
    shift(out.strip);
    shift(out.drag);
    // Shifted even when the title did not fit, so titleFits and not the box tells whether there is
    // one.
    shift(out.title);
    for (FrameBox& box : out.vital) shift(box);
    for (FrameBox& box : out.adverts) shift(box);
    for (FrameBox& box : out.caption) shift(box);
    return out;
}

StripHit HitMenuStrip(const StripLayout& layout, int x, int y)
{
    StripHit hit;
    if (!layout.shown) return hit;
    for (size_t i = 0; i < layout.vital.size(); ++i) {
        const FrameBox& r = layout.vital[i];
        // Only the left edge comes from the layout; the rows are counted from the menu top, which
        // the stored boxes already include.
        if (Inside({r.left, layout.top + 5, r.left + 57, layout.top + 21}, x, y))
            return {STRIP_VITAL, static_cast<int>(i)};
    }
    for (size_t i = 0; i < layout.adverts.size(); ++i)
        if (Inside(layout.adverts[i], x, y)) return {STRIP_ADVERT, static_cast<int>(i)};
    for (int i = 0; i < 3; ++i) {
        const FrameBox& r = layout.caption[i];
        if (Inside({r.left, layout.top + 5, r.left + 16, layout.top + 19}, x, y)) return {STRIP_CAPTION, i};
    }
    return hit;
}

VitalLaunch ClassifyVitalFile(const std::string& file, const std::string& homeFolder, std::string* program)
{
    // Cleared first, so program is filled only together with VITAL_RUN_PROGRAM.
    program->clear();
    const std::string text = TrimmedText(file);
    if (text.size() >= 4) {
        std::string head = text.substr(0, 4);
        std::transform(head.begin(), head.end(), head.begin(),
                       [](char c) { return std::tolower(static_cast<unsigned char>(c)); });
        if (head == "http") return VITAL_OPEN_URL;
    }
    if (text.empty() || homeFolder.empty()) return VITAL_REFUSED;
    // A plain relative path of the home folder: nothing that climbs out, names a drive or a share, or
    // carries shell syntax. The program is started with
    // its path as the application name and no arguments.
    if (text.find("..") != std::string::npos || text.find(':') != std::string::npos || text[0] == '\\' ||
        text[0] == '/' || text.find_first_of("\"<>|&^%*?\t") != std::string::npos)
        return VITAL_REFUSED;
    *program = homeFolder + text;
    return VITAL_RUN_PROGRAM;
}

namespace {

// Two texts equal but for the case of Latin letters outside double-byte characters.
bool SameFolderText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // The byte after a lead byte must match exactly: it can have the value of a Latin letter,
        // and folding its case would make two different characters equal.
        if (x >= 0x81) {
            if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (std::tolower(x) != std::tolower(y)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ResolveHomeProgram(const std::string& path, const std::string& homeFolder, std::string* program)
{
    program->clear();
    std::string text = TrimmedText(path);
    // The closing backslash makes the prefix test below end at a folder border, so a home of
    // "C:\App\" does not accept "C:\Apple\x.exe".
    if (text.empty() || homeFolder.empty() || homeFolder.back() != '\\') return false;
    if (text.find_first_of("\"<>|&^%*?\t") != std::string::npos) return false;
    std::replace(text.begin(), text.end(), '/', '\\');
    std::string inside = text;
    if (text.size() >= 3 && text[1] == ':' && text[2] == '\\') {
        // A path no longer than the home folder names nothing inside it, so inside is never empty
        // afterwards.
        if (text.size() <= homeFolder.size() || !SameFolderText(text.substr(0, homeFolder.size()), homeFolder))
            return false;
        inside = text.substr(homeFolder.size());
    }
    // Catches what the full-path test let through, such as "C:tool.exe" with no backslash after
    // the drive.
    if (inside.find(':') != std::string::npos || inside[0] == '\\') return false;
    // Every step a plain name: nothing that stays where it is or climbs out (the second byte of a double-byte
    // character is part of its name, whatever it reads).
    std::string step;
    for (size_t i = 0; i <= inside.size(); ++i) {
        // The loop runs one place past the end so that the last step is checked as well. "a\\b",
        // "a\" and "a\..\b" all fail, on an empty step or one made of dots.
        if (i == inside.size() || inside[i] == '\\') {
            const std::string bare = TrimmedText(step);
            if (bare.empty() || bare.find_first_not_of('.') == std::string::npos) return false;
            step.clear();
            continue;
        }
        step += inside[i];
        // The second byte can equal a backslash, so it is taken along with its lead byte and does
        // not split the name.
        if (static_cast<unsigned char>(inside[i]) >= 0x81 && i + 1 < inside.size()) step += inside[++i];
    }
    *program = homeFolder + inside;
    return true;
}

bool OfferDownloadAtClose(const CloseDownloadFacts& f)
{
    if (f.localData || f.shareMode || f.littleFlux || !f.notify) return false;
    // Minutes of the day: 630 is 10:30 and 930 is 15:30. The comparison is strict, so the offer
    // begins at 15:31, or at 10:31 with earlier data.
    const int after = f.earlierData ? 10 * 60 + 30 : 15 * 60 + 30;
    return f.minuteOfDay > after && f.lastLocalDay < f.today;
}

QuoteAckTarget LibraryQuoteAckTarget(uint16_t pendingRequestId, uint16_t pendingMark, uint16_t answerRequestId)
{
    // A pending id of 0 means no request is waiting, so an answer that also carries 0 is not taken
    // for a match.
    if (pendingRequestId == 0 || pendingRequestId != answerRequestId) return QuoteAckTarget::None;
    if (pendingMark == 2) return QuoteAckTarget::Information;
    if (pendingMark == 3) return QuoteAckTarget::AdvancedQuotes;
    return QuoteAckTarget::None;
}
