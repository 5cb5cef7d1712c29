#pragma once
// The file in the data folder where a person running the demo reads the text codes it "sent",
// one line a code. Its size is bounded: a line that would take it past kSmsLogBytes first moves
// it to "<file>.1", replacing the one there, and starts it anew; so the newest codes are in the
// file and the ones before them in its one previous file.
#include <QString>

constexpr qint64 kSmsLogBytes = 1024 * 1024;

// Appends `line` and a line end to the log at `path`, owner-only; safe from any thread.
void appendToSmsLog(const QString& path, const QString& line);
