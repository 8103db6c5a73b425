/*
 * Hands the whole command line to runTestGroup and exits with its result.
 */
#include "testgroup.h"

int main(int argc, char **argv)
{
    return orvella::testsupport::runTestGroup(argc, argv);
}
