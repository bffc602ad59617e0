// Secure.dll: the RSA key pair and private-key decryption, the session cipher and the digests that the
// user-management station exchanges use. Key generation, the public-key encryption, the cipher and the
// digests run on the system's cryptography provider; the private-key decryption is done here with big
// numbers, because the provider has no raw RSA operation.
#pragma once

#include "libs/Secure/hash.h"
#include "libs/Secure/rsa.h"
#include "libs/Secure/secure_api.h"
#include "libs/Secure/session.h"
