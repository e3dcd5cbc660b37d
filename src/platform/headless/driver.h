// The automation driver: runs a script of commands against a host and answers every
// command with exactly one line of JSON. The command set and its replies are a contract
// that outside scripts rely on; README.md describes them.
//
// The headless host runs a command's frames at once (execute()); a host whose frames come
// from elsewhere (the browser's per-frame callback) starts a command with begin() and,
// around each of its real frames, lets the command feed its input (feed()) and count the
// frame (frameDone()); the reply comes when the command's frames have run.
#pragma once

#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "host/input.h"
#include "host/prefs.h"
#include "host/resources.h"
#include "host/ui.h"
#include "platform/common/captures.h"
#include "platform/common/host_options.h"

namespace mirabu::platform {

class InputState;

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

// What the driver needs of a host.
class DriverTarget {
public:
    virtual ~DriverTarget() = default;
    virtual host::Node& root() = 0;
    virtual host::Resources& resources() = 0;
    virtual host::Prefs& prefs() = 0;
    virtual Captures& captures() = 0;
    // The input of the coming frame.
    virtual InputState& input() = 0;
    // The window in pixels, as pointer positions count them.
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Frames of real time (the browser's): `wait` then lasts that much frame time rather
    // than a count of 1/60 s frames.
    virtual bool realTimeFrames() const { return false; }
    // Runs one frame now with these pointer events; only for a host whose frames the
    // driver runs itself (execute()).
    virtual void runFrame(std::span<const engine::PointerEvent> pointers);

    // What not every host can do: each returns "" when done, else why not.
    virtual std::string resizeWindow(int width, int height) = 0;
    virtual std::string restartRun() = 0;
    virtual std::string screenshotTo(const std::string& pngPath) = 0;

    // A store that writes in the background: after a flush, nullopt while it is still on
    // its way to durable storage, then whether it got there. `setpref` answers once it is
    // settled. A store that writes in place is settled at once.
    virtual std::optional<bool> flushSettled() { return true; }
};

class Driver {
public:
    using ReplySink = std::function<void(const std::string& jsonLine)>;

    // Both borrowed; they outlive the driver.
    Driver(DriverTarget& host, std::ostream& out);
    Driver(DriverTarget& host, ReplySink sink);
    ~Driver();

    // Runs one line of a script (numbered from 1, for error replies), its frames included.
    // Blank lines and comments do nothing and print nothing. Returns false when the game
    // raised an exception: the caller should stop.
    bool execute(std::string_view line, int lineNumber);

    // The same, for a host that runs its own frames: starts the line and answers at once
    // when it needs no frame; otherwise busy() until frameDone() has seen its frames.
    // Returns false when the game raised an exception.
    bool begin(std::string_view line, int lineNumber);
    bool busy() const { return pending_.has_value(); }
    // Before a frame: the running command's input for it (pointer events appended).
    void feed(std::vector<engine::PointerEvent>& pointers);
    // After that frame, which lasted `seconds`: replies once the command is done. Returns
    // false when the reply raised a game fault.
    bool frameDone(float seconds);
    // The game raised an exception in a frame the host ran: the running command (or line
    // 0 when none runs) answers with a game fault.
    void fault(const std::string& what);

    bool anyCommandFailed() const { return failed_; }

private:
    struct Frame {
        std::vector<engine::PointerEvent> pointers;
        std::optional<host::Key> press;
        std::optional<host::Key> release;
        std::u32string typed;
    };
    struct Pending {
        int line = 0;
        std::deque<Frame> frames;   // first these, one a frame
        long long plainFrames = 0;  // then this many frames without input
        double seconds = 0;         // then frames until this much frame time has passed
        bool awaitFlush = false;    // then until the store's flush has settled
        std::function<void()> done; // answers
    };

    bool start(std::string_view line, int lineNumber);
    bool finishIfDone();
    void reply(const std::string& jsonLine);
    void error(const std::string& message, int lineNumber);
    void ok();

    DriverTarget& host_;
    ReplySink sink_;
    bool failed_ = false;
    std::optional<Pending> pending_;
};

// The whole headless run for `mirabu --headless`: builds the host, reads the script from
// options.script ("-" or empty: standard input) line by line as it arrives, prints the
// replies to standard output. Returns a DriverExit status.
int RunHeadless(const HostOptions& options);

}  // namespace mirabu::platform
