// Initial letters of the GB2312 level-2 characters (first byte 0xD8-0xF7, second byte 0xA1-0xFF).
#pragma once

// Lower-case initial of each character, '?' where the character has no reading, 0 in unused cells.
extern const char kLevel2Initials[32][95];
