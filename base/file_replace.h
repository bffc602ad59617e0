// Replacing a file whole: the new content goes to a temporary file in the same folder, which then
// takes the old file's place, so a failed write never leaves a truncated file behind.
#pragma once

#include <cstddef>

// Writes the bytes to "<path>.tmp" and renames it over path. false (and no change to path) on failure.
bool WriteFileReplacing(const char* path, const void* data, size_t size);

// Renames from over to, replacing to. false on failure.
bool ReplaceFileWith(const char* from, const char* to);

// For tests of the writers: while on, every replace writes only the first half of its bytes to the
// temporary file and fails there, as a full disk would.
void SetReplacesFailHalfWay(bool fail);
