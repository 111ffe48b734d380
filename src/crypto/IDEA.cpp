#include "crypto/IDEA.h"

#include <cstring>

#include "runtime/StrUtils.h"

namespace {

// A key set up without an explicit IV starts its chaining from the encryption of this block. Every
// Quillo build must use the same value, or documents encrypted by one build will not decrypt in
// another: eight 0xFF bytes.
constexpr uint8_t IVSeed[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Multiplication modulo 65537 where the word 0 stands for 65536.
inline uint16_t Mul(uint16_t A, uint16_t B) {
  if (A == 0) return static_cast<uint16_t>(1 - B);
  if (B == 0) return static_cast<uint16_t>(1 - A);
  // A * B = Hi * 65536 + Lo, and 65536 is -1 modulo 65537.
  const uint32_t P = uint32_t(A) * B;
  const uint16_t Lo = static_cast<uint16_t>(P);
  const uint16_t Hi = static_cast<uint16_t>(P >> 16);
  return static_cast<uint16_t>(Lo - Hi + (Lo < Hi ? 1 : 0));
}

// The inverse under Mul. 65537 is prime, so X^(65537-2) is the inverse; 0 (65536) and 1 are their
// own inverses and come out of the same formula.
uint16_t MulInverse(uint16_t X) {
  uint64_t Base = X == 0 ? 65536 : X;
  uint64_t Result = 1;
  for (uint32_t E = 65535; E != 0; E >>= 1) {
    if (E & 1) Result = Result * Base % 65537;
    Base = Base * Base % 65537;
  }
  return static_cast<uint16_t>(Result);  // 65536 wraps to 0, as it should
}

inline uint16_t AddInverse(uint16_t X) { return static_cast<uint16_t>(0x10000 - X); }

inline uint16_t LoadBE16(const uint8_t* P) { return static_cast<uint16_t>((P[0] << 8) | P[1]); }

inline void StoreBE16(uint8_t* P, uint16_t V) {
  P[0] = static_cast<uint8_t>(V >> 8);
  P[1] = static_cast<uint8_t>(V);
}

// Eight rounds and the output transformation. All four words are loaded before anything is stored,
// so In and Out may be the same block.
void Cipher(const uint8_t* In, uint8_t* Out, const uint16_t* Z) {
  uint16_t X1 = LoadBE16(In), X2 = LoadBE16(In + 2), X3 = LoadBE16(In + 4), X4 = LoadBE16(In + 6);
  for (int Round = 0; Round < 8; ++Round, Z += 6) {
    X1 = Mul(X1, Z[0]);
    X2 = static_cast<uint16_t>(X2 + Z[1]);
    X3 = static_cast<uint16_t>(X3 + Z[2]);
    X4 = Mul(X4, Z[3]);
    const uint16_t M = Mul(Z[4], static_cast<uint16_t>(X1 ^ X3));
    const uint16_t T1 = Mul(Z[5], static_cast<uint16_t>(M + (X2 ^ X4)));
    const uint16_t T0 = static_cast<uint16_t>(M + T1);
    X1 ^= T1;
    X4 ^= T0;
    const uint16_t Swap = X2 ^ T0;
    X2 = X3 ^ T1;
    X3 = Swap;
  }
  // The output transformation takes the middle words in their unswapped order.
  StoreBE16(Out, Mul(X1, Z[0]));
  StoreBE16(Out + 2, static_cast<uint16_t>(X3 + Z[1]));
  StoreBE16(Out + 4, static_cast<uint16_t>(X2 + Z[2]));
  StoreBE16(Out + 6, Mul(X4, Z[3]));
}

}  // namespace

TIdea::TIdea() {
  FAlgorithm = "IDEA";
  FBlockSize = 64;
  FMaxKeySize = 128;
  TIdea::Wipe();
}

// Wipes whether or not a key was set: it costs nothing and leaves no path that skips it.
TIdea::~TIdea() { TIdea::Wipe(); }

std::unique_ptr<TBlockCipher> TIdea::Create() { return std::make_unique<TIdea>(); }

void TIdea::CheckInitialized() const {
  if (!FInitialized) throw EBlockCipherError("IDEA: Not initialized");
}

void TIdea::Init(const void* Key, int Size, const void* IV) {
  if (FInitialized) Wipe();
  if (Size > FMaxKeySize || Size <= 0 || Size % 8 != 0)
    throw EBlockCipherError(Format("IDEA: Invalid key size - %d", Size));

  // The key bytes go straight into the subkey table, so no other copy of the key exists to wipe.
  std::memset(FEncryptKey, 0, sizeof(FEncryptKey));
  std::memcpy(FEncryptKey, Key, static_cast<size_t>(Size / 8));
  uint8_t* KeyBytes = reinterpret_cast<uint8_t*>(FEncryptKey);
  for (int K = 0; K < 8; ++K) FEncryptKey[K] = LoadBE16(KeyBytes + 2 * K);

  // Each group of eight subkeys is the key rotated left by another 25 bits, so subkey J starts at
  // bit 25 * (J / 8) + 16 * (J % 8) of the original key (bit 0 being the most significant).
  for (int J = 8; J < 52; ++J) {
    const int Offset = (25 * (J / 8) + 16 * (J % 8)) % 128;
    const uint32_t Pair = (uint32_t(FEncryptKey[Offset / 16]) << 16) | FEncryptKey[(Offset / 16 + 1) % 8];
    FEncryptKey[J] = static_cast<uint16_t>(Pair >> (16 - Offset % 16));
  }

  // Decryption runs the rounds backwards with inverted key-mixing subkeys. Inside the rounds the two
  // additive subkeys trade places, because each round swaps the middle words; the first and last
  // groups face the output transformation, which does not.
  const uint16_t* E = FEncryptKey;
  uint16_t* D = FDecryptKey;
  D[0] = MulInverse(E[48]);
  D[1] = AddInverse(E[49]);
  D[2] = AddInverse(E[50]);
  D[3] = MulInverse(E[51]);
  for (int R = 1; R < 8; ++R) {
    const int B = 48 - 6 * R;
    D[6 * R - 2] = E[B + 4];
    D[6 * R - 1] = E[B + 5];
    D[6 * R] = MulInverse(E[B]);
    D[6 * R + 1] = AddInverse(E[B + 2]);
    D[6 * R + 2] = AddInverse(E[B + 1]);
    D[6 * R + 3] = MulInverse(E[B + 3]);
  }
  D[46] = E[4];
  D[47] = E[5];
  D[48] = MulInverse(E[0]);
  D[49] = AddInverse(E[1]);
  D[50] = AddInverse(E[2]);
  D[51] = MulInverse(E[3]);

  // The seed goes through the raw transformation: FInitialized is still false here, and the public
  // EncryptECB would refuse.
  if (IV != nullptr)
    std::memcpy(FIV, IV, sizeof(FIV));
  else
    Cipher(IVSeed, FIV, FEncryptKey);
  std::memcpy(FCV, FIV, sizeof(FCV));
  FInitialized = true;
}

void TIdea::Wipe() {
  SecureFill(FEncryptKey, sizeof(FEncryptKey), 0xFF);
  SecureFill(FDecryptKey, sizeof(FDecryptKey), 0xFF);
  SecureFill(FIV, sizeof(FIV), 0xFF);
  SecureFill(FCV, sizeof(FCV), 0xFF);
  FInitialized = false;
}

void TIdea::Reset() { std::memcpy(FCV, FIV, sizeof(FCV)); }

void TIdea::EncryptECB(const void* InData, void* OutData) {
  CheckInitialized();
  Cipher(static_cast<const uint8_t*>(InData), static_cast<uint8_t*>(OutData), FEncryptKey);
}

void TIdea::DecryptECB(const void* InData, void* OutData) {
  CheckInitialized();
  Cipher(static_cast<const uint8_t*>(InData), static_cast<uint8_t*>(OutData), FDecryptKey);
}

void TIdea::EncryptCBC(const void* InData, void* OutData, size_t Size) {
  CheckInitialized();
  const uint8_t* In = static_cast<const uint8_t*>(InData);
  uint8_t* Out = static_cast<uint8_t*>(OutData);
  uint8_t T[8];
  const size_t Whole = Size - Size % 8;
  for (size_t I = 0; I < Whole; I += 8) {
    XorBlock(In + I, FCV, T, 8);
    Cipher(T, T, FEncryptKey);
    std::memcpy(Out + I, T, 8);
    std::memcpy(FCV, T, 8);
  }
  // The tail is a one-block stream cipher keyed by the last chaining value, which keeps the output
  // as long as the input without padding.
  if (Whole < Size) {
    Cipher(FCV, T, FEncryptKey);
    XorBlock(In + Whole, T, Out + Whole, Size - Whole);
  }
  SecureFill(T, sizeof(T), 0xFF);
}

void TIdea::DecryptCBC(const void* InData, void* OutData, size_t Size) {
  CheckInitialized();
  const uint8_t* In = static_cast<const uint8_t*>(InData);
  uint8_t* Out = static_cast<uint8_t*>(OutData);
  uint8_t S[8], T[8];
  const size_t Whole = Size - Size % 8;
  for (size_t I = 0; I < Whole; I += 8) {
    // The cipher block is kept before Out is written, so decrypting in place works.
    std::memcpy(S, In + I, 8);
    Cipher(S, T, FDecryptKey);
    XorBlock(T, FCV, Out + I, 8);
    std::memcpy(FCV, S, 8);
  }
  if (Whole < Size) {
    Cipher(FCV, T, FEncryptKey);  // encryption: the tail is a stream cipher both ways
    XorBlock(In + Whole, T, Out + Whole, Size - Whole);
  }
  SecureFill(S, sizeof(S), 0xFF);
  SecureFill(T, sizeof(T), 0xFF);
}

void TIdea::EncryptCFB(const void* InData, void* OutData, size_t Size) {
  CheckInitialized();
  const uint8_t* In = static_cast<const uint8_t*>(InData);
  uint8_t* Out = static_cast<uint8_t*>(OutData);
  uint8_t K[8];
  for (size_t I = 0; I < Size; ++I) {
    Cipher(FCV, K, FEncryptKey);
    Out[I] = In[I] ^ K[0];
    std::memmove(FCV, FCV + 1, 7);
    FCV[7] = Out[I];
  }
  SecureFill(K, sizeof(K), 0xFF);
}

void TIdea::DecryptCFB(const void* InData, void* OutData, size_t Size) {
  CheckInitialized();
  const uint8_t* In = static_cast<const uint8_t*>(InData);
  uint8_t* Out = static_cast<uint8_t*>(OutData);
  uint8_t K[8];
  for (size_t I = 0; I < Size; ++I) {
    Cipher(FCV, K, FEncryptKey);
    const uint8_t C = In[I];  // read before Out[I] may overwrite it
    Out[I] = C ^ K[0];
    std::memmove(FCV, FCV + 1, 7);
    FCV[7] = C;
  }
  SecureFill(K, sizeof(K), 0xFF);
}
