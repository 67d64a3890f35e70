#pragma once
// A virtual X display of a test's own (Xvfb), for what only a real display shows; `start`
// answers false where none can be started (the test then skips).
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class TestDisplay {
public:
    TestDisplay() = default;
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;
    ~TestDisplay() { stop(); }

    // Each display of the run gets a number not used before in it: a new server on the number
    // of one just ended was seen to take no client now and then.
    bool start() {
        static int used = 0;
        for (int attempt = 0; attempt < 8; ++attempt)
            if (start_one(200 + int((getpid() * 37 + ++used * 131) % 700))) return true;
        return false;
    }
    void stop() {
        if (!server) return;
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        server = 0;
    }
    pid_t server = 0;
    std::string name; // ":N"

private:
    bool start_one(int number) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        server = fork();
        if (server == 0) {
            close(fds[0]);
            const int null_fd = open("/dev/null", O_WRONLY);
            dup2(null_fd, 1);
            dup2(null_fd, 2);
            const std::string fd = std::to_string(fds[1]);
            const std::string asked = ":" + std::to_string(number);
            execlp("Xvfb", "Xvfb", asked.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its number and then a newline, and ends when it cannot write the
        // newline: the pipe stays open until the whole line is read.
        char answer[16] = {};
        size_t got = 0;
        while (got < sizeof answer - 1 && (got == 0 || answer[got - 1] != '\n')) {
            const ssize_t n = read(fds[0], answer + got, sizeof answer - 1 - got);
            if (n <= 0) break;
            got += size_t(n);
        }
        close(fds[0]);
        if (got == 0 || answer[got - 1] != '\n') { // the number was taken: that server ended
            waitpid(server, nullptr, 0);
            server = 0;
            return false;
        }
        name = ":" + std::to_string(std::atoi(answer));
        return true;
    }
};
