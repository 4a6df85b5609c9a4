// The limit the whole-process DIN/ISO import is timed against: a program
// that reads every line of the file once with std::getline and prints how
// many there were.
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvida_line_read FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    std::string line;
    long lines = 0;
    while (std::getline(in, line))
        ++lines;
    std::printf("lines %ld\n", lines);
    return 0;
}
