// The rename that puts a new file in an old one's place (base/file_replace.h): the one call of the
// file replacement that needs the system.
#include "base/file_replace.h"

#include <windows.h>

bool ReplaceFileWith(const char* from, const char* to)
{
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
