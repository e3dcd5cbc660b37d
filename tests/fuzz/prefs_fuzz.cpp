// The store reader on any file content, with or without a backup beside it: loading never
// crashes or hangs, and whatever was read (or recovered) survives a flush and a second load
// unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "host/log.h"
#include "platform/files/file_prefs.h"

namespace {

namespace fs = std::filesystem;

class QuietLog : public mirabu::host::Log {
public:
    void line(std::string_view) override {}
};

// One data folder for the whole run, emptied before each input. Under /dev/shm when there
// is one: the store fsyncs at each flush.
const fs::path& DataDir() {
    static const fs::path dir = [] {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("mirabu-prefs-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::atexit([] { std::error_code e; fs::remove_all(DataDir(), e); });
        return d;
    }();
    return dir;
}

void Empty(const fs::path& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool withBackup = in.ConsumeBool();
    const std::string backup = in.ConsumeRandomLengthString(4096);
    const std::string store = in.ConsumeRemainingBytesAsString();

    const fs::path& dir = DataDir();
    Empty(dir);
    std::ofstream(dir / "prefs.json", std::ios::binary) << store;
    if (withBackup) std::ofstream(dir / "prefs.json.bak", std::ios::binary) << backup;
    QuietLog log;
    std::string first;
    {
        mirabu::platform::FilePrefs prefs(dir.string(), &log);
        first = prefs.dumpJson();
        (void)prefs.getInt("gold", 800);
        (void)prefs.getString("dbMode");
        (void)prefs.hasKey("currentArcadeLevel");
        (void)prefs.recovery();
        if (!prefs.flush()) std::abort();  // a folder of our own on a healthy disk
    }
    mirabu::platform::FilePrefs again(dir.string(), &log);
    if (again.dumpJson() != first) std::abort();  // what was read is what was written back
    if (!again.movedAsidePath().empty()) std::abort();  // our own file is never damaged
    return 0;
}
