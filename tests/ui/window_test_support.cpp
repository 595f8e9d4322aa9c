#include "tests/ui/window_test_support.h"

// Fontconfig keeps a little memory of its own for the life of the process; the leak
// checker of sanitizer builds should not count it against us.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
