/*
 * Passes a note's question to the one asker set for the program; without one, AskNoteText returns
 * false and leaves its arguments untouched.
 */
#include "units/kline/fxt_note_text.h"

namespace units {

namespace {

NoteTextAsker g_noteTextAsker = nullptr;

}  // namespace

void SetNoteTextAsker(NoteTextAsker asker) { g_noteTextAsker = asker; }

bool AskNoteText(HWND parent, std::string* text, COLORREF* colour, int* size) {
    return g_noteTextAsker != nullptr && g_noteTextAsker(parent, text, colour, size);
}

}  // namespace units
