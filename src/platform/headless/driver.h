// The automation driver: runs a script of commands against the headless host and answers
// every command with exactly one line of JSON. The command set and its replies are a
// contract that outside scripts rely on; README.md describes them.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "host/ui.h"
#include "platform/common/host_options.h"

namespace mirabu::platform {

class HeadlessHost;

// Exit statuses of a headless run.
enum DriverExit {
    kExitOk = 0,          // every command did what it said
    kExitCommandFailed = 1,  // at least one command answered with an error; the rest ran
    kExitUsage = 2,       // a bad command line, or the host could not be set up
    kExitGameFault = 3,   // the game raised an exception; the script stopped there
};

// A node found by a driver path: names joined by '/', each searched depth-first among the
// descendants of the previous match (the first among the root's), "NAME[k]" the k-th
// match counted from 0. Destroyed nodes are not found. On failure `error` names the
// segment that found nothing.
struct PathLookup {
    host::Node* node = nullptr;  // borrowed, valid within the frame
    std::string error;
};
PathLookup FindByPath(host::Node& root, std::string_view path);

class Driver {
public:
    // Both borrowed; they outlive the driver.
    Driver(HeadlessHost& host, std::ostream& out);

    // Runs one line of a script (numbered from 1, for error replies). Blank lines and
    // comments do nothing and print nothing. Returns false when the game raised an
    // exception: the caller should stop.
    bool execute(std::string_view line, int lineNumber);

    bool anyCommandFailed() const { return failed_; }

private:
    void reply(const std::string& jsonLine);
    void error(const std::string& message, int lineNumber);
    void ok();

    HeadlessHost& host_;
    std::ostream& out_;
    bool failed_ = false;
};

// The whole headless run for `mirabu --headless`: builds the host, reads the script from
// options.script ("-" or empty: standard input) line by line as it arrives, prints the
// replies to standard output. Returns a DriverExit status.
int RunHeadless(const HostOptions& options);

}  // namespace mirabu::platform
