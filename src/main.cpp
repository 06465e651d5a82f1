/*
 * Hands the command line to RunPlayer and returns its result as the exit code.
 */
#include "app/lxMain.h"

int main(int argc, char** argv) {
    return lumbrix::RunPlayer(argc, argv);
}
