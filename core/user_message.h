// What data code has to tell the user, returned to the shell instead of shown where it happened: the
// text in the system's own words and the look of the box (the MBX_* flags of core/message_box.h). The
// shell shows it once (TellUser), so a batch of a thousand stocks ends in one box, not a thousand.
#pragma once

#include <string>

struct UserMessage {
    std::string text;  // empty: nothing to tell
    unsigned flags = 0;

    bool Empty() const { return text.empty(); }
};
