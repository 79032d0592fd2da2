// tarvo: the digest viewer.
#include "VWR.h"

int main(int argc, char **argv) { return VwrMain(argc, argv); }
