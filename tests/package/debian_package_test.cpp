// The Debian package as a Debian packager and a user meet it.  The package
// is built once for these tests by scripts/package.sh (the test
// package_build, from a clean copy of the tree with dpkg-buildpackage) into
// LEXMORA_PACKAGE_DIR; here lintian checks it, its files and fields are
// read, and apt installs it into a fresh Debian 12 made with mmdebstrap,
// where the program is started on a private X display and shows its help.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <set>
#include <string>
#include <utility>

#include "e2e/desktop_session.h"
#include "support/run_program.h"

namespace {

using namespace std::chrono_literals;
using support::Outcome;
using support::RunProgram;
using support::Tool;

// The one file of the built package whose name matches `pattern`, or ""
// after a failed expectation.
QString Built(const char* pattern) {
  const QDir dir(QStringLiteral(LEXMORA_PACKAGE_DIR));
  const QStringList found = dir.entryList({QString::fromLatin1(pattern)}, QDir::Files);
  EXPECT_EQ(found.size(), 1) << pattern << " in " << LEXMORA_PACKAGE_DIR << ": "
                             << found.join(' ').toStdString();
  return found.size() == 1 ? dir.filePath(found.front()) : QString();
}

QString Field(const QString& package, const char* name) {
  return RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), package, QString::fromLatin1(name)})
      .output.trimmed();
}

QByteArray Utf16(const char* text) {
  QByteArray wide;
  for (const char* c = text; *c; ++c) wide.append(*c).append('\0');
  return wide;
}

// `text` in the program's image, as a narrow or as a wide (UTF-16) string.
bool Names(const QByteArray& image, const char* text) {
  return image.contains(text) || image.contains(Utf16(text));
}

// `text` quoted for the shell.
QString Quoted(QString text) {
  return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("'\\''")) + QLatin1Char('\'');
}

TEST(DebianPackage, LintianFindsNoErrorAndNoWarning) {
  ASSERT_FALSE(Tool("lintian").isEmpty()) << "lintian is missing";
  const QString changes = Built("lexmora_*.changes");
  ASSERT_FALSE(changes.isEmpty());
  // The .changes file: the program's package, its -dbgsym and the build's record.
  const Outcome run = RunProgram(
      Tool("lintian"),
      {QStringLiteral("--pedantic"), QStringLiteral("--fail-on"), QStringLiteral("error,warning"), changes},
      600);
  EXPECT_EQ(run.status, 0) << run.output.toStdString();
  for (const QString& line : run.output.split(QLatin1Char('\n'))) {
    EXPECT_FALSE(line.startsWith(QLatin1String("E: ")) || line.startsWith(QLatin1String("W: ")))
        << line.toStdString();
  }
}

TEST(DebianPackage, HoldsAProgramBuiltForUsrWithItsFilesAndDebugSymbolsApart) {
  const QString package = Built("lexmora_*.deb");
  const QString symbols = Built("lexmora-dbgsym_*.deb");
  ASSERT_FALSE(package.isEmpty() || symbols.isEmpty());

  EXPECT_EQ(Field(package, "Version"), QLatin1String("1.0-1"));
  EXPECT_EQ(Field(package, "Section"), QLatin1String("education"));
  const QString depends = Field(package, "Depends");
  for (const char* needed :
       {"libqt6widgets6", "libxcb1", "fonts-dejavu-core", "libsqlite3-0", "libzstd1", "zlib1g", "libdeflate0"})
    EXPECT_TRUE(depends.contains(QLatin1String(needed))) << needed << " not in " << depends.toStdString();
  EXPECT_EQ(Field(package, "Recommends"), QLatin1String("qt6-wayland"));

  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const Outcome unpack = RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package, root.path()});
  ASSERT_EQ(unpack.status, 0) << unpack.output.toStdString();
  const QDir usr(root.filePath(QStringLiteral("usr")));
  for (const char* file :
       {"bin/lexmora", "share/lexmora/lxdeck.hlp", "share/man/man1/lexmora.1.gz",
        "share/applications/org.lexmora.lexmora.desktop", "share/metainfo/org.lexmora.lexmora.metainfo.xml",
        "share/icons/hicolor/32x32/apps/lexmora.png", "share/doc/lexmora/copyright", "bin/lexmora-cards",
        "libexec/lexmora/lexmora-cards-print", "libexec/lexmora/lexmora-cards-packages.so",
        "share/man/man1/lexmora-cards.1.gz", "share/bash-completion/completions/lexmora-cards",
        "share/mime/packages/lexmora.xml"})
    EXPECT_TRUE(QFileInfo(usr.filePath(QString::fromLatin1(file))).isFile()) << file;

  // The command starts as a plain program does: it loads no Qt library
  // (only its printing program does), and none of the package formats'
  // libraries (only their module does, when a package is read or written).
  const Outcome needed = RunProgram(
      QStringLiteral("readelf"), {QStringLiteral("-d"), usr.filePath(QStringLiteral("bin/lexmora-cards"))});
  EXPECT_EQ(needed.status, 0) << needed.output.toStdString();
  for (const char* library : {"libQt", "libsqlite3", "libzip", "libzstd"})
    EXPECT_FALSE(needed.output.contains(QLatin1String(library)))
        << library << " in " << needed.output.toStdString();

  // Built for the place it is installed to: it looks for its help in
  // /usr/share/lexmora, and names nothing under /usr/local.
  QFile program(usr.filePath(QStringLiteral("bin/lexmora")));
  ASSERT_TRUE(program.open(QIODevice::ReadOnly));
  const QByteArray image = program.readAll();
  EXPECT_TRUE(Names(image, "/usr/share/lexmora"));
  EXPECT_FALSE(Names(image, "/usr/local"));

  // Its debugging information is in the -dbgsym package, under its build id.
  const Outcome contents = RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), symbols});
  EXPECT_TRUE(contents.output.contains(QLatin1String("./usr/lib/debug/.build-id/")) &&
              contents.output.contains(QLatin1String(".debug\n")))
      << contents.output.toStdString();
}

// Removes a directory tree when it goes, staying on its file system, so
// that nothing mounted inside it is ever touched.
class Scratch {
 public:
  explicit Scratch(QString path) : path_(std::move(path)) { Remove(); }
  ~Scratch() { Remove(); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const QString& Path() const { return path_; }

 private:
  void Remove() const {
    RunProgram(QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("--one-file-system"), path_}, 300);
  }
  QString path_;
};

// In the chroot at `root`, with /proc mounted in a mount namespace of its
// own (gone with the command), the shell command `command`.
QStringList InChroot(const QString& root, const QString& command) {
  return {
      QStringLiteral("--mount"),
      QStringLiteral("/bin/sh"),
      QStringLiteral("-c"),
      QStringLiteral("mount -t proc proc \"$1/proc\" && exec chroot \"$1\" /bin/sh -c %1").arg(Quoted(command)),
      QStringLiteral("sh"),
      root};
}

TEST(DebianPackage, InstallsWithAptIntoAFreshDebian12AndStartedElsewhereShowsItsHelp) {
  if (geteuid() != 0) GTEST_SKIP() << "no Debian 12 chroot can be made: making and entering one needs root";
  for (const char* tool : {"mmdebstrap", "unshare", "chroot"})
    ASSERT_FALSE(Tool(tool).isEmpty()) << tool << " is missing";
  const std::string missing = e2e::MissingTools();
  if (!missing.empty()) GTEST_SKIP() << "cannot drive the program without " << missing;
  const QString package = Built("lexmora_*.deb");
  ASSERT_FALSE(package.isEmpty());

  // Debian 12 as the archive has it, with its updates; apt and what it needs, nothing more.
  const Scratch root(QStringLiteral(LEXMORA_CHROOT_DIR));
  const Outcome made = RunProgram(
      Tool("unshare"),
      {QStringLiteral("--mount"), Tool("mmdebstrap"), QStringLiteral("--mode=root"),
       QStringLiteral("--variant=apt"), QStringLiteral("--quiet"), QStringLiteral("--skip=cleanup/apt/lists"),
       QStringLiteral("bookworm"), root.Path(), QStringLiteral("deb http://deb.debian.org/debian bookworm main"),
       QStringLiteral("deb http://deb.debian.org/debian bookworm-updates main"),
       QStringLiteral("deb http://deb.debian.org/debian-security bookworm-security main")},
      600);
  if (made.status != 0) {
    GTEST_SKIP() << "no Debian 12 chroot could be made from Debian's archive; mmdebstrap said:\n"
                 << made.output.right(2000).toStdString();
  }

  // apt installs the package and what it depends on and recommends.
  const QString inside = QStringLiteral("/tmp/") + QFileInfo(package).fileName();
  ASSERT_TRUE(QFile::copy(package, root.Path() + inside));
  const Outcome installed = RunProgram(
      Tool("unshare"),
      InChroot(root.Path(), QStringLiteral("DEBIAN_FRONTEND=noninteractive apt-get install -y -q ") + inside),
      600);
  ASSERT_EQ(installed.status, 0) << installed.output.toStdString();

  // The command, with no display: a spreadsheet's CSV in, checked, out as
  // text and printed.
  const Outcome command = RunProgram(
      Tool("unshare"),
      InChroot(root.Path(), QStringLiteral("cd /tmp && printf 'caf\\351;m\\351ant\\n' >words.csv && "
                                           "lexmora-cards import words.csv words.LXM && lexmora-cards check "
                                           "words.LXM && lexmora-cards export words.LXM && "
                                           "lexmora-cards print words.LXM words.pdf && test -s words.pdf")),
      120);
  EXPECT_EQ(command.status, 0) << command.output.toStdString();
  EXPECT_TRUE(command.output.contains(QString::fromUtf8("caf\u00E9\tm\u00E9ant\n")))
      << command.output.toStdString();

  QFile help(root.Path() + QStringLiteral("/usr/share/lexmora/lxdeck.hlp"));
  ASSERT_TRUE(help.open(QIODevice::ReadOnly));
  const QString indexTitle = QString::fromLatin1(help.readLine().trimmed()).section(QLatin1Char(' '), 2);
  ASSERT_FALSE(indexTitle.isEmpty());

  // Started from a folder of its own, which holds no help file, through a
  // script that enters the chroot and becomes the program.  The program
  // reaches the display's socket from inside the chroot.
  ASSERT_TRUE(QDir(root.Path()).mkpath(QStringLiteral("home/study")));
  // The launcher lies inside the chroot's tree, so that it goes with it.
  const QString launcher = root.Path() + QStringLiteral("/start-lexmora");
  {
    QFile script(launcher);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    QStringList words;
    for (const QString& word :
         InChroot(root.Path(), QStringLiteral("cd /home/study && exec /usr/bin/lexmora")))
      words << Quoted(word);
    script.write(("#!/bin/sh\nexec unshare " + words.join(QLatin1Char(' ')) + "\n").toLocal8Bit());
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  e2e::DesktopSession session(e2e::Desktop::BareX);
  ASSERT_TRUE(session.Ready()) << "the display could not be started";
  ASSERT_TRUE(session.StartProgram(launcher.toStdString()))
      << "the installed program's window did not appear; it wrote:\n"
      << session.ProgramOutput();
  const std::string window = session.FindWindow("Lexmora", 2s);
  ASSERT_FALSE(window.empty());

  // Help > Help from the keyboard, as a person would: Alt+H until the menu
  // is up (a busy machine may swallow the first), then H.
  bool menu = false;
  for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
    session.XDoTool("windowfocus --sync " + window);
    const std::set<std::string> before = session.VisibleWindows();
    session.Key("alt+h");
    menu = session.WaitForPopup(before, 2s);
    if (!menu) session.Key("Escape");
  }
  ASSERT_TRUE(menu) << "the Help menu did not open";
  session.Key("h");
  EXPECT_FALSE(session.FindWindow(indexTitle.toStdString(), 10s).empty())
      << "Help > Help did not show \"" << indexTitle.toStdString() << "\"; the program wrote:\n"
      << session.ProgramOutput();
  session.StopProgram();
}

}  // namespace
