/*
 * Tests the MD5 functions against known digests, feeding each message in several ways: in one call
 * to MD5Update, through MD5UpdateLarge, a byte at a time, and in uneven pieces mixed with empty
 * updates. Lengths are chosen around the padding and chunk limits so that every path must give the
 * same digest. Other tests check that the 64-bit bit count carries between its two words and that
 * MD5Final leaves the context zeroed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/MD5.h"
#include "runtime/StrUtils.h"

namespace {

// Two lowercase hex digits per byte, so 0x0A becomes "0a" and a digest becomes 32 characters.
std::string Hex(const uint8_t* Data, size_t Size) {
  std::string S;
  for (size_t I = 0; I < Size; ++I) S += LowerCase(IntToHex(Data[I], 2));
  return S;
}

// Feed is called on a fresh context and must add the whole message.
template <typename TFeed>
std::string DigestOf(TFeed Feed) {
  // MD5Init before any update and MD5Final last; the digest is read only after Final.
  TMD5Context Context;
  TMD5Digest Digest;
  MD5Init(Context);
  Feed(Context);
  MD5Final(Digest, Context);
  return Hex(Digest, sizeof(Digest));
}

std::vector<uint8_t> Pattern(size_t Size) {
  std::vector<uint8_t> Data(Size);
  for (size_t I = 0; I < Size; ++I) Data[I] = static_cast<uint8_t>(I * 31 + 7);
  return Data;
}

}  // namespace

TEST(MD5, Rfc1321TestSuite) {
  const struct {
    const char* Message;
    const char* Digest;
  } Cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Message);
    const std::string M = C.Message;
    // Both update routines must give the same digest for these short messages.
    EXPECT_EQ(DigestOf([&](TMD5Context& Ctx) { MD5Update(Ctx, M.data(), M.size()); }), C.Digest);
    EXPECT_EQ(DigestOf([&](TMD5Context& Ctx) { MD5UpdateLarge(Ctx, M.data(), M.size()); }), C.Digest);
  }
}

// Lengths around the padding boundary (55/56, 63/64) and the 16384-byte chunks of MD5UpdateLarge
// (one exact chunk, one byte over, two exact chunks, several with a short last one). The expected
// digests come from an independent MD5.
TEST(MD5, ChunkingAndPaddingBoundariesDoNotChangeTheDigest) {
  const struct {
    size_t Length;
    const char* Digest;
  } Cases[] = {
      {55, "c9e512626618c9980ef21a96597af94c"},    {56, "ecde7caa08e9f5657c863df107cac60a"},
      {63, "2f0301069e1c40af7f6c8f843b1b13f2"},    {64, "b6bf87c24b1bc334e2541387a92b981b"},
      {16384, "403ee5c6a11b3d1368172327cb627a97"}, {16385, "6bceeb7f9bed214ab49b8845ef9cd6ae"},
      {32768, "efa5c4925983337503ee71cac8b86edc"}, {40000, "4f8de90dc093f5d1390b899e4005d8f0"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Length);
    const std::vector<uint8_t> Data = Pattern(C.Length);
    EXPECT_EQ(DigestOf([&](TMD5Context& Ctx) { MD5UpdateLarge(Ctx, Data.data(), Data.size()); }), C.Digest);
    EXPECT_EQ(DigestOf([&](TMD5Context& Ctx) { MD5Update(Ctx, Data.data(), Data.size()); }), C.Digest);
    EXPECT_EQ(DigestOf([&](TMD5Context& Ctx) {
                for (uint8_t B : Data) MD5Update(Ctx, &B, 1);
              }),
              C.Digest);
    // Uneven pieces that straddle block boundaries, with empty updates mixed in.
    EXPECT_EQ(DigestOf([&](TMD5Context& Ctx) {
                // The step runs 1, 4, 13, 40, 24 and so on, always between 1 and 97, and min keeps
                // the last piece inside the data.
                for (size_t Pos = 0, Step = 1; Pos < Data.size(); Pos += Step, Step = Step * 3 % 97 + 1) {
                  MD5Update(Ctx, Data.data() + Pos, std::min(Step, Data.size() - Pos));
                  // An empty update with a null pointer must leave the digest unchanged.
                  MD5Update(Ctx, nullptr, 0);
                }
              }),
              C.Digest);
  }
}

TEST(MD5, BitCountCarriesIntoTheHighWord) {
  TMD5Context Context;
  MD5Init(Context);
  // The count is in bits: one more byte adds 8, so the low word wraps to 0 and 1 carries into
  // Count[1].
  Context.Count[0] = 0xFFFFFFF8;  // 2^29 - 1 bytes so far
  const uint8_t Byte = 0;
  MD5Update(Context, &Byte, 1);
  EXPECT_EQ(Context.Count[0], 0u);
  EXPECT_EQ(Context.Count[1], 1u);
}

TEST(MD5, FinalLeavesTheContextAllZero) {
  TMD5Context Context;
  TMD5Digest Digest;
  MD5Init(Context);
  const std::string Secret = "a pass phrase of some length";
  MD5Update(Context, Secret.data(), Secret.size());
  MD5Final(Digest, Context);
  // Value-initialised, so every byte is zero, and the memcmp covers the whole context.
  const TMD5Context Zero{};
  EXPECT_EQ(std::memcmp(&Context, &Zero, sizeof(Context)), 0);
}
