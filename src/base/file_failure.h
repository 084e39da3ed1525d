// The one shape of a failure that names a file: what went wrong (one of the
// fatal report kinds) and the file. Readers, writers and drawing hand it back
// and show nothing; their caller decides between the fatal report, a notice
// and, on the command line, a line on the error stream.
#pragma once
#include <string>

#include "base/messages.h"

struct FileFailure {
    FatalReport report = FatalReport::FileRead;
    // The file or folder it names; empty: nothing failed. A database failure
    // (FatalReport::Database) holds the database's own words here instead, as
    // it said them at the failing step.
    std::string file;
    int code = 0;  // the underlying library's result code where it has one (the database's extended code)
    bool failed() const { return !file.empty(); }
};

// The failure as a notice, the program going on.
inline void noticeReport(const FileFailure& failure) { noticeReport(failure.report, failure.file); }
// The failure as the fatal report: the program ends.
[[noreturn]] inline void fatalReport(const FileFailure& failure) { fatalReport(failure.report, failure.file); }
