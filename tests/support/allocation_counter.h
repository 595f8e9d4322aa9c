// SPDX-License-Identifier: GPL-3.0-or-later
// Linking tests/support/allocation_counter.cpp replaces the global allocation functions
// of the test binary with counting ones.
#pragma once

namespace sotrilka::test {

// Every operator new of the process so far.
long AllocationCount();

}  // namespace sotrilka::test
