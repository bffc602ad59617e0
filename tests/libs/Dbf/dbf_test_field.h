// A field description for the Dbf tests' tables; a name longer than the field's room is cut.
#pragma once

#include <algorithm>
#include <cstring>

#include "libs/Dbf/dbf.h"

inline DBFFIELD Field(const char* name, char type, int length, int decimals = 0)
{
    DBFFIELD f{};
    std::memcpy(f.Name, name, std::min(std::strlen(name), sizeof f.Name));
    f.Type = type;
    f.Length = static_cast<unsigned char>(length);
    f.Decimals = static_cast<unsigned char>(decimals);
    return f;
}
