// The digest calls of ZTools.dll and the build text of the about box.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The MD5 digest of the buffer as 32 lower-case hexadecimal characters and a terminating zero
// (text needs room for 33). 1 on success, 0 on failure (text is then empty).
int __stdcall MD5_Buffer(const void* buffer, unsigned int length, char* text);

// The 16-byte MD5 digest of the buffer. 1 on success, 0 on failure (digest is then zeroed).
int __stdcall MD5BIN_Buffer(const void* buffer, unsigned int length, unsigned char* digest);

// The build text of a build date ("Feb  9 2007") and time ("13:36:20"): a short NUL-terminated
// text in a buffer of the library's own, valid until the next call; empty for texts of another form.
const char* __stdcall MakeBuildNo(const char* date, const char* time);

#ifdef __cplusplus
}
#endif
