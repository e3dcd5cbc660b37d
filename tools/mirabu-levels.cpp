// mirabu-levels: checks a level file for what a player would hit.
//
//   mirabu-levels check content/Jsons/levels.json [--pictures content/Pictures | --no-pictures]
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
    io.listFiles = [](const std::string& path) {
        std::vector<std::string> names;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(path, ec); !ec && it != std::filesystem::directory_iterator();
             it.increment(ec))
            if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
        return names;
    };
    return mirabu::RunLevelsCommand(args, io, std::cout, std::cerr);
}
