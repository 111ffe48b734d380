// Throughput of the two paths a document takes: hashing a large buffer, and IDEA-CBC over a whole
// document in place.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "crypto/IDEA.h"
#include "crypto/MD5.h"

namespace {

// The buffer is 16 * 1024 * 1024 = 16,777,216 bytes, and both benchmarks multiply it by the
// iteration count to report bytes per second.
constexpr size_t BufferSize = 16 * 1024 * 1024;

// The fill is deterministic and needs no generator: each byte is the low byte of I * 131 + 17, so
// I = 0 gives 17 and I = 2 gives 279, stored as 23.
std::vector<uint8_t> MakeBuffer() {
  std::vector<uint8_t> Data(BufferSize);
  for (size_t I = 0; I < Data.size(); ++I) Data[I] = static_cast<uint8_t>(I * 131 + 17);
  return Data;
}

void BM_MD5UpdateLarge(benchmark::State& State) {
  const std::vector<uint8_t> Data = MakeBuffer();
  for (auto _ : State) {
    // A new context each iteration makes every pass hash the whole buffer from MD5Init to
    // MD5Final.
    TMD5Context Context;
    TMD5Digest Digest;
    MD5Init(Context);
    MD5UpdateLarge(Context, Data.data(), Data.size());
    MD5Final(Digest, Context);
    benchmark::DoNotOptimize(Digest);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(BufferSize));
}
BENCHMARK(BM_MD5UpdateLarge)->Unit(benchmark::kMillisecond);

void BM_IdeaEncryptCBC(benchmark::State& State) {
  std::vector<uint8_t> Data = MakeBuffer();
  TIdea Cipher;
  Cipher.InitFromPassPhrase("benchmark pass phrase");
  for (auto _ : State) {
    Cipher.Reset();
    // Source and destination are the same pointer, so each pass encrypts what the previous pass
    // left; ClobberMemory keeps the compiler from dropping those writes.
    Cipher.EncryptCBC(Data.data(), Data.data(), Data.size());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(BufferSize));
}
BENCHMARK(BM_IdeaEncryptCBC)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
