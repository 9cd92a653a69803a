// What `cmake --install` puts where a Linux desktop looks for it, and the
// installed program finding its help in the data folder beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "support/run_program.h"

namespace {

using support::Outcome;
using support::RunProgram;
using support::Tool;

// Installs this build under `prefix`.
void Install(const QTemporaryDir& prefix) {
  ASSERT_TRUE(prefix.isValid());
  const Outcome install = RunProgram(QStringLiteral(LEXMORA_CMAKE),
                                     {QStringLiteral("--install"), QStringLiteral(LEXMORA_BINARY_DIR),
                                      QStringLiteral("--prefix"), prefix.path()});
  ASSERT_EQ(install.status, 0) << install.output.toStdString();
}

TEST(Install, PutsTheProgramItsHelpItsManualPageItsDesktopEntryIconsAndDescription) {
  for (const char* tool : {"appstreamcli", "desktop-file-validate"})
    ASSERT_FALSE(Tool(tool).isEmpty()) << tool << " is missing";
  QTemporaryDir prefix;
  ASSERT_NO_FATAL_FAILURE(Install(prefix));
  const QDir root(prefix.path());
  EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("bin/lexmora"))).isExecutable());
  EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("share/lexmora/lxdeck.hlp"))).isFile());
  EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("share/man/man1/lexmora.1"))).isFile());

  for (int size : {16, 32, 48, 64, 128, 256}) {
    const QImage icon(root.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/lexmora.png").arg(size)));
    EXPECT_EQ(icon.size(), QSize(size, size));
    EXPECT_TRUE(icon.hasAlphaChannel());
    if (!icon.isNull()) {
      EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);  // the window's icon, on a transparent ground
    }
  }

  const QString entry = root.filePath(QStringLiteral("share/applications/org.lexmora.lexmora.desktop"));
  Outcome run = RunProgram(Tool("desktop-file-validate"), {entry});
  EXPECT_EQ(run.status, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.isEmpty()) << run.output.toStdString();  // no hint either
  // --no-net: the tests need no network for this.
  const QString metainfo = root.filePath(QStringLiteral("share/metainfo/org.lexmora.lexmora.metainfo.xml"));
  run = RunProgram(Tool("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--pedantic"),
                                          QStringLiteral("--no-net"), metainfo});
  EXPECT_EQ(run.status, 0) << run.output.toStdString();
  EXPECT_FALSE(run.output.contains(QLatin1String("I:"))) << run.output.toStdString();
  // Its launchable is the desktop entry installed beside it.
  QFile description(metainfo);
  ASSERT_TRUE(description.open(QIODevice::ReadOnly));
  EXPECT_TRUE(description.readAll().contains(
      "<launchable type=\"desktop-id\">org.lexmora.lexmora.desktop</launchable>"));
}

TEST(Install, TheInstalledProgramStartedElsewhereFindsItsHelpInItsDataFolder) {
  // The program's last place to look for its help is where this build
  // installs to; a help file there would hide whether the installed one is found.
  if (QFileInfo::exists(QStringLiteral(LEXMORA_INSTALLED_DATA_DIR "/lxdeck.hlp")))
    GTEST_SKIP() << "a help file is installed in " LEXMORA_INSTALLED_DATA_DIR;
  QTemporaryDir prefix;
  ASSERT_NO_FATAL_FAILURE(Install(prefix));
  const QDir root(prefix.path());
  QFile help(root.filePath(QStringLiteral("share/lexmora/lxdeck.hlp")));
  ASSERT_TRUE(help.open(QIODevice::ReadOnly));
  const QString indexTitle = QString::fromLatin1(help.readLine().trimmed()).section(QLatin1Char(' '), 2);
  ASSERT_FALSE(indexTitle.isEmpty());

  // Started in an empty directory, so that only the installed help file
  // can be found; the probe chooses Help > Help and reports what it shows.
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(LEXMORA_HELP_PROBE));
  // A sanitized build's runtime would otherwise refuse a library loaded before it.
  environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                         QStringLiteral(":verify_asan_link_order=0"));
  const Outcome run =
      RunProgram(root.filePath(QStringLiteral("bin/lexmora")), {}, 30, elsewhere.path(), environment);
  EXPECT_EQ(run.status, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains(QStringLiteral("help window title: ") + indexTitle + QLatin1Char('\n')))
      << run.output.toStdString();
  EXPECT_FALSE(run.output.contains(QLatin1String("could not be found"))) << run.output.toStdString();
}

}  // namespace
