#include "testgroup.h"

#include "testenvironment.h"

#include <QFileInfo>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orvella::testsupport {

namespace {

// Filled by static initialisers, so it must exist before the first of them runs.
std::map<std::string, TestRun> &registeredTests()
{
    static std::map<std::string, TestRun> tests;
    return tests;
}

void listTests(const char *program)
{
    std::fprintf(stderr, "usage: %s <test> [QTest arguments]\ntests:\n", program);
    for (const auto &[name, run] : registeredTests())
        std::fprintf(stderr, "  %s\n", name.c_str());
}

} // namespace

int registerTest(const char *file, TestRun run)
{
    const std::string name = QFileInfo(QString::fromLocal8Bit(file)).completeBaseName().toStdString();
    const bool added = registeredTests().emplace(name, run).second;
    if (!added) {
        std::fprintf(stderr, "two test files are named %s\n", name.c_str());
        std::abort();
    }
    return 0;
}

int runTestGroup(int argc, char **argv)
{
    if (argc < 2) {
        listTests(argv[0]);
        return 2;
    }
    const auto found = registeredTests().find(argv[1]);
    if (found == registeredTests().end()) {
        std::fprintf(stderr, "no test named %s\n", argv[1]);
        listTests(argv[0]);
        return 2;
    }
    // QTest sees the program as that test alone would be: its name, then its own arguments.
    std::vector<char *> arguments {argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    int count = argc - 1;

    prepareEnvironment();
    QApplication app(count, arguments.data());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    return found->second(count, arguments.data());
}

} // namespace orvella::testsupport
