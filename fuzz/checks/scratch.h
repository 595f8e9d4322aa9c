// SPDX-License-Identifier: GPL-3.0-or-later
// What the checks share: a folder of their own for the files a reader is given, and each
// reader's result as text, so that two results compare field by field.
#pragma once

#include <string>
#include <string_view>

#include "batch/options.h"
#include "batch/sidecar.h"

namespace sotrilka::fuzz {

// A file name in this process's scratch folder (made on first use, removed at exit).
std::string ScratchPath(std::string_view name);
// Replaces the file with `bytes`; aborts when it cannot, which is no fault of a reader.
void WriteScratch(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);  // empty when missing

// While it lives, the working folder is the scratch folder, so that relative names given
// to a reader stay inside it; the folder before is restored after.
class TInScratch {
  public:
    TInScratch();
    ~TInScratch();
    TInScratch(const TInScratch&) = delete;
    TInScratch& operator=(const TInScratch&) = delete;

  private:
    std::string Before;
};

// A message a user is shown: not empty, one line.
bool IsOneLine(std::string_view message);

// Every field, one a line, quoted so that no two results print alike. The command line and
// the experiment's name and text (`withSource` false) are left out.
std::string Describe(const batch::BatchOptions& o, bool withSource);
std::string Describe(const batch::Sidecar& s);

}  // namespace sotrilka::fuzz
