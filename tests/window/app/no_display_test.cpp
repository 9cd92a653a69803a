// The program started where there is no display to show its window on: one
// line on standard error and status 1, not Qt's plugin message and an abort.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <vector>

#include "support/run_program.h"

namespace {

TEST(NoDisplay, SaysSoInOneLineAndEndsWithStatusOne) {
  QTemporaryDir runtime;  // an XDG_RUNTIME_DIR with no compositor's socket in it
  ASSERT_TRUE(runtime.isValid());
  QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  struct Case {
    const char* platform;  // QT_QPA_PLATFORM, or null
    const char* display;   // DISPLAY, or null
    const char* wayland;   // WAYLAND_DISPLAY, or null
    QString line;
  };
  // No X server listens on display 3917, nor a compositor on that socket.
  const std::vector<Case> cases = {
      {nullptr, nullptr, nullptr,
       "lexmora: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n"},
      {"xcb", nullptr, nullptr,
       "lexmora: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n"},
      {nullptr, ":3917", nullptr,
       "lexmora: no display to show the window on (DISPLAY :3917 cannot be reached)\n"},
      {"wayland", nullptr, "lexmora-nowhere",
       "lexmora: no display to show the window on (WAYLAND_DISPLAY lexmora-nowhere cannot be reached)\n"},
      {"wayland", "", "",
       "lexmora: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n"},
  };
  for (const Case& c : cases) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
      environment.remove(QString::fromLatin1(name));
    if (c.platform) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
    if (c.display) environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
    if (c.wayland) environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(c.wayland));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const support::Outcome outcome =
        support::RunProgram(QStringLiteral(LEXMORA_PROGRAM), {}, 60, QDir::tempPath(), environment);
    const QString given =
        QStringLiteral("QT_QPA_PLATFORM=%1 DISPLAY=%2 WAYLAND_DISPLAY=%3")
            .arg(c.platform ? c.platform : "-", c.display ? c.display : "-", c.wayland ? c.wayland : "-");
    EXPECT_EQ(outcome.status, 1) << qPrintable(given) << "\n" << qPrintable(outcome.output);
    EXPECT_EQ(outcome.output, c.line) << qPrintable(given);
  }
}

}  // namespace
