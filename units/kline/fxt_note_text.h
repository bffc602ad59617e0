// The text of a note drawn on the K-line chart. The chart asks it through the asker the program sets: the
// shell runs its text tool dialog ("文字工具"), a test answers in its place. Without an asker the note
// stays without text.
#pragma once

#include <windows.h>

#include <string>

namespace units {

// The note's text, colour and font size asked for (colour and size in: the chart's; out: the chosen
// ones): true after OK (the text may be empty).
using NoteTextAsker = bool (*)(HWND parent, std::string* text, COLORREF* colour, int* size);
// null: no asker.
void SetNoteTextAsker(NoteTextAsker asker);
bool AskNoteText(HWND parent, std::string* text, COLORREF* colour, int* size);

}  // namespace units
