// What `cmake --install` puts where a Linux desktop looks for it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

int RunProgram(const QString& program, const QStringList& arguments, QString* output = nullptr) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(120000)) return -1;
  if (output) *output = QString::fromLocal8Bit(process.readAll());
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(Install, PutsTheProgramItsHelpItsDesktopEntryAndItsIcon) {
  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  QString output;
  ASSERT_EQ(RunProgram(QStringLiteral(LEXMORA_CMAKE),
                       {QStringLiteral("--install"), QStringLiteral(LEXMORA_BINARY_DIR),
                        QStringLiteral("--prefix"), prefix.path()},
                       &output),
            0)
      << output.toStdString();
  const QDir root(prefix.path());
  EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("bin/lexmora"))).isExecutable());
  EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("share/lexmora/lxdeck.hlp"))));

  const QString entry = root.filePath(QStringLiteral("share/applications/lexmora.desktop"));
  ASSERT_TRUE(QFileInfo::exists(entry));
  const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  ASSERT_FALSE(validate.isEmpty()) << "desktop-file-validate (desktop-file-utils) is missing";
  EXPECT_EQ(RunProgram(validate, {entry}, &output), 0) << output.toStdString();

  const QImage icon(root.filePath(QStringLiteral("share/icons/hicolor/32x32/apps/lexmora.png")));
  EXPECT_EQ(icon.size(), QSize(32, 32));
  EXPECT_TRUE(icon.hasAlphaChannel());
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);  // the window's icon, on a transparent ground
}

}  // namespace
