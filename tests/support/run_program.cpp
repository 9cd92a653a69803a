/*
 * Runs a child process to its end or to a deadline and gathers its exit status and output in one
 * Outcome.
 */
#include "support/run_program.h"

#include <QProcess>
#include <QStandardPaths>

namespace support {

Outcome RunProgram(const QString& program, const QStringList& arguments, int seconds,
                   const QString& directory, const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setProcessEnvironment(environment);
  if (!directory.isEmpty()) process.setWorkingDirectory(directory);
  process.start(program, arguments);
  process.closeWriteChannel();
  Outcome run;
  // The wait also returns false when the program could not start, so `status` keeps its -1, as it
  // does after a crash.
  if (!process.waitForFinished(seconds * 1000)) {
    process.kill();
    // Gives the killed program up to five seconds to end before its output is read.
    process.waitForFinished(5000);
  } else if (process.exitStatus() == QProcess::NormalExit) {
    run.status = process.exitCode();
  }
  run.output = QString::fromLocal8Bit(process.readAll());
  return run;
}

QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

}  // namespace support
