// The data update's packages and the transfer of one package piece by piece from the quote host: the
// announced length, the pieces of 2,048 bytes that arrive in order, and the end of the transfer.
// Windows-free: the dialog (update_data_dlg.h) asks the host and writes what this holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/data_update.h"

// The stem of the custom-page files ("cloud.cfg", "cloud%02d.dat"), which also names their package.
constexpr const char* kCustomPageStem = "cloud";

// The host sends a file in pieces of this many bytes; a shorter piece is the last.
constexpr int kUpdatePieceBytes = 2048;
// The whole package is held in memory: a host announcing more than this is not believed.
constexpr int32_t kMaxUpdatePackageBytes = 64 << 20;

// "ggdata.zip" for kind 0; for kind 1 "%s.zip" of the custom-page stem.
std::string UpdatePackageName(int kind);

// "更新信息%3d%%" with the share of the package received.
std::string UpdateProgressText(int32_t received, int32_t length);

class CPackageTransfer {
public:
    enum Step {
        STEP_MORE,      // a whole piece: ask for the next one at Received()
        STEP_COMPLETE,  // the last piece, and exactly the announced length came
        STEP_SHORT,     // the last piece, but fewer bytes than announced came
        STEP_REFUSED,   // the piece did not fit the room left (or the reader refused it)
    };

    // Makes room for the announced length; false (and no room) when the length is not above 0 or
    // above kMaxUpdatePackageBytes.
    bool Start(int32_t announced);
    // Where the next piece goes and how many bytes it may take there: what is left of the announced
    // length, and one byte more for the NUL the piece reader puts behind a piece.
    uint8_t* Room();
    size_t RoomLeft() const;
    // The piece reader's result for the piece copied into Room() (-1 when it refused the piece).
    Step Took(int piece);

    int32_t Length() const { return m_length; }
    int32_t Received() const { return m_received; }
    // The announced length of received bytes, valid after STEP_COMPLETE.
    const uint8_t* Data() const { return m_buffer.data(); }
    bool Active() const { return !m_buffer.empty(); }
    // Frees the room.
    void Clear();

private:
    int32_t m_length = 0;
    int32_t m_received = 0;
    std::vector<uint8_t> m_buffer;
};
