/*
 * Hands the command line to serverMain and exits with its result.
 */
#include "server/ServerMain.h"

int main(int argc, char** argv) { return server::serverMain(argc, argv); }
