// SPDX-License-Identifier: GPL-3.0-or-later
// Files the programs write: whole or not at all, and a failure carries the system's reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sotrilka {

// One output file. A regular file, or a name that does not exist yet, is written to a
// temporary file beside it, which replaces it only once every write, the flush to disk
// and the close have succeeded; until then the old file stays as it was, and a failed or
// abandoned output leaves no temporary file behind (nor does a program ended by a signal,
// after RemoveTemporaryFilesOnSignals below). The temporary file, .NAME.HOST.PID.N.A.tmp,
// names the host and the process; opening an output removes those beside it that a
// process of this host left when it ended without a chance to (SIGKILL, a crash), and
// leaves those of running processes and of other hosts. Anything else that exists under the
// name (a device such as /dev/null, a FIFO) is opened and written in place, never replaced.
// Names are taken as the bytes they are.
class TOutputFile {
  public:
    explicit TOutputFile(std::string name) : Name(std::move(name)) {}
    ~TOutputFile() { Cancel(); }
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    const std::string& FileName() const { return Name; }

    // "Cannot create file NAME: reason" on failure. Opening a FIFO waits for its reader.
    std::optional<std::string> Open();

    // Writes all of `bytes`; the first failure is kept for Commit and later writes are
    // skipped. Returns false once anything has failed.
    bool Write(std::string_view bytes);
    bool Failed() const { return Error != 0; }

    // Whether the output can be written out of order, as a container's writer goes back to
    // fill in its sizes: a file written beside its name can, a device or FIFO cannot.
    bool Seekable() const { return !Temporary.empty(); }
    // Writes all of `bytes` at `offset` of a seekable output, leaving the position of Write
    // where it was; failures as Write's.
    bool WriteAt(uint64_t offset, std::string_view bytes);

    // Ends the file and puts it in place: "Cannot write file NAME: reason" on failure,
    // the old file then kept.
    std::optional<std::string> Commit();

    // Puts a copy of what is written so far in place, as Commit would, and goes on writing:
    // the file then holds everything written up to now, replaced at once, and the old one
    // stays until the copy is whole. Nothing happens to an output written in place. On
    // failure "Cannot write file NAME: reason"; the output can still be written and
    // committed.
    std::optional<std::string> Publish();

    // Drops what was written (the temporary file); an output written in place is closed.
    void Cancel();

  private:
    std::string Failure(const char* what, int error) const;

    std::string Name;
    std::string Target;     // the file put in place: Name, or where a symbolic link leads
    std::string Temporary;  // empty when written in place
    int Descriptor = -1;
    int Error = 0;         // the first failed write's errno
    int PendingSlot = -1;  // where a signal handler finds Temporary, if anywhere
};

// Opens, writes `bytes` and commits: the message of the first step that failed.
std::optional<std::string> WriteWholeFile(const std::string& name, std::string_view bytes);

// Makes SIGTERM, SIGINT and SIGHUP remove every temporary file of an output not yet
// committed or cancelled before the signal ends the process as it would have; a signal
// ignored when this is called stays ignored. For programs that install no handlers of
// their own for these signals.
void RemoveTemporaryFilesOnSignals();

}  // namespace sotrilka
