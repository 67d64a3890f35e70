// The program entry.
#include <cstdio>

int main(int, char**) {
    std::puts("Morvanta 2: the engine's foundation is built; the window and the game come with later work.");
    return 0;
}
