/*
 * Passes the arguments and build mode to FennixMain::run, whose result becomes the exit status.
 */
#include "fennixmain.h"

int main(int argc, char **argv)
{
    return qelm::fennix::FennixMain::run(argc, argv, QStringLiteral(QELM_FENNIX_BUILD_MODE));
}
