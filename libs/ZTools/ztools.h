// The digest calls of ZTools.dll.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The MD5 digest of the buffer as 32 lower-case hexadecimal characters and a terminating zero
// (text needs room for 33). 1 on success, 0 on failure (text is then empty).
int __stdcall MD5_Buffer(const void* buffer, unsigned int length, char* text);

// The 16-byte MD5 digest of the buffer. 1 on success, 0 on failure (digest is then zeroed).
int __stdcall MD5BIN_Buffer(const void* buffer, unsigned int length, unsigned char* digest);

#ifdef __cplusplus
}
#endif
