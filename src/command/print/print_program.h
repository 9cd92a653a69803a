// lexmora-cards print: the command line, the deck read, the PDF made and
// put in place, and what the user is told.  lexmora-cards runs this
// program with its own arguments after "print", so messages name the
// command lexmora-cards.
//
//   lexmora-cards print [--layout=cards|list] [--paper=a4|letter] DECK.LXM OUTPUT.pdf
//
// Exit status: 0 done; 1 the deck has problems (no cards: nothing is
// written; a last card cut short or too many cards: the PDF is written and
// the problem told); 2 a usage error, a deck that cannot be read or an
// output that cannot be written, with nothing written.  Messages go to
// standard error as "lexmora-cards: FILE: message"; --help writes the
// usage to standard output.
#pragma once

namespace cardprint {

// Runs the command with the process's arguments; returns its exit status.
// Starts Qt (on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise) only once the deck has been read and the output begun.
int RunPrintCommand(int argc, char** argv);

}  // namespace cardprint
