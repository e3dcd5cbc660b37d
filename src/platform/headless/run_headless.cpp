// `mirabu --headless`: the headless host driven by a script read line by line.
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "host/templates.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless_host.h"

namespace mirabu::platform {
namespace {

// Bytes that are not valid UTF-8, as an exception's message may hold, are replaced instead of
// making the dump throw. The indent of -1 keeps the object on one line.
std::string Dump(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

int RunHeadless(const HostOptions& options) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (!options.script.empty() && options.script != "-") {
        file.open(options.script);
        if (!file) {
            std::cerr << "mirabu: cannot read the script " << options.script << "\n";
            return kExitUsage;
        }
        in = &file;
    }
    // Empty at first, so that the constructor can throw inside the try while the host still
    // outlives it for the driver.
    std::optional<HeadlessHost> host;
    try {
        host.emplace(options);
    } catch (const host::TemplateError& e) {
        std::cout << Dump(nlohmann::ordered_json{{"error", "game fault: " + std::string(e.what())}, {"line", 0}}) << std::endl;
        return kExitGameFault;
    } catch (const std::exception& e) {
        std::cerr << "mirabu: " << e.what() << "\n";
        return kExitUsage;
    }
    Driver driver(*host, std::cout);
    std::string line;
    // A false result stops the script at once, while a failed command only changes the exit code
    // at the end.
    for (int number = 1; std::getline(*in, line); ++number)
        if (!driver.execute(line, number)) return kExitGameFault;
    return driver.anyCommandFailed() ? kExitCommandFailed : kExitOk;
}

}  // namespace mirabu::platform
