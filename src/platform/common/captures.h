// What the game did to the outside world, as a host keeps it for the automation driver:
// kept across restarts so that a script can read it whenever it likes. Each list is read
// and emptied by its driver command.
#pragma once

#include <string>
#include <vector>

namespace mirabu::platform {

struct Captures {
    struct Sound {
        std::string clip;
        float weight = 1.0f;  // the volume scale the game asked for
        float master = 1.0f;  // the master volume at that moment (0 = muted)
    };
    struct Request {
        std::string method;
        std::string url;
        std::string body;
    };
    std::vector<std::string> links;
    std::vector<Sound> sounds;
    std::vector<std::string> events;  // one JSON object text each: {"name":...,"payload":{...}}
    std::vector<std::string> log;
    std::vector<std::string> ads;
    std::vector<Request> requests;
    std::vector<bool> moveTaskToBack;  // the argument of each call
    std::string clipboard;             // the last text the game copied, "" before any
};

}  // namespace mirabu::platform
