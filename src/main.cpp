// Entry point: the desktop window by default, the headless automation driver with --headless.
#include <iostream>
#include <string>
#include <system_error>
#include <vector>
#include <filesystem>

#include "platform/common/host_options.h"
#include "platform/headless/driver.h"
#include "platform/sdl/desktop_host.h"

#ifndef MIRABU_SOURCE_CONTENT
#define MIRABU_SOURCE_CONTENT ""
#endif

int main(int argc, char** argv) {
    using namespace mirabu::platform;
    // Skips argv[0], so the parser sees only what the user typed: "mirabu --headless" gives one
    // element.
    const std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions parsed = ParseHostOptions(args);
    if (!parsed.options) {
        std::cerr << "mirabu: " << parsed.error << "\n" << "Try 'mirabu --help'.\n";
        return kExitUsage;
    }
    HostOptions options = std::move(*parsed.options);
    // Answered before the content folder is looked up, so the usage text prints even where there
    // is none.
    if (options.help) {
        std::cout << HostOptionsUsage();
        return kExitOk;
    }
    std::error_code ec;
    // The error_code overload reports failure instead of throwing: if the link cannot be read,
    // self is "" and start-up goes on.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    options.contentRoot = ResolveContentRoot(options.contentRoot, MIRABU_SOURCE_CONTENT, self);
    // An empty root fails without touching the disk; a non-empty one must be an existing
    // directory, and only then does the message name it.
    if (options.contentRoot.empty() || !std::filesystem::is_directory(options.contentRoot, ec)) {
        std::cerr << "mirabu: no content folder" << (options.contentRoot.empty() ? "" : " at " + options.contentRoot)
                  << "; give one with --content DIR\n";
        return kExitUsage;
    }
    if (options.headless) return RunHeadless(options);
    return RunDesktop(options);
}
