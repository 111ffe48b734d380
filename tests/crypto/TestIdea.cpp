/*
 * Tests the IDEA block cipher class on its own and against itself: ECB against fixed known
 * answers, zero padding of short keys, the CBC and CFB chaining rules including a short tail, the
 * key built from a pass phrase's MD5 digest, and the errors for bad key sizes and for use without
 * a key. A probe subclass opens the key tables, IV and chaining value, so tests can read a subkey
 * and see what Wipe leaves behind. Small helpers turn the pointer-based cipher calls into 8-byte
 * block values, so CBC can be rebuilt from ECB and compared. Chaining state stays on the object
 * between calls, so tests call Reset or Init again wherever a fresh chain is needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "crypto/IDEA.h"
#include "crypto/MD5.h"

namespace {

using TBlock = std::array<uint8_t, 8>;
using TBytes = std::vector<uint8_t>;

// Opens the key tables to the tests.
struct TIdeaProbe : TIdea {
  using TIdea::FCV;
  using TIdea::FDecryptKey;
  using TIdea::FEncryptKey;
  using TIdea::FIV;
};

// Sixteen bytes, which is the 128 bits passed to Init throughout.
const uint8_t StandardKey[16] = {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8};

TBytes Pattern(size_t Size, uint8_t Seed = 1) {
  TBytes Data(Size);
  for (size_t I = 0; I < Size; ++I) Data[I] = static_cast<uint8_t>(Seed + I * 37);
  return Data;
}

// One block through ECB, returned by value so results can be compared with EXPECT_EQ.
TBlock Ecb(TIdea& Cipher, const TBlock& In) {
  TBlock Out;
  Cipher.EncryptECB(In.data(), Out.data());
  return Out;
}

// The chaining step of CBC done by hand, so an expected ciphertext can be built from ECB alone.
TBlock Xor(const TBlock& A, const TBlock& B) {
  TBlock Out;
  XorBlock(A.data(), B.data(), Out.data(), 8);
  return Out;
}

// Copies 8 bytes from Offset, so Offset + 8 must not pass the end of Data.
TBlock BlockAt(const TBytes& Data, size_t Offset) {
  TBlock B;
  std::memcpy(B.data(), Data.data() + Offset, 8);
  return B;
}

}  // namespace

TEST(Idea, PublishedTestVectors) {
  const struct {
    TBytes Key;
    TBlock Plain, Cipher;
  } Cases[] = {
      {TBytes(StandardKey, StandardKey + 16),
       {0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03},
       {0x11, 0xFB, 0xED, 0x2B, 0x01, 0x98, 0x6D, 0xE5}},
      {TBytes(16, 0x00), {0, 0, 0, 0, 0, 0, 0, 0}, {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
      {[] {
         TBytes K(16, 0x00);
         K[0] = 0x80;
         return K;
       }(),
       {0, 0, 0, 0, 0, 0, 0, 0},
       {0xB1, 0xF5, 0xF7, 0xF8, 0x79, 0x01, 0x37, 0x0F}},
  };
  for (const auto& C : Cases) {
    // The key is printed with any failure, since the three cases differ only in their key.
    SCOPED_TRACE(testing::PrintToString(C.Key));
    TIdea Cipher;
    Cipher.Init(C.Key.data(), 128, nullptr);
    EXPECT_EQ(Ecb(Cipher, C.Plain), C.Cipher);
    TBlock Back;
    Cipher.DecryptECB(C.Cipher.data(), Back.data());
    EXPECT_EQ(Back, C.Plain);
    // The same buffer as input and output must also give back the plain text.
    TBlock InPlace = C.Plain;
    Cipher.EncryptECB(InPlace.data(), InPlace.data());
    Cipher.DecryptECB(InPlace.data(), InPlace.data());
    EXPECT_EQ(InPlace, C.Plain);
  }
}

TEST(Idea, ShortKeysArePaddedWithZeroBytes) {
  // Size / 8 key bytes are kept and the rest are zeroed: 8 bits keeps one byte, 120 keeps fifteen.
  for (int Size : {8, 64, 120}) {
    SCOPED_TRACE(Size);
    TBytes Padded(StandardKey, StandardKey + 16);
    std::fill(Padded.begin() + Size / 8, Padded.end(), 0);
    TIdea Short, Full;
    Short.Init(StandardKey, Size, nullptr);
    Full.Init(Padded.data(), 128, nullptr);
    const TBlock Plain{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Ecb(Short, Plain), Ecb(Full, Plain));
  }
}

// With no IV given, the chaining starts from the encryption of the seed block (eight 0xFF bytes);
// CBC is spelled out here through ECB.
TEST(Idea, CbcOfZeroSevenAndEightBytes) {
  TIdea Reference;
  Reference.Init(StandardKey, 128, nullptr);
  // The same key with no IV, used only through ECB to build the values the chaining must produce.
  const TBlock IV = Ecb(Reference, TBlock{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  const TBytes Plain = Pattern(8);

  TIdea Cipher;
  Cipher.Init(StandardKey, 128, nullptr);
  // Filled with 0xAA so that any byte the cipher does not write still reads 0xAA afterwards.
  TBytes Out(8, 0xAA);
  Cipher.EncryptCBC(Plain.data(), Out.data(), 0);
  EXPECT_EQ(Out, TBytes(8, 0xAA));

  // Seven bytes: only the tail rule, which leaves the chaining value alone.
  Cipher.EncryptCBC(Plain.data(), Out.data(), 7);
  // A tail shorter than a block is XORed with the encryption of the chaining value, here still the
  // IV.
  const TBlock Stream = Ecb(Reference, IV);
  for (int I = 0; I < 7; ++I) EXPECT_EQ(Out[I], Plain[I] ^ Stream[I]) << I;
  EXPECT_EQ(Out[7], 0xAA);

  // Eight bytes: only the block rule, still chained from the IV.
  Cipher.EncryptCBC(Plain.data(), Out.data(), 8);
  // Matching against the IV shows that the 7-byte call above did not move the chaining value on.
  EXPECT_EQ(BlockAt(Out, 0), Ecb(Reference, Xor(BlockAt(Plain, 0), IV)));

  // An explicit IV is used as given.
  const TBlock GivenIV{9, 8, 7, 6, 5, 4, 3, 2};
  // Init again with a given IV restarts the chain from that IV in place of the seed-derived one.
  Cipher.Init(StandardKey, 128, GivenIV.data());
  Cipher.EncryptCBC(Plain.data(), Out.data(), 8);
  EXPECT_EQ(BlockAt(Out, 0), Ecb(Reference, Xor(BlockAt(Plain, 0), GivenIV)));
}

TEST(Idea, RoundTripForEveryLengthInPlaceAndOutOfPlace) {
  using TMethod = void (TIdea::*)(const void*, void*, size_t);
  const struct {
    const char* Mode;
    TMethod Encrypt, Decrypt;
  } Modes[] = {{"CBC", &TIdea::EncryptCBC, &TIdea::DecryptCBC},
               {"CFB", &TIdea::EncryptCFB, &TIdea::DecryptCFB}};
  for (const auto& M : Modes) {
    for (size_t Length = 0; Length <= 24; ++Length) {
      SCOPED_TRACE(std::string(M.Mode) + " length " + std::to_string(Length));
      const TBytes Plain = Pattern(Length);
      TIdea Encrypter, Decrypter;
      // Both ciphers get the same key from the phrase but keep separate chaining state, one for
      // each direction.
      Encrypter.InitFromPassPhrase("round trip");
      Decrypter.InitFromPassPhrase("round trip");

      TBytes Cipher(Length), Back(Length);
      (Encrypter.*M.Encrypt)(Plain.data(), Cipher.data(), Length);
      (Decrypter.*M.Decrypt)(Cipher.data(), Back.data(), Length);
      EXPECT_EQ(Back, Plain);
      // Only outputs of four bytes or more are checked for differing from the input.
      if (Length >= 4) EXPECT_NE(Cipher, Plain);

      TBytes Buffer = Plain;
      // Both chains go back to their start, so the in-place run must produce the same bytes as the
      // first run.
      Encrypter.Reset();
      Decrypter.Reset();
      (Encrypter.*M.Encrypt)(Buffer.data(), Buffer.data(), Length);
      EXPECT_EQ(Buffer, Cipher);
      (Decrypter.*M.Decrypt)(Buffer.data(), Buffer.data(), Length);
      EXPECT_EQ(Buffer, Plain);
    }
  }
}

TEST(Idea, ChainingCarriesAcrossCallsUntilReset) {
  const TBytes Plain = Pattern(24);
  for (bool UseCfb : {false, true}) {
    SCOPED_TRACE(UseCfb ? "CFB" : "CBC");
    TIdea Cipher;
    Cipher.Init(StandardKey, 128, nullptr);
    auto Encrypt = [&](const uint8_t* In, uint8_t* Out, size_t Size) {
      UseCfb ? Cipher.EncryptCFB(In, Out, Size) : Cipher.EncryptCBC(In, Out, Size);
    };
    TBytes Whole(24), Pieces(24), Again(24);
    Encrypt(Plain.data(), Whole.data(), 24);
    Cipher.Reset();
    Encrypt(Plain.data(), Pieces.data(), 8);  // CBC pieces must stay whole blocks to chain
    Encrypt(Plain.data() + 8, Pieces.data() + 8, 16);
    EXPECT_EQ(Pieces, Whole);
    // Without Reset the chaining goes on from the last block, so the same text encrypts differently.
    Encrypt(Plain.data(), Again.data(), 24);
    EXPECT_NE(Again, Whole);
    Cipher.Reset();
    Encrypt(Plain.data(), Again.data(), 24);
    EXPECT_EQ(Again, Whole);
  }
}

TEST(Idea, PassPhraseKeyIsDigestBytesOneToFifteenThenZero) {
  // MD5("abc") = 90 01 50 98 3c d2 4f b0 d6 96 3f 7d 28 e1 7f 72.
  const uint8_t Expected[16] = {0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0, 0xd6,
                                0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72, 0x00};
  // The whole digest in order, as a key; the phrase key must not match it.
  const uint8_t Naive[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                             0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
  // Two phrase-keyed ciphers must agree with each other and with Direct, and differ from Wrong.
  TIdeaProbe Phrase, Again, Direct, Wrong;
  Phrase.InitFromPassPhrase("abc");
  Again.InitFromPassPhrase("abc");
  Direct.Init(Expected, 128, nullptr);
  Wrong.Init(Naive, 128, nullptr);

  const TBytes Plain = Pattern(21);
  TBytes A(21), B(21), C(21), D(21);
  Phrase.EncryptCBC(Plain.data(), A.data(), 21);
  Again.EncryptCBC(Plain.data(), B.data(), 21);
  Direct.EncryptCBC(Plain.data(), C.data(), 21);
  Wrong.EncryptCBC(Plain.data(), D.data(), 21);
  EXPECT_EQ(A, B);
  EXPECT_EQ(A, C);
  EXPECT_NE(A, D);

  // The eighth subkey is the last key word: its low byte is the sixteenth key byte, for any phrase.
  for (const char* Text : {"", "abc", "correct horse", "\xE9t\xE9"}) {
    TIdeaProbe Cipher;
    Cipher.InitFromPassPhrase(Text);
    EXPECT_EQ(Cipher.FEncryptKey[7] & 0xFF, 0) << Text;
  }
}

TEST(Idea, InvalidKeySizesAreRejected) {
  // Sizes accepted elsewhere in these tests are multiples of 8 from 8 to 128; these are zero, not
  // a multiple of 8, above 128 and negative.
  for (int Size : {0, 12, 136, -8}) {
    TIdea Cipher;
    // A valid key first, so the check after the failing Init shows that the old key did not
    // survive.
    Cipher.Init(StandardKey, 128, nullptr);
    try {
      Cipher.Init(StandardKey, Size, nullptr);
      ADD_FAILURE() << "no exception for size " << Size;
    } catch (const EBlockCipherError& E) {
      // The message holds the size exactly as passed, so -8 shows up as "-8".
      EXPECT_EQ(E.Message(), "IDEA: Invalid key size - " + std::to_string(Size));
    }
    // The old key was wiped before the size was checked.
    EXPECT_FALSE(Cipher.Initialized());
  }
}

TEST(Idea, EveryOperationNeedsAKey) {
  const std::function<void(TIdea&)> Operations[] = {
      [](TIdea& C) {
        TBlock B{};
        C.EncryptECB(B.data(), B.data());
      },
      [](TIdea& C) {
        TBlock B{};
        C.DecryptECB(B.data(), B.data());
      },
      [](TIdea& C) {
        TBlock B{};
        C.EncryptCBC(B.data(), B.data(), 8);
      },
      [](TIdea& C) {
        TBlock B{};
        C.DecryptCBC(B.data(), B.data(), 8);
      },
      [](TIdea& C) {
        TBlock B{};
        C.EncryptCFB(B.data(), B.data(), 8);
      },
      [](TIdea& C) {
        TBlock B{};
        C.DecryptCFB(B.data(), B.data(), 8);
      },
  };
  // Both a cipher that never had a key and one whose key was wiped must refuse each of the six
  // operations.
  for (bool Wiped : {false, true}) {
    for (const auto& Operation : Operations) {
      TIdea Cipher;
      if (Wiped) {
        Cipher.Init(StandardKey, 128, nullptr);
        Cipher.Wipe();
      }
      try {
        Operation(Cipher);
        ADD_FAILURE() << "no exception" << (Wiped ? " after Wipe" : " when fresh");
      } catch (const EBlockCipherError& E) {
        EXPECT_EQ(E.Message(), "IDEA: Not initialized");
      }
    }
  }
}

TEST(Idea, CreatedAndWipedStateHoldsNoKeyMaterial) {
  // Block and key sizes are in bits, the same unit as the 128 passed to Init.
  const std::unique_ptr<TBlockCipher> Made = TIdea::Create();
  EXPECT_EQ(Made->Algorithm(), "IDEA");
  EXPECT_EQ(Made->BlockSize(), 64);
  EXPECT_EQ(Made->MaxKeySize(), 128);
  EXPECT_FALSE(Made->Initialized());

  TIdeaProbe Cipher;
  Cipher.InitFromPassPhrase("secret");
  Cipher.Wipe();
  // True when every byte in the range is 0xFF, which is what the checks below expect after Wipe.
  auto AllFF = [](const void* P, size_t Size) {
    const uint8_t* B = static_cast<const uint8_t*>(P);
    return std::all_of(B, B + Size, [](uint8_t X) { return X == 0xFF; });
  };
  EXPECT_TRUE(AllFF(Cipher.FEncryptKey, sizeof(Cipher.FEncryptKey)));
  EXPECT_TRUE(AllFF(Cipher.FDecryptKey, sizeof(Cipher.FDecryptKey)));
  EXPECT_TRUE(AllFF(Cipher.FIV, sizeof(Cipher.FIV)));
  EXPECT_TRUE(AllFF(Cipher.FCV, sizeof(Cipher.FCV)));
  EXPECT_FALSE(Cipher.Initialized());
}
