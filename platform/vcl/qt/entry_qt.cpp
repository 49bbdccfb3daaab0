// The entry point of the program on Qt: the command line as the system
// gave it, handed to the program.
#include "platform/text/program_io.h"
#include "platform/vcl/program.h"

int main(int argc, char* argv[]) { return ProgramMain(ProgramArguments(argc, argv)); }
