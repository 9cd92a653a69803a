// lexmora-cards-print: the part of lexmora-cards that prints, a program of
// its own because it needs Qt; lexmora-cards print runs it.
#include <cstdio>
#include <new>
#include <stdexcept>

#include "command/print/print_program.h"

// Running out of memory is a failure said as every other is, not an abort;
// the PDF is put in place only once it is whole, so none is left half-done.
int main(int argc, char** argv) {
  try {
    return cardprint::RunPrintCommand(argc, argv);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  std::fputs("lexmora-cards: print: out of memory: the command stopped before it finished\n", stderr);
  return 2;
}
