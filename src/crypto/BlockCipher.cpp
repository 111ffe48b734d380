#include "crypto/BlockCipher.h"

#include "crypto/MD5.h"
#include "runtime/StrUtils.h"

void TBlockCipher::InitFromPassPhrase(std::string_view Text) {
  TMD5Context Context;
  TMD5Digest D;
  MD5Init(Context);
  MD5UpdateLarge(Context, Text.data(), Text.size());
  MD5Final(D, Context);

  const int Size = FMaxKeySize >= 128 ? 128 : FMaxKeySize;
  uint8_t Key[16];
  for (int K = 0; K < 15; ++K) Key[K] = D[K + 1];
  Key[15] = 0;
  SecureWipe(D, sizeof(D));

  // Init may raise; the key copy is wiped on that path as well.
  try {
    Init(Key, Size, nullptr);
  } catch (...) {
    SecureWipe(Key, sizeof(Key));
    throw;
  }
  SecureWipe(Key, sizeof(Key));
}

void XorBlock(const void* A, const void* B, void* Out, size_t Count) {
  const uint8_t* PA = static_cast<const uint8_t*>(A);
  const uint8_t* PB = static_cast<const uint8_t*>(B);
  uint8_t* POut = static_cast<uint8_t*>(Out);
  for (size_t I = 0; I < Count; ++I) POut[I] = PA[I] ^ PB[I];
}

void SecureFill(void* Data, size_t Size, uint8_t Value) {
  if (Data == nullptr || Size == 0) return;
  volatile uint8_t* P = static_cast<volatile uint8_t*>(Data);
  for (size_t I = 0; I < Size; ++I) P[I] = Value;
  // The barrier makes the stores observable even when the object dies right after (a destructor's
  // last writes).
  __asm__ __volatile__("" : : "r"(Data) : "memory");
}
