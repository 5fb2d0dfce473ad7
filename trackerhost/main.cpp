/*
 * Hands the process arguments to modGeneral::Main and returns its exit code.
 */
#include "trackerhost/modgeneral.h"

int main(int argc, char **argv)
{
    return qelm::modGeneral::Main(argc, argv);
}
