#pragma once
// The root of Quillo's 64-bit block ciphers: key set-up (also from a pass phrase), a chaining value,
// and ECB, CBC and 8-bit CFB over byte buffers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Exceptions.h"

QUILLO_DECLARE_EXCEPTION(EBlockCipherError, Exception);

class TBlockCipher {
 public:
  // Virtual because a cipher made through a TBlockCipherClass is destroyed through a base pointer,
  // and only the derived destructor knows which tables hold key material to wipe.
  virtual ~TBlockCipher() = default;

  // Key material must exist exactly once; copies would outlive Wipe.
  TBlockCipher(const TBlockCipher&) = delete;
  TBlockCipher& operator=(const TBlockCipher&) = delete;

  // Size is in bits. IV is one block, or nullptr to derive the start value from the key.
  virtual void Init(const void* Key, int Size, const void* IV) = 0;
  // Destroys all key material and chaining state; the cipher is unusable until the next Init.
  virtual void Wipe() = 0;
  // Restarts the chaining from the initial value.
  virtual void Reset() = 0;
  // One block; InData and OutData may be the same block.
  virtual void EncryptECB(const void* InData, void* OutData) = 0;
  virtual void DecryptECB(const void* InData, void* OutData) = 0;
  // Any number of bytes; the output is as long as the input, and InData may equal OutData.
  virtual void EncryptCBC(const void* InData, void* OutData, size_t Size) = 0;
  virtual void DecryptCBC(const void* InData, void* OutData, size_t Size) = 0;
  virtual void EncryptCFB(const void* InData, void* OutData, size_t Size) = 0;
  virtual void DecryptCFB(const void* InData, void* OutData, size_t Size) = 0;

  // The key is bytes 1..15 of the MD5 digest of Text followed by a zero byte, never bytes 0..15:
  // documents already encrypted by Quillo depend on exactly this derivation.
  void InitFromPassPhrase(std::string_view Text);

  bool Initialized() const { return FInitialized; }
  const std::string& Algorithm() const { return FAlgorithm; }
  int BlockSize() const { return FBlockSize; }    // bits
  int MaxKeySize() const { return FMaxKeySize; }  // bits

 protected:
  // A base constructor cannot reach the derived Wipe, so each cipher wipes in its own constructor.
  TBlockCipher() = default;

  bool FInitialized = false;
  std::string FAlgorithm;
  int FBlockSize = 0;
  int FMaxKeySize = 0;
};

// What a class reference is for: making a fresh, wiped cipher of some concrete class.
using TBlockCipherClass = std::unique_ptr<TBlockCipher> (*)();

// Out[i] := A[i] xor B[i] for i below Count; Out may be A or B.
void XorBlock(const void* A, const void* B, void* Out, size_t Count);

// Fills memory with Value in a way the compiler cannot drop as a dead store (SecureWipe for a value
// other than zero).
void SecureFill(void* Data, size_t Size, uint8_t Value);
