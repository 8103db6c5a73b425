#pragma once

namespace orvella::testsupport {

// Runs one test file's class in a process of its own: QTest::qExec on a fresh
// instance, with QApplication already made.
using TestRun = int (*)(int argc, char **argv);

// Records the test class of a test file under the file's base name
// ("tst_storesync"); returns a value only so that it can initialise a variable.
int registerTest(const char *file, TestRun run);

// The main of a program that holds several test files: its first argument names
// the one to run, the rest go to QTest as they would to that test alone.
int runTestGroup(int argc, char **argv);

} // namespace orvella::testsupport
