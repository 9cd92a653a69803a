// The Debian package: built by cpack from this build, unpacked into a
// scratch root with dpkg -x, and the program started from there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

struct Outcome {
  int status = -1;  // -1 when the program did not end in time or crashed
  QString output;
};

Outcome RunProgram(const QString& program, const QStringList& arguments, int seconds = 120,
                   const QString& directory = {},
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setProcessEnvironment(environment);
  if (!directory.isEmpty()) process.setWorkingDirectory(directory);
  process.start(program, arguments);
  Outcome run;
  if (!process.waitForFinished(seconds * 1000)) {
    process.kill();
    process.waitForFinished(5000);
  } else if (process.exitStatus() == QProcess::NormalExit) {
    run.status = process.exitCode();
  }
  run.output = QString::fromLocal8Bit(process.readAll());
  return run;
}

QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// Builds the package into `out` and unpacks it into out/root; the
// package's path, or "" after a failed assertion.
void BuildAndUnpack(const QTemporaryDir& out, QString* package) {
  Outcome cpack =
      RunProgram(QStringLiteral(LEXMORA_CPACK),
                 {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                  QStringLiteral(LEXMORA_BINARY_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out.path()});
  ASSERT_EQ(cpack.status, 0) << cpack.output.toStdString();
  const QStringList built = QDir(out.path()).entryList({QStringLiteral("lexmora_*.deb")}, QDir::Files);
  ASSERT_EQ(built.size(), 1) << cpack.output.toStdString();
  *package = QDir(out.path()).filePath(built.front());
  Outcome unpack = RunProgram(QStringLiteral("dpkg"),
                              {QStringLiteral("-x"), *package, out.filePath(QStringLiteral("root"))});
  ASSERT_EQ(unpack.status, 0) << unpack.output.toStdString();
}

TEST(Package, HoldsTheProgramItsHelpItsDesktopEntryIconsAndDescription) {
  for (const char* tool : {"appstreamcli", "desktop-file-validate"})
    ASSERT_FALSE(Tool(tool).isEmpty()) << tool << " is missing";
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  QString package;
  ASSERT_NO_FATAL_FAILURE(BuildAndUnpack(out, &package));
  const QDir usr(out.filePath(QStringLiteral("root/usr")));

  EXPECT_TRUE(QFileInfo(usr.filePath(QStringLiteral("bin/lexmora"))).isExecutable());
  EXPECT_TRUE(QFileInfo(usr.filePath(QStringLiteral("share/lexmora/lxdeck.hlp"))).isFile());
  for (int size : {32, 64, 128}) {
    const QImage icon(usr.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/lexmora.png").arg(size)));
    EXPECT_EQ(icon.size(), QSize(size, size));
  }

  Outcome run = RunProgram(Tool("desktop-file-validate"),
                           {usr.filePath(QStringLiteral("share/applications/lexmora.desktop"))});
  EXPECT_EQ(run.status, 0) << run.output.toStdString();
  // --no-net: the description names no web address, and the tests need none.
  const QString metainfo = usr.filePath(QStringLiteral("share/metainfo/org.lexmora.lexmora.metainfo.xml"));
  run = RunProgram(Tool("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
  EXPECT_EQ(run.status, 0) << run.output.toStdString();
  // Its launchable is the desktop entry the package installs.
  QFile description(metainfo);
  ASSERT_TRUE(description.open(QIODevice::ReadOnly));
  EXPECT_TRUE(description.readAll().contains("<launchable type=\"desktop-id\">lexmora.desktop</launchable>"));

  // The libraries the program links, as dpkg-shlibdeps found them.
  run = RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), package, QStringLiteral("Depends")});
  EXPECT_TRUE(run.output.contains(QLatin1String("libqt6widgets6"))) << run.output.toStdString();
}

TEST(Package, TheUnpackedProgramStartsAndFindsItsHelpBesideIt) {
  // The program's last place to look for its help is where this build
  // installs to; a help file there would hide whether the package's is found.
  if (QFileInfo::exists(QStringLiteral(LEXMORA_INSTALLED_DATA_DIR "/lxdeck.hlp")))
    GTEST_SKIP() << "a help file is installed in " LEXMORA_INSTALLED_DATA_DIR;
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  QString package;
  ASSERT_NO_FATAL_FAILURE(BuildAndUnpack(out, &package));
  const QDir usr(out.filePath(QStringLiteral("root/usr")));
  QFile help(usr.filePath(QStringLiteral("share/lexmora/lxdeck.hlp")));
  ASSERT_TRUE(help.open(QIODevice::ReadOnly));
  const QString indexTitle = QString::fromLatin1(help.readLine().trimmed()).section(QLatin1Char(' '), 2);
  ASSERT_FALSE(indexTitle.isEmpty());

  // Started in an empty directory, so that only the package's help file
  // can be found; the probe chooses Help > Help and reports what it shows.
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(LEXMORA_HELP_PROBE));
  // A sanitized build's runtime would otherwise refuse a library loaded before it.
  environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                         QStringLiteral(":verify_asan_link_order=0"));
  Outcome run = RunProgram(usr.filePath(QStringLiteral("bin/lexmora")), {}, 30, elsewhere.path(), environment);
  EXPECT_EQ(run.status, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains(QStringLiteral("help window title: ") + indexTitle + QLatin1Char('\n')))
      << run.output.toStdString();
  EXPECT_FALSE(run.output.contains(QLatin1String("could not be found"))) << run.output.toStdString();
}

}  // namespace
