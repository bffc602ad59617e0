// The file call of the native build that the Windows build makes through the system
// (base/win/file_replace_move.cpp), done with the C library: rename(2) replaces the target in one step
// as MoveFileEx does.
#include <cstdio>

#include "base/file_replace.h"

bool ReplaceFileWith(const char* from, const char* to) { return std::rename(from, to) == 0; }
