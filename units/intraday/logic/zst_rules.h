// The intraday chart's decisions that need no window: the overlay lists (a unit's own, the remembered one
// and the automatic one), the information markers built from the day's titles with their minutes placed
// into the trading sessions, the per-stock title cache, the replay's steps through one or several days,
// the cycle of the lower pane's style and the markers' keyboard steps. CZstUnit applies the results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/sessions.h"
#include "units/intraday/logic/zst_model.h"

namespace units {
namespace intraday {

// ----- overlays -----

struct OverlayList {
    int count = 0;
    int stocks[kMaxOverlays] = {-1, -1, -1};
    bool Holds(int stock) const;
};

enum class OverlayAdd { Added, Full, DifferentSessions, AlreadyThere };

// Adds a chosen instrument to a unit's overlays. A unit holds at most three; an instrument whose sessions
// differ from the chart's is refused; one already overlaid is left alone. When added, the remembered list
// becomes a copy of the unit's list, so however many units add overlays it never holds more than three.
OverlayAdd AddOverlay(OverlayList& unit, OverlayList& remembered, int stock, bool sameSessions);

// Bits of the automatic overlays.
constexpr int kAutoOverlayIndex = 1;       // the market's index
constexpr int kAutoOverlayUnderlying = 2;  // a warrant's underlying shares

struct AutoOverlayInputs {
    int flags = 0;
    int chartStock = -1;
    int marketIndex = -1;     // "399001" of a Shenzhen stock, "999999" of a Shanghai one (-1 unknown)
    bool warrant = false;     // stock types 1 and 11
    std::vector<int> shares;  // the warrant's related instruments of stock types 0 and 10, in order
    OverlayList remembered;
};
// The overlays a unit takes at its load: with flags set the index (unless it is the chart itself) and a
// warrant's shares (never the chart itself), three at most; without flags the remembered list.
OverlayList AutoOverlays(const AutoOverlayInputs& in);

// ----- information markers -----

// What a marker needs of one title.
struct TitleFacts {
    int time = 0;        // hhmmss
    bool plain = false;  // the title has an icon of its own kind
    int iconKind = 0;
};
struct Marker {
    int minute = 0;
    int count = 0;
    int firstTitle = 0;
    bool kindIcon = false;  // the first title's own kind icon (else the generic one or several)
    int iconKind = 0;
};
constexpr int kMaxMarkers = 1500;

// The session pairs of the table in use, and the trading minutes through `minute` (1 up to the first open):
// the session arithmetic of the trading day without the clock.
int SessionPairs(const SessionTable& table);
int TradeMinutesAt(int minute, const SessionTable& table);

// A title's minute placed into trading time: before the first open the first open, after the last close
// the last close, inside a break the next session's open.
int ClampIntoSessions(int minute, const SessionTable& table);
// A title record of the information library (156 bytes): int16 at 0 (0: the title has a kind icon), int16
// at 2 (1 in the first record of a day's list), int32 at 14 (hhmmss), the text at 18 (90 bytes), int16 at 108
// (the icon kind).
constexpr int kTitleRecordBytes = 156;
TitleFacts ReadTitleFacts(const uint8_t* record);
bool IsDayTitleList(const uint8_t* first);
std::string TitleText(const uint8_t* record);

// One marker per minute, in the titles' order; titles of one minute share it.
std::vector<Marker> BuildMarkers(const TitleFacts* titles, int count, const SessionTable& table);
// The icon of a marker: its kind (0-5, others 0) with the kind flag, else kGenericMany / kGenericOne.
constexpr int kGenericManyIcon = 6, kGenericOneIcon = 7;
int MarkerIcon(const Marker& marker);

// The next marker of the keyboard's Shift+Left (forward) / Shift+Right (back), wrapping; -1 without markers.
int StepMarker(int current, int count, bool forward);

// Whether a unit takes a title answer: only while its own ask is outstanding, and when the answer names
// no stock (0) or the numeric value of the chart's code from its third character on.
bool TakesTitleAnswer(bool askOutstanding, unsigned stockId, const char* code);

// The titles of stocks below 6000 for 45 seconds after each fetch (also an answer without titles).
class TitleCache {
public:
    static constexpr int kStocks = 6000;
    static constexpr int kFreshSeconds = 45;
    static constexpr int kTitleBytes = 156;
    // Copies the stock's titles when its fetch is less than 45 seconds old; false otherwise.
    bool Fresh(int stock, int nowSeconds, std::vector<uint8_t>* titles) const;
    void Store(int stock, int nowSeconds, const void* titles, int count);
    void Clear();

private:
    struct Entry {
        int fetched = -1;
        std::vector<uint8_t> titles;
    };
    std::vector<Entry> m_entries;
};

// ----- replay -----

struct ReplayDays {
    bool multiDay = false;
    int sessionLength = 0;
    int days = 0;   // extra days shown (multi-day mode)
    int count = 0;  // today's minutes
};
// The shown count of replay's first picture: one minute of the oldest day.
int ReplayStart(const ReplayDays& d);
// Where a shown count lies: the day (0 the oldest slot, days today) and the position in it (1-based).
struct ReplayPlace {
    int day = 0;
    int position = 0;
};
ReplayPlace PlaceOfShown(const ReplayDays& d, int shown);
// One step: 0 the first minute, 1 ten back, 2 ten on, 3 the last, 4 one on.
struct ReplayStepResult {
    int shown = 0;
    std::vector<int> dayChanges;  // the days whose date the host view gets (5083), in order
    int notifyDay = -1;           // the day of the minute the side units follow (-1 none)
    int notifyPosition = 0;
};
ReplayStepResult StepReplay(const ReplayDays& d, int shown, int kind);

// ----- the lower pane's style -----

// Forward 0 -> 1 -> 2 -> 0, back 2 -> 1 -> 0 -> 2.
int CycleStyle(int style, bool back);

}  // namespace intraday
}  // namespace units
