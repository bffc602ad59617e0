// Windows the main frame owns stay above it: the 条件选股 dialog and the 画线工具 palette, shown over the running
// client, are still in front of the frame after a real click into the frame's quote table, both in the order
// of the windows and on the screen (the display runs no window manager, as the tests and ./run run it).
#include "tests/app/command_drive.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pointer_input.h"

#include <string>
#include <vector>

#include "framework/wnd.h"

namespace {

constexpr UINT kConditionSelect = 33030;  // 条件选股 (Ctrl+T)
constexpr UINT kDrawTools = 4104;         // 画线工具: the floating palette

// The place of a top-level window in the order of the desktop's windows, the top one 0; -1 when not there.
int PlaceInOrder(HWND window)
{
    int place = 0;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT), ++place)
        if (w == window) return place;
    return -1;
}

// The share of the pixels two pictures of one size have alike, 0 when the sizes differ.
double Alike(const ScreenPicture& a, const ScreenPicture& b)
{
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 0;
    size_t same = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) same += a.pixels[i] == b.pixels[i];
    return static_cast<double>(same) / static_cast<double>(a.pixels.size());
}

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

class OwnedWindowsClient : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(d.Start("owned_windows_client", &error)) << error;
    }
    void TearDown() override { d.Stop(); }

    drive::CommandDrive d;
};

}  // namespace

TEST_F(OwnedWindowsClient, TheScreeningDialogAndTheDrawingPaletteStayAboveTheFrameAfterAClickInIt)
{
    PostMessageA(d.frame, WM_COMMAND, kConditionSelect, 0);
    HWND dialog = ExpectWindow(d.client.Id(), WindowIs::Dialog("条件选股").OwnedBy(d.frame));
    ASSERT_NE(dialog, nullptr);
    PostMessageA(d.frame, WM_COMMAND, kDrawTools, 0);
    HWND palette = ExpectWindow(d.client.Id(), WindowIs::OfClass("").Caption("画线工具").OwnedBy(d.frame));
    ASSERT_NE(palette, nullptr);
    // The palette's buttons take their states (grey without a K-line view) at the client's next idle time: the
    // pictures to compare with are taken once they have, not while it still shows the states it was made with.
    DWORD_PTR updated = 0;
    ASSERT_TRUE(SendMessageTimeoutA(d.frame, FW_WM_IDLEUPDATECMDUI, TRUE, 0, SMTO_NORMAL, kWindowWaitMs, &updated));
    ASSERT_TRUE(PumpUntil([&] { return Painted(dialog) && Painted(palette) && Painted(d.frame); }, kWindowWaitMs));
    const HWND owned[2] = {dialog, palette};
    const char* const names[2] = {"the 条件选股 dialog", "the 画线工具 palette"};
    ScreenPicture before[2];
    for (int i = 0; i < 2; ++i) before[i] = TakeScreenPicture(owned[i]);

    // A point of the quote table that neither window covers.
    HWND pane = GetDlgItem(d.Active(), 0xE900);
    ASSERT_NE(pane, nullptr);
    RECT table = {}, covered[2] = {};
    GetWindowRect(pane, &table);
    for (int i = 0; i < 2; ++i) GetWindowRect(owned[i], &covered[i]);
    POINT at = {-1, -1};
    for (int y = table.top + 60; y < table.bottom - 20 && at.x < 0; y += 40)
        for (int x = table.left + 40; x < table.right - 40 && at.x < 0; x += 40) {
            const POINT p = {x, y};
            if (!Inside(covered[0], p) && !Inside(covered[1], p)) at = p;
        }
    ASSERT_GE(at.x, 0) << "the two windows cover the whole table";
    ASSERT_TRUE(pointer::Click(pane, at)) << "the point is not the table's";
    EXPECT_TRUE(PumpUntil([&] { return d.FrameThread().hwndActive == d.frame; }, kWindowWaitMs))
        << "the click did not make the frame the active window; " << d.FrontReport();
    ASSERT_TRUE(PumpUntil([&] { return Painted(d.frame) && Painted(dialog) && Painted(palette); }, kWindowWaitMs));

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(IsWindowVisible(owned[i]));
        int place = -1, frame = -1;
        EXPECT_TRUE(PumpUntil(
            [&] {
                place = PlaceInOrder(owned[i]);
                frame = PlaceInOrder(d.frame);
                return place >= 0 && place < frame;
            },
            kWindowWaitMs))
            << "in the windows' order it is at " << place << ", the frame at " << frame;
        // On the screen: its own picture, not the frame's over it.
        double alike = 0;
        EXPECT_TRUE(
            PumpUntil([&] { return (alike = Alike(before[i], TakeScreenPicture(owned[i]))) >= 0.9; }, kWindowWaitMs))
            << "the screen shows " << static_cast<int>(alike * 100) << "% of its picture before the click";
    }
    CaptureWindow(GetDesktopWindow(), "owned_windows_after_click");
}
