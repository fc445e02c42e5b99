// What the benchmark programs share: an allocation count and a side-by-side timing against a reference.
//
// Include it from the one source file of a program: it replaces the program's global allocation functions, and
// OpenSSL's when the program starts early enough, so a benchmark can report what its operation allocates.
#pragma once

#include <benchmark/benchmark.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

// The replacement pairs malloc with free itself; the compiler cannot see that and would warn on every delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {

inline std::atomic<long> g_allocations{0};

// Only installed when OpenSSL has not allocated yet; otherwise its allocations are not counted.
inline bool g_countsCryptoAllocations = [] {
    return CRYPTO_set_mem_functions(
               [](std::size_t size, const char*, int) {
                   ++g_allocations;
                   return std::malloc(size);
               },
               [](void* memory, std::size_t size, const char*, int) {
                   if (memory == nullptr) ++g_allocations;
                   return std::realloc(memory, size);
               },
               [](void* memory, const char*, int) { std::free(memory); }) == 1;
}();

inline long allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

// Reports the allocations made while it lives, per iteration of the state.
class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state) : m_state(state), m_start(allocations()) {}
    ~AllocationCounter() {
        const double made = static_cast<double>(allocations() - m_start);
        m_state.counters["allocs_per_iter"] = made / static_cast<double>(std::max<int64_t>(m_state.iterations(), 1));
    }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

private:
    benchmark::State& m_state;
    long m_start;
};

inline double median(std::vector<double> samples) {
    if (samples.empty()) return 0.0;
    auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

// Runs `batch` calls of the operation and then `batch` calls of the reference in every iteration, so both see
// the same machine: goals are ratios, since this machine is shared and noisy. The time reported is that of the
// operation's batch (register with UseManualTime); the counters are the medians of both per call, their ratio
// and what one call of the operation allocates (OpenSSL's allocations included when counts_openssl is 1).
template <typename Operation, typename Reference>
void compareWithReference(benchmark::State& state, int batch, Operation operation, Reference reference) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> mine;
    std::vector<double> theirs;
    long allocated = 0;
    for (auto _ : state) {
        const long before = allocations();
        const auto start = Clock::now();
        for (int i = 0; i < batch; ++i) operation();
        const auto middle = Clock::now();
        allocated += allocations() - before;
        for (int i = 0; i < batch; ++i) reference();
        const auto end = Clock::now();
        const double seconds = std::chrono::duration<double>(middle - start).count();
        mine.push_back(seconds / batch);
        theirs.push_back(std::chrono::duration<double>(end - middle).count() / batch);
        state.SetIterationTime(seconds);
    }
    const double mineMedian = median(mine);
    const double theirsMedian = median(theirs);
    state.counters["median_us"] = mineMedian * 1e6;
    state.counters["reference_us"] = theirsMedian * 1e6;
    state.counters["ratio"] = theirsMedian > 0.0 ? mineMedian / theirsMedian : 0.0;
    state.counters["allocs_per_call"] =
        static_cast<double>(allocated) / static_cast<double>(std::max<int64_t>(state.iterations(), 1) * batch);
    state.counters["counts_openssl"] = g_countsCryptoAllocations ? 1 : 0;
}

}  // namespace bench

void* operator new(std::size_t size) {
    ++bench::g_allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
