// mirabu-levels: checks a level file for what a player would hit.
//
//   mirabu-levels check content/Jsons/levels.json [--pictures content/Pictures]
//
// Prints one line per fault with its level number; exits 1 when any fault was found.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "levels/level_checker.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    mirabu::LevelToolIo io;
    io.readFile = [](const std::string& path, std::string& text) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::ostringstream buf;
        buf << in.rdbuf();
        text = buf.str();
        return true;
    };
    io.fileExists = [](const std::string& path) {
        std::error_code ec;
        return std::filesystem::is_regular_file(path, ec);
    };
    io.directoryExists = [](const std::string& path) {
        std::error_code ec;
        return std::filesystem::is_directory(path, ec);
    };
    return mirabu::RunLevelsCommand(args, io, std::cout, std::cerr);
}
