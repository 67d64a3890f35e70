// The program entry.
#include "shell/ProgramEntry.h"

int main(int argc, char** argv) {
    return win_main(argc, argv);
}
