// Sorting a large folder's file names in browser order.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/natural_order.h"

namespace {

std::vector<std::string> folder_names(size_t count) {
    const std::vector<std::string> stems{"shirt", "Pants-", "款式", "jacket_", "ＤＲＥＳＳ", "coat-a"};
    std::mt19937 rng(16166);
    std::uniform_int_distribution<size_t> stem(0, stems.size() - 1);
    std::uniform_int_distribution<int> number(0, 20000);
    std::vector<std::string> names;
    names.reserve(count);
    for (size_t i = 0; i < count; ++i)
        names.push_back(stems[stem(rng)] + std::to_string(number(rng)) + (i % 7 == 0 ? ".mkr1" : ".mkr"));
    return names;
}

void BM_NaturalSort(benchmark::State& state) {
    const std::vector<std::string> names = folder_names(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> copy = names;
        platform::natural_sort(copy);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_NaturalSort)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
