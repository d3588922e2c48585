// The entry of a program of several tests: runs the one its first argument
// names, as that test's own program would have run.

#include "TestProgram.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, TestProgram::Run> &entered()
{
    static std::map<std::string, TestProgram::Run> tests;
    return tests;
}

// "…/tests/gui/tst_cli.cpp" -> "tst_cli"
std::string testName(const std::string &path)
{
    const std::string file = path.substr(path.find_last_of('/') + 1);
    return file.substr(0, file.find('.'));
}

} // namespace

bool TestProgram::add(const char *sourcePath, Run run)
{
    entered().emplace(testName(sourcePath), run);
    return true;
}

int main(int argc, char *argv[])
{
    const auto &tests = entered();
    const auto test = argc >= 2 ? tests.find(argv[1]) : tests.end();
    if (test == tests.end()) {
        if (argc >= 2)
            std::fprintf(stderr, "No test named %s here.\n", argv[1]);
        std::fprintf(stderr, "Usage: %s TEST [Qt Test's options]\nTests:\n", argv[0]);
        for (const auto &entry : tests)
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    // The test runs under its own name, beside this program, as its own
    // program did: the application's name comes from it.
    const std::string program = argv[0];
    std::string name = program.substr(0, program.find_last_of('/') + 1) + test->first;
    std::vector<char *> arguments{name.data()};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    return test->second(argc - 1, arguments.data());
}
