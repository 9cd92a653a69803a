/*
 * Runs the print command from arguments to exit status. The options become a Request, the paper is
 * settled, both names are checked, the deck is read into a PrintDeck, WritePdf draws it into a
 * PdfOutput held in memory, and PutInPlace makes the file. The refusals about names and the deck
 * come before Qt is started, and no output is on disk until the last step. WritePdf reports
 * failure by its return value, and RunPrintCommand words it for the user.
 */
#include "command/print/print_program.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <optional>
#include <string>

#include "command/cli/say.h"
#include "command/print/card_pages.h"
#include "command/print/list_pages.h"
#include "command/print/paper.h"
#include "command/print/pdf_output.h"
#include "command/print/print_deck.h"
#include "core/deck_file.h"
#include "core/files/whole_file.h"

namespace cardprint {
namespace {

using cardtool::kDone;
using cardtool::kProblems;
using cardtool::kTrouble;
using cardtool::Say;

constexpr char kUsage[] =
    "Usage: lexmora-cards print [--layout=cards|list] [--paper=a4|letter] DECK.LXM OUTPUT.pdf\n"
    "\n"
    "Makes a PDF of a deck's cards, ready to print.\n"
    "\n"
    "  --layout=cards     ten cards a sheet, 85 x 52 mm, within cut lines (the\n"
    "                     default); odd pages hold side 1, each following even\n"
    "                     page side 2 in mirror image: print on both sides,\n"
    "                     flipping on the long edge, and each card's side 2\n"
    "                     lies behind its side 1\n"
    "  --layout=list      a table of both sides, a row a card, for reading or\n"
    "                     a test on paper\n"
    "  --paper=a4|letter  the paper; by default the locale's (LC_PAPER), A4\n"
    "                     where it names none\n"
    "  -h, --help         show this text\n"
    "\n"
    "OUTPUT.pdf is written whole or not at all.  Exit status: 0 done, 1 the\n"
    "deck has problems (told on standard error), 2 a usage error or a file\n"
    "that cannot be read or written.\n";

// "decks/a.lxm" gives "a.lxm"; a path that ends in a slash gives an empty name.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The defaults stand for options not given: an empty `paper` means that the locale is asked.
struct Request {
  std::string layout = "cards";
  std::string paper;
  std::string deck;
  std::string output;
};

// Qt's own diagnostics (a missing XDG_RUNTIME_DIR, a platform's notes)
// are not the command's messages: only its critical and fatal ones reach
// standard error.
void OnlyQtFailures(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // A fatal message still ends the process: Qt aborts once this handler returns.
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    Say("Qt", message.toLocal8Bit().constData());
  }
}

// Draws the deck into `output` on Qt's PDF writer.
bool WritePdf(const Request& request, Paper paper, const PrintDeck& deck, PdfOutput& output) {
  // A command-line tool needs no display: Qt's offscreen platform always,
  // unless the user chose a platform.  With the display's platform, a
  // DISPLAY naming an X server that is gone makes Qt 6.4 abort.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Installed before the application is constructed, so that messages from Qt's start-up pass
  // through it too.
  qInstallMessageHandler(OnlyQtFailures);
  // Qt is given no arguments of the user's to interpret.
  static char name[] = "lexmora-cards";
  // Qt keeps using the argument array and the count after the constructor returns, so both must
  // outlive `application`. The name is an array because Qt takes writable strings.
  static char* arguments[] = {name, nullptr};
  int count = 1;
  // Declared before the writer and the painter, so that it is destroyed after them; drawing text
  // needs a living application.
  QGuiApplication application(count, arguments);

  // The writer borrows `output`, which Begin has already opened, and does not own it.
  QPdfWriter writer(&output);
  writer.setCreator(QStringLiteral("Lexmora"));
  const std::string title = BaseName(request.deck);
  writer.setTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  // With no margins the painter's origin is the sheet's own corner, the point CardRect measures
  // from.
  writer.setPageLayout(QPageLayout(QPageSize(paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4),
                                   QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  if (request.layout == "list") {
    DrawListPages(painter, writer, SizeOf(paper), deck, writer.title());
  } else {
    DrawCardPages(painter, writer, SizeOf(paper), deck);
  }
  // Ending the painter completes the PDF, its closing part included, so this must come before
  // PutInPlace.
  return painter.end();
}

}  // namespace

int RunPrintCommand(int argc, char** argv) {
  Request request;
  CLI::App app("Makes a PDF of a deck's cards", "lexmora-cards print");
  // The check leaves WritePdf two layouts to tell apart: whatever is not "list" there is "cards".
  app.add_option("--layout", request.layout)->check(CLI::IsMember({"cards", "list"}));
  app.add_option("--paper", request.paper)->check(CLI::IsMember({"a4", "letter"}));
  app.add_option("DECK.LXM", request.deck)->required();
  app.add_option("OUTPUT.pdf", request.output)->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(kUsage, stdout);
    return cardtool::StandardOutputFailed() ? kTrouble : kDone;
  } catch (const CLI::ParseError& error) {
    Say("print", error.what());
    std::fputs("Try 'lexmora-cards print --help'.\n", stderr);
    return kTrouble;
  }

  // A name given has passed the IsMember check, whose words are the ones PaperNamed knows, so the
  // optional holds a value. A new paper must be added in both places.
  const Paper paper = request.paper.empty() ? LocalePaper() : *PaperNamed(request.paper);

  std::string deckPath;
  if (!cardcore::DeckPathFromSystem(request.deck, deckPath)) {
    Say(request.deck, "cannot be read: no card file has such a name (it is not in Windows-1252)");
    return kTrouble;
  }
  // The output is looked at before the deck is read: a pipe, a device or
  // the deck itself is never written.
  if (files::SameFile(request.deck, request.output)) {
    Say(request.output, "is the deck itself; name a new file for the PDF");
    return kTrouble;
  }

  // Begin checks the name and opens the memory buffer, no more, so the returns below for an
  // unreadable or empty deck leave no file behind.
  PdfOutput output;
  if (!output.Begin(request.output)) {
    Say(request.output, cardtool::WriteFailure(output.Failure()));
    return kTrouble;
  }
  std::string bytes;
  files::FileFailure why;
  if (cardcore::ReadDeck(deckPath.c_str(), bytes, &why) != cardcore::DeckResult::Done) {
    Say(request.deck, cardtool::ReadFailure(why));
    return kTrouble;
  }
  const PrintDeck deck(std::move(bytes));
  if (deck.Cards() == 0) {
    Say(request.deck, "the deck has no cards; nothing was printed");
    return kProblems;
  }
  // A failed drawing skips PutInPlace, so half a PDF never replaces a file.
  if (!WritePdf(request, paper, deck, output) || !output.PutInPlace()) {
    // The painter can fail without the device having failed; Failure() is then empty and the
    // general sentence is used.
    Say(request.output, output.Failure() ? cardtool::WriteFailure(output.Failure())
                                         : "cannot be written: the PDF writer failed");
    return kTrouble;
  }
  // Told last, with the PDF already in place. Status 1 alone therefore does not say whether a PDF
  // was made: a deck with no cards returns it too.
  if (const std::string problem = deck.Problem(); !problem.empty()) {
    Say(request.deck, problem);
    return kProblems;
  }
  return kDone;
}

}  // namespace cardprint
