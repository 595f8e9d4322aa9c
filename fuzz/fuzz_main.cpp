// SPDX-License-Identifier: GPL-3.0-or-later
// The libFuzzer entry of every target: one check of fuzz/checks, named by
// SOTRILKA_FUZZ_CHECK, on each input; a broken property aborts, so that libFuzzer keeps
// the input. Fresh allocations are filled with 0xBE, or zeroed while a check asks for it,
// so that a result depending on memory nobody wrote shows up as a difference.
#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz/checks/checks.h"

namespace {

void MallocHook(const volatile void* ptr, size_t size) {
    if (sotrilka::fuzz::FreshMemoryZeroed) std::memset(const_cast<void*>(ptr), 0, size);
}
void FreeHook(const volatile void*) {}

}  // namespace

extern "C" const char* __asan_default_options() {
    return "malloc_fill_byte=190:max_malloc_fill_size=2147483647";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const auto broken = SOTRILKA_FUZZ_CHECK(input)) {
        std::fprintf(stderr, "broken property: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
