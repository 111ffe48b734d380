/*
 * Computes MD5 digests incrementally. MD5Init prepares a context, MD5Update or MD5UpdateLarge feed
 * it bytes any number of times, and MD5Final pads, appends the bit length and writes the 16-byte
 * digest. The context holds the four state words, a 64-bit bit count split over two words, and a
 * 64-byte buffer for an unfinished block; Transform folds each complete block into the state.
 * Scratch memory that held message bytes is wiped: the word array, the large-input chunk and
 * finally the context itself. A finalized context therefore holds no valid state, and MD5Init must
 * run before it is reused.
 */
#include "crypto/MD5.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "runtime/StrUtils.h"

namespace {

// A multiple of 64, so each full chunk is a whole number of MD5 blocks.
constexpr size_t LargeChunkSize = 16384;

// N must be between 1 and 31, because a shift by 32 is undefined; every step in this file passes 4
// to 23.
inline uint32_t RotateLeft(uint32_t X, int N) { return (X << N) | (X >> (32 - N)); }

inline uint32_t F(uint32_t X, uint32_t Y, uint32_t Z) { return (X & Y) | (~X & Z); }
inline uint32_t G(uint32_t X, uint32_t Y, uint32_t Z) { return (X & Z) | (Y & ~Z); }
inline uint32_t H(uint32_t X, uint32_t Y, uint32_t Z) { return X ^ Y ^ Z; }
inline uint32_t I(uint32_t X, uint32_t Y, uint32_t Z) { return Y ^ (X | ~Z); }

// The macro expands to two statements, so it must stand alone as a statement and never be the body
// of an unbraced if.
#define QUILLO_MD5_STEP(Fn, A, B, C, D, X, S, AC) \
  A += Fn(B, C, D) + (X) + (AC);                  \
  A = RotateLeft(A, S) + B

// Little-endian assembly, whatever the host's byte order.
inline uint32_t LoadLE32(const uint8_t* P) {
  return uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16) | (uint32_t(P[3]) << 24);
}

inline void StoreLE32(uint8_t* P, uint32_t V) {
  P[0] = uint8_t(V);
  P[1] = uint8_t(V >> 8);
  P[2] = uint8_t(V >> 16);
  P[3] = uint8_t(V >> 24);
}

// X is scratch owned by the caller, so that it is wiped once per update rather than once per block:
// it holds message words, and the message may be a pass phrase.
void Transform(uint32_t State[4], const uint8_t* Block, uint32_t X[16]) {
  for (int K = 0; K < 16; ++K) X[K] = LoadLE32(Block + 4 * K);
  uint32_t A = State[0], B = State[1], C = State[2], D = State[3];

  QUILLO_MD5_STEP(F, A, B, C, D, X[0], 7, 0xd76aa478);
  QUILLO_MD5_STEP(F, D, A, B, C, X[1], 12, 0xe8c7b756);
  QUILLO_MD5_STEP(F, C, D, A, B, X[2], 17, 0x242070db);
  QUILLO_MD5_STEP(F, B, C, D, A, X[3], 22, 0xc1bdceee);
  QUILLO_MD5_STEP(F, A, B, C, D, X[4], 7, 0xf57c0faf);
  QUILLO_MD5_STEP(F, D, A, B, C, X[5], 12, 0x4787c62a);
  QUILLO_MD5_STEP(F, C, D, A, B, X[6], 17, 0xa8304613);
  QUILLO_MD5_STEP(F, B, C, D, A, X[7], 22, 0xfd469501);
  QUILLO_MD5_STEP(F, A, B, C, D, X[8], 7, 0x698098d8);
  QUILLO_MD5_STEP(F, D, A, B, C, X[9], 12, 0x8b44f7af);
  QUILLO_MD5_STEP(F, C, D, A, B, X[10], 17, 0xffff5bb1);
  QUILLO_MD5_STEP(F, B, C, D, A, X[11], 22, 0x895cd7be);
  QUILLO_MD5_STEP(F, A, B, C, D, X[12], 7, 0x6b901122);
  QUILLO_MD5_STEP(F, D, A, B, C, X[13], 12, 0xfd987193);
  QUILLO_MD5_STEP(F, C, D, A, B, X[14], 17, 0xa679438e);
  QUILLO_MD5_STEP(F, B, C, D, A, X[15], 22, 0x49b40821);

  QUILLO_MD5_STEP(G, A, B, C, D, X[1], 5, 0xf61e2562);
  QUILLO_MD5_STEP(G, D, A, B, C, X[6], 9, 0xc040b340);
  QUILLO_MD5_STEP(G, C, D, A, B, X[11], 14, 0x265e5a51);
  QUILLO_MD5_STEP(G, B, C, D, A, X[0], 20, 0xe9b6c7aa);
  QUILLO_MD5_STEP(G, A, B, C, D, X[5], 5, 0xd62f105d);
  QUILLO_MD5_STEP(G, D, A, B, C, X[10], 9, 0x02441453);
  QUILLO_MD5_STEP(G, C, D, A, B, X[15], 14, 0xd8a1e681);
  QUILLO_MD5_STEP(G, B, C, D, A, X[4], 20, 0xe7d3fbc8);
  QUILLO_MD5_STEP(G, A, B, C, D, X[9], 5, 0x21e1cde6);
  QUILLO_MD5_STEP(G, D, A, B, C, X[14], 9, 0xc33707d6);
  QUILLO_MD5_STEP(G, C, D, A, B, X[3], 14, 0xf4d50d87);
  QUILLO_MD5_STEP(G, B, C, D, A, X[8], 20, 0x455a14ed);
  QUILLO_MD5_STEP(G, A, B, C, D, X[13], 5, 0xa9e3e905);
  QUILLO_MD5_STEP(G, D, A, B, C, X[2], 9, 0xfcefa3f8);
  QUILLO_MD5_STEP(G, C, D, A, B, X[7], 14, 0x676f02d9);
  QUILLO_MD5_STEP(G, B, C, D, A, X[12], 20, 0x8d2a4c8a);

  QUILLO_MD5_STEP(H, A, B, C, D, X[5], 4, 0xfffa3942);
  QUILLO_MD5_STEP(H, D, A, B, C, X[8], 11, 0x8771f681);
  QUILLO_MD5_STEP(H, C, D, A, B, X[11], 16, 0x6d9d6122);
  QUILLO_MD5_STEP(H, B, C, D, A, X[14], 23, 0xfde5380c);
  QUILLO_MD5_STEP(H, A, B, C, D, X[1], 4, 0xa4beea44);
  QUILLO_MD5_STEP(H, D, A, B, C, X[4], 11, 0x4bdecfa9);
  QUILLO_MD5_STEP(H, C, D, A, B, X[7], 16, 0xf6bb4b60);
  QUILLO_MD5_STEP(H, B, C, D, A, X[10], 23, 0xbebfbc70);
  QUILLO_MD5_STEP(H, A, B, C, D, X[13], 4, 0x289b7ec6);
  QUILLO_MD5_STEP(H, D, A, B, C, X[0], 11, 0xeaa127fa);
  QUILLO_MD5_STEP(H, C, D, A, B, X[3], 16, 0xd4ef3085);
  QUILLO_MD5_STEP(H, B, C, D, A, X[6], 23, 0x04881d05);
  QUILLO_MD5_STEP(H, A, B, C, D, X[9], 4, 0xd9d4d039);
  QUILLO_MD5_STEP(H, D, A, B, C, X[12], 11, 0xe6db99e5);
  QUILLO_MD5_STEP(H, C, D, A, B, X[15], 16, 0x1fa27cf8);
  QUILLO_MD5_STEP(H, B, C, D, A, X[2], 23, 0xc4ac5665);

  QUILLO_MD5_STEP(I, A, B, C, D, X[0], 6, 0xf4292244);
  QUILLO_MD5_STEP(I, D, A, B, C, X[7], 10, 0x432aff97);
  QUILLO_MD5_STEP(I, C, D, A, B, X[14], 15, 0xab9423a7);
  QUILLO_MD5_STEP(I, B, C, D, A, X[5], 21, 0xfc93a039);
  QUILLO_MD5_STEP(I, A, B, C, D, X[12], 6, 0x655b59c3);
  QUILLO_MD5_STEP(I, D, A, B, C, X[3], 10, 0x8f0ccc92);
  QUILLO_MD5_STEP(I, C, D, A, B, X[10], 15, 0xffeff47d);
  QUILLO_MD5_STEP(I, B, C, D, A, X[1], 21, 0x85845dd1);
  QUILLO_MD5_STEP(I, A, B, C, D, X[8], 6, 0x6fa87e4f);
  QUILLO_MD5_STEP(I, D, A, B, C, X[15], 10, 0xfe2ce6e0);
  QUILLO_MD5_STEP(I, C, D, A, B, X[6], 15, 0xa3014314);
  QUILLO_MD5_STEP(I, B, C, D, A, X[13], 21, 0x4e0811a1);
  QUILLO_MD5_STEP(I, A, B, C, D, X[4], 6, 0xf7537e82);
  QUILLO_MD5_STEP(I, D, A, B, C, X[11], 10, 0xbd3af235);
  QUILLO_MD5_STEP(I, C, D, A, B, X[2], 15, 0x2ad7d2bb);
  QUILLO_MD5_STEP(I, B, C, D, A, X[9], 21, 0xeb86d391);

  // The block's result is added to the state rather than replacing it.
  State[0] += A;
  State[1] += B;
  State[2] += C;
  State[3] += D;
}

#undef QUILLO_MD5_STEP

// The chunk buffer carries copies of the message; it is wiped before it goes back to the heap, on
// the error path as much as on the normal one.
struct TWipingDelete {
  // Always wipes LargeChunkSize bytes, so this deleter fits only buffers of exactly that size.
  void operator()(uint8_t* P) const {
    SecureWipe(P, LargeChunkSize);
    delete[] P;
  }
};

}  // namespace

// Zeroing first clears the bit count and the buffer before the standard starting words are set.
void MD5Init(TMD5Context& Context) {
  std::memset(&Context, 0, sizeof(Context));
  Context.State[0] = 0x67452301;
  Context.State[1] = 0xefcdab89;
  Context.State[2] = 0x98badcfe;
  Context.State[3] = 0x10325476;
}

void MD5Update(TMD5Context& Context, const void* Data, size_t Length) {
  if (Length == 0) return;
  const uint8_t* Input = static_cast<const uint8_t*>(Data);
  // The number of bytes already buffered. After 70 bytes, for example, the count is 560 bits, 560
  // >> 3 is 70, and 70 & 63 is 6.
  size_t Index = (Context.Count[0] >> 3) & 0x3f;

  // The bit count is a 64-bit number kept in two words; a size_t length contributes its low 32 bits
  // times 8 to the low word and everything above bit 29 to the high word.
  const uint32_t LowBits = static_cast<uint32_t>(Length << 3);
  Context.Count[0] += LowBits;
  if (Context.Count[0] < LowBits) ++Context.Count[1];
  // For example, a length of 0x20000000 bytes shifts to 2^32 bits: the low word gains 0 and the
  // high word gains 0x20000000 >> 29 = 1.
  Context.Count[1] += static_cast<uint32_t>(Length >> 29);

  // With Index 6 and Length 100, 58 bytes complete the buffered block. The loop then stops because
  // 58 + 63 is not below 100, and the remaining 42 bytes are buffered.
  const size_t PartLength = 64 - Index;
  size_t Done = 0;
  if (Length >= PartLength) {
    uint32_t X[16];
    std::memcpy(Context.Buffer + Index, Input, PartLength);
    Transform(Context.State, Context.Buffer, X);
    for (Done = PartLength; Done + 63 < Length; Done += 64) Transform(Context.State, Input + Done, X);
    SecureWipe(X, sizeof(X));
    Index = 0;
  }
  // Fewer than 64 bytes remain here; they wait in the buffer for the next call or for MD5Final.
  std::memcpy(Context.Buffer + Index, Input + Done, Length - Done);
}

void MD5UpdateLarge(TMD5Context& Context, const void* Data, size_t Length) {
  std::unique_ptr<uint8_t[], TWipingDelete> Work(new uint8_t[LargeChunkSize]);
  const uint8_t* Input = static_cast<const uint8_t*>(Data);
  size_t Chunk;
  // A chunk shorter than LargeChunkSize ends the loop. When Length is an exact multiple, such as
  // 32768, two full chunks are hashed and then a zero chunk breaks out; a Length of 0 breaks out
  // at once.
  do {
    Chunk = std::min(LargeChunkSize, Length);
    if (Chunk == 0) break;
    std::memcpy(Work.get(), Input, Chunk);
    MD5Update(Context, Work.get(), Chunk);
    Input += Chunk;
    Length -= Chunk;
  } while (Chunk == LargeChunkSize);
}

void MD5Final(TMD5Digest& Digest, TMD5Context& Context) {
  uint8_t Bits[8];
  // The count is captured before padding, because the padding updates it.
  StoreLE32(Bits, Context.Count[0]);
  StoreLE32(Bits + 4, Context.Count[1]);

  // Pad to 56 mod 64 so that the bit count closes the last block.
  static const uint8_t Padding[64] = {0x80};
  const size_t Index = (Context.Count[0] >> 3) & 0x3f;
  // Index 55 needs 1 padding byte and Index 56 needs 64. In the second case 56 + 64 + 8 is 128, so
  // the count closes the next block.
  const size_t PadLength = Index < 56 ? 56 - Index : 120 - Index;
  MD5Update(Context, Padding, PadLength);
  MD5Update(Context, Bits, sizeof(Bits));

  for (int K = 0; K < 4; ++K) StoreLE32(Digest + 4 * K, Context.State[K]);
  SecureWipe(&Context, sizeof(Context));
}
