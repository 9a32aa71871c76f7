// ostrel-cli: measurement files without a window.
#include "cli_support.hpp"

int main(int argc, char** argv) { return ostrel::cli::RunCommandLine(argc, argv); }
