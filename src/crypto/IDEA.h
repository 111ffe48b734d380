#pragma once
// IDEA: 64-bit blocks, 128-bit key, keys and blocks read as big-endian 16-bit words. Documents are
// encrypted with it in CBC mode with a key made by InitFromPassPhrase.

#include <cstdint>
#include <memory>

#include "crypto/BlockCipher.h"

class TIdea : public TBlockCipher {
 public:
  TIdea();
  ~TIdea() override;

  // The class reference of this cipher (see TBlockCipherClass).
  static std::unique_ptr<TBlockCipher> Create();

  // Raises EBlockCipherError "IDEA: Invalid key size - %d" unless 0 < Size <= 128 and Size is whole
  // bytes; a shorter key is padded with zero bytes on the right.
  void Init(const void* Key, int Size, const void* IV) override;
  void Wipe() override;
  void Reset() override;
  // Every encrypting or decrypting call raises EBlockCipherError "IDEA: Not initialized" before a key
  // is set up.
  void EncryptECB(const void* InData, void* OutData) override;
  void DecryptECB(const void* InData, void* OutData) override;
  // Whole blocks are chained as usual; a tail of 1..7 bytes is xored with the encryption of the
  // chaining value and does not advance it, so the output is exactly as long as the input.
  void EncryptCBC(const void* InData, void* OutData, size_t Size) override;
  void DecryptCBC(const void* InData, void* OutData, size_t Size) override;
  // 8-bit cipher feedback: one block encryption per byte.
  void EncryptCFB(const void* InData, void* OutData, size_t Size) override;
  void DecryptCFB(const void* InData, void* OutData, size_t Size) override;

 protected:
  uint8_t FIV[8];
  uint8_t FCV[8];
  uint16_t FEncryptKey[52];
  uint16_t FDecryptKey[52];

 private:
  void CheckInitialized() const;
};
