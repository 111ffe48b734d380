#pragma once
// Encrypted documents. A document is encrypted in place on disk: its bytes, whatever they are, go
// through IDEA in CBC mode under a key made from the pass phrase (TBlockCipher::InitFromPassPhrase),
// and the result is exactly as long as the file was: no header, no length, no check value. A wrong
// phrase is therefore not detected; decrypting with it gives other bytes of the same length.
// The Encrypt and Decrypt commands themselves are TQLEditorShell::actEncryptExecute and
// actDecryptExecute.

#include <cstddef>
#include <cstdint>
#include <string_view>

// In place. Both directions are exact inverses for any phrase, and neither has a random element:
// the same phrase and bytes always give the same result.
void EncryptDocumentBytes(std::string_view PassPhrase, uint8_t* Data, size_t Size);
void DecryptDocumentBytes(std::string_view PassPhrase, uint8_t* Data, size_t Size);
