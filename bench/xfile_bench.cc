// Reads of the file-access library: a positional read of the file per
// request, against reads served by the shared page cache (through the
// library's own functions, handle and all). Reads follow a lookup's
// pattern: a run of sub-index records, a block of a few kilobytes and a
// 4096-byte extended-text window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_files.h"
#include "engine/xfile/os_file.h"
#include "engine/xfile/xfile.h"

namespace {

constexpr int kWords = 50000;

uint32_t BodySize(const std::string& path) {
  return static_cast<uint32_t>(std::filesystem::file_size(path)) - 176;
}

void BM_PositionalRead(benchmark::State& state) {
  const auto& d = lexora::bench::Dictionary(kWords);
  const uint32_t size = BodySize(d.path);
  std::unique_ptr<lexora::xfile::OsFile> file =
      lexora::xfile::OpenOsFile(d.path.c_str());
  const uint32_t count = static_cast<uint32_t>(state.range(0));
  std::vector<unsigned char> dest(count);
  std::mt19937 random(7);
  for (auto _ : state) {
    const uint32_t offset = random() % (size - count);
    benchmark::DoNotOptimize(file->ReadFully(dest.data(), 176 + offset, count));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * count);
}

void BM_CachedRead(benchmark::State& state) {
  const auto& d = lexora::bench::Dictionary(kWords);
  const uint32_t size = BodySize(d.path);
  const uint32_t handle = CF_LoadFile(d.path.c_str(), 176, nullptr, 176);
  const uint32_t count = static_cast<uint32_t>(state.range(0));
  std::vector<unsigned char> dest(count);
  // Every page in the cache first.
  for (uint32_t at = 0; at < size; at += 4096) CF_ReadFile(handle, dest.data(), at, 1);
  std::mt19937 random(7);
  for (auto _ : state) {
    const uint32_t offset = random() % (size - count);
    benchmark::DoNotOptimize(CF_ReadFile(handle, dest.data(), offset, count));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * count);
  CF_FreeFile(handle);
}

// Opening and freeing a handle, with another handle on the same file open
// (its cache shared) or not.
void BM_Load(benchmark::State& state, bool shared) {
  const auto& d = lexora::bench::Dictionary(kWords);
  const uint32_t other = shared ? CF_LoadFile(d.path.c_str(), 176, nullptr, 176) : 0;
  for (auto _ : state) {
    const uint32_t handle = CF_LoadFile(d.path.c_str(), 176, nullptr, 176);
    benchmark::DoNotOptimize(handle);
    CF_FreeFile(handle);
  }
  if (other != 0) CF_FreeFile(other);
}

BENCHMARK(BM_PositionalRead)->Arg(60)->Arg(4000)->Arg(4096);
BENCHMARK(BM_CachedRead)->Arg(60)->Arg(4000)->Arg(4096)->ThreadRange(1, 8);
BENCHMARK_CAPTURE(BM_Load, alone, false);
BENCHMARK_CAPTURE(BM_Load, beside_another, true);

}  // namespace
