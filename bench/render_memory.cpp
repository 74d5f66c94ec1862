// The command line's cost as a whole process: the built program renders the GIF of one roll
// of each half length given, into a file, and the system's account of the child says what it
// took: peak resident memory, CPU time, and the GIF's size. The peak should not grow with L:
// the GIF goes to its file as it is made.
// With --aids, the GIF carries the axes, the explanation and its readout: each frame is the
// whole picture with the aids drawn over it, and its cost should not grow with L either.
// Usage: render_memory [--aids] [L...]   (default: 1000 3000)

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

extern char **environ;

namespace {

double Seconds(const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; }

// Frames of a roll: the set-up's picture, one a step of π/20 that fits in 2L and one more,
// and the last.
double Frames(double L) { return 1 + std::floor(2 * L / (std::numbers::pi / 20)) + 2; }

} // namespace

int main(int argc, char *argv[])
{
    std::vector<std::string> lengths;
    bool aids = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--aids")
            aids = true;
        else
            lengths.emplace_back(argv[i]);
    }
    if (lengths.empty())
        lengths = {"1000", "3000"};

    char folder[] = "/tmp/render_memory.XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string gif = std::string(folder) + "/roll.gif";
    setenv("XDG_RUNTIME_DIR", folder, 0);   // Qt wants one, private to the user
    if (aids)
        std::printf("  with --axes --explain\n");
    std::printf("  %-8s %10s %12s %12s %14s %12s\n", "L", "frames", "peak MiB", "CPU s", "CPU ms/frame", "GIF MB");
    int status = 0;
    for (const std::string &L : lengths) {
        std::string program = INVOLUTE_BINARY;
        std::string l = "-L", gifOption = "--gif", platform = "-platform", offscreen = "offscreen";
        std::string axes = "--axes", explain = "--explain";
        std::vector<char *> args{program.data(), l.data(), const_cast<char *>(L.c_str()), gifOption.data(),
                                 const_cast<char *>(gif.c_str()), platform.data(), offscreen.data()};
        if (aids) {
            args.push_back(axes.data());
            args.push_back(explain.data());
        }
        args.push_back(nullptr);
        const auto started = std::chrono::steady_clock::now();
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) {
            std::perror("posix_spawn");
            return 1;
        }
        int exit = 0;
        rusage used{};
        if (wait4(child, &exit, 0, &used) != child || !WIFEXITED(exit) || WEXITSTATUS(exit) != 0) {
            std::fprintf(stderr, "the program failed for L = %s\n", L.c_str());
            status = 1;
            continue;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double cpu = Seconds(used.ru_utime) + Seconds(used.ru_stime);
        struct stat file {};
        stat(gif.c_str(), &file);
        const double frames = Frames(std::atof(L.c_str()));
        std::printf("  %-8s %10.0f %12.1f %12.2f %14.3f %12.1f   (%.1f s)\n", L.c_str(), frames,
                    double(used.ru_maxrss) / 1024, cpu, cpu * 1000 / frames, double(file.st_size) / 1e6, wall);
        std::remove(gif.c_str());
    }
    rmdir(folder);
    return status;
}
