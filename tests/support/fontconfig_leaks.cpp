// SPDX-License-Identifier: GPL-3.0-or-later
// Fontconfig keeps a little memory of its own for the life of the process; the leak
// checker of sanitizer builds should not count it against us. Linked into every test
// binary that draws text.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
