// Running another program from a test: its exit status and everything it
// wrote, within a deadline, with no standard input (it reads end of file).
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace support {

struct Outcome {
  int status = -1;  // -1 when the program did not start, end in time, or crashed
  QString output;   // standard output and standard error, interleaved
};

// Runs `program` with `arguments` in `directory` (the current one when
// empty) and waits at most `seconds` for it; a program still running then
// is killed.
Outcome RunProgram(const QString& program, const QStringList& arguments, int seconds = 120,
                   const QString& directory = {},
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The full path of the tool `name` on PATH, or "".
QString Tool(const char* name);

}  // namespace support
