// Pinyin initials of GBK text, as the keyboard wizard matches typed letters against stock names.
#pragma once

// The ASCII initial of the character at text; *next receives the character after it (null at the
// end of the text, where the result is 0). Double-byte characters give a lower-case letter or '?'.
char GetGbkPinyinInitial(const char* text, const char** next);

// Upper-case initials of a name, blanks dropped, a leading "XR", "XD" or "DR" skipped, at most
// maxCount of them. The result lies in a static buffer that the next call overwrites.
const char* GetPinyinInitials(const char* name, int maxCount);
