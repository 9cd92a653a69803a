// lexmora-cards-print: the part of lexmora-cards that prints, a program of
// its own because it needs Qt; lexmora-cards print runs it.
#include "command/print/print_program.h"

int main(int argc, char** argv) { return cardprint::RunPrintCommand(argc, argv); }
