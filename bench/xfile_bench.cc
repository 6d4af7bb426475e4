// The two ways the file-access library can read a body: a positional read
// of the open file per request, or a copy of the whole body made at load
// time. Reads follow a lookup's pattern: a run of sub-index records, a
// block of a few kilobytes and a 4096-byte extended-text window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_files.h"
#include "engine/xfile/body.h"

namespace {

using lexora::xfile::Body;

constexpr int kWords = 50000;

std::unique_ptr<Body> OpenBody(bool memory, const std::string& path) {
  auto file = lexora::xfile::OpenPositionalBody(path.c_str(), 176);
  return memory ? lexora::xfile::CopyBody(std::move(file), UINT64_MAX)
                : std::move(file);
}

void BM_Read(benchmark::State& state, bool memory) {
  const auto& d = lexora::bench::Dictionary(kWords);
  const uint32_t size = static_cast<uint32_t>(std::filesystem::file_size(d.path)) - 176;
  std::unique_ptr<Body> body = OpenBody(memory, d.path);
  const uint32_t count = static_cast<uint32_t>(state.range(0));
  std::vector<unsigned char> dest(count);
  std::mt19937 random(7);
  for (auto _ : state) {
    const uint32_t offset = random() % (size - count);
    benchmark::DoNotOptimize(body->Read(dest.data(), offset, count));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * count);
}

void BM_Load(benchmark::State& state, bool memory) {
  const auto& d = lexora::bench::Dictionary(kWords);
  for (auto _ : state) {
    std::unique_ptr<Body> body = OpenBody(memory, d.path);
    benchmark::DoNotOptimize(body.get());
  }
  state.counters["body_bytes"] =
      static_cast<double>(std::filesystem::file_size(d.path) - 176);
}

BENCHMARK_CAPTURE(BM_Read, positional, false)->Arg(60)->Arg(4000)->Arg(4096);
BENCHMARK_CAPTURE(BM_Read, memory_copy, true)->Arg(60)->Arg(4000)->Arg(4096);
BENCHMARK_CAPTURE(BM_Load, positional, false);
BENCHMARK_CAPTURE(BM_Load, memory_copy, true);

}  // namespace
