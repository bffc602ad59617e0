// The export mark of Secure.dll's classes and functions, and the wipe the library's parts share (defined in
// rsa.cpp).
#pragma once

#ifdef SECURE_BUILD
#define SECURE_API __declspec(dllexport)
#else
#define SECURE_API __declspec(dllimport)
#endif

// Overwrites memory that held a key or a password so the compiler cannot drop the stores.
SECURE_API void SecureWipe(void* data, unsigned length);
