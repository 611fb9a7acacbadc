// vexlo-cli: the calculator from the shell.
#include <iostream>
#include <string>
#include <vector>

#include "cli/session.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const int code = vexlo::cli::RunCli(args, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "vexlo-cli: the output could not be written\n";
        return vexlo::cli::kExitFileError;
    }
    return code;
}
