// SPDX-License-Identifier: MIT
// The entry of the torvik binary.
#include "run/startup.h"

int main(int argc, char** argv) { return torvik::RunTorvik(argc, argv); }
