#pragma once
// Runs the real velmora-cli as a script would: arguments through the shell, standard
// input from a file, and its output bytes, messages and exit status back.

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace velmora::testing {

struct CliRun {
    int status;
    std::string out, err;
};

class CliRunner : public ::testing::Test {
protected:
    // `arguments` are already shell-quoted; `input` goes to standard input, piped in when
    // `pipe` is set, else redirected from a file.
    CliRun Cli(const std::string& arguments, const std::string& input = "", bool pipe = false) {
        const std::string in = folder.Write("stdin", input);
        const std::string program = std::string("'") + VELMORA_CLI_PATH + "' " + arguments;
        const std::string run = pipe ? "cat '" + in + "' | " + program : program + " < '" + in + "'";
        const std::string command = run + " > '" + folder.Path("stdout") + "' 2> '" + folder.Path("stderr") + "'";
        const int raw = std::system(command.c_str());
        return CliRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(folder.Path("stdout")),
                      ReadBytes(folder.Path("stderr"))};
    }
    static std::string Quoted(const std::string& path) { return "'" + path + "'"; }
    TempFolder folder;
};

}  // namespace velmora::testing
