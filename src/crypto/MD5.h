#pragma once
// The MD5 message digest (RFC 1321). Quillo needs it for one thing: turning a pass phrase into a
// cipher key, so the context is wiped as soon as the digest has been taken.

#include <cstddef>
#include <cstdint>

// Plain record so that a test (or a debugger) can see every byte of it; the field order is part of
// the unit's contract.
struct TMD5Context {
  uint32_t State[4];   // A, B, C, D
  uint32_t Count[2];   // message length in bits, low word then high word
  uint8_t Buffer[64];  // the block being filled; not yet transformed
};

// The four state words in little-endian order.
using TMD5Digest = uint8_t[16];

// Zeroes the whole context, then loads the RFC 1321 start values.
void MD5Init(TMD5Context& Context);
// Adds Length bytes to the message. Length is 64-bit, so buffers beyond 4 GiB count correctly.
void MD5Update(TMD5Context& Context, const void* Data, size_t Length);
// Same result as MD5Update, but feeds the data through a 16384-byte heap buffer in chunks.
void MD5UpdateLarge(TMD5Context& Context, const void* Data, size_t Length);
// Pads, writes the digest and leaves every byte of Context zero.
void MD5Final(TMD5Digest& Digest, TMD5Context& Context);
