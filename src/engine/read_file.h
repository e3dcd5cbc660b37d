#pragma once

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace mirabu::engine {

// A file's bytes, or nothing when it cannot be opened; at most `maxBytes` of them. Read in
// large blocks: a stream copy (`ss << in.rdbuf()`) moves a byte at a time, which in the
// browser's first, unoptimised pass over the code costs the start-up tens of milliseconds.
inline std::optional<std::string> ReadWholeFile(const std::string& path,
                                                std::size_t maxBytes = std::string::npos) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return std::nullopt;
    std::string out;
    constexpr std::size_t kBlock = 64 * 1024;
    while (out.size() < maxBytes) {
        const std::size_t have = out.size();
        const std::size_t want = std::min(kBlock, maxBytes - have);
        out.resize(have + want);
        const std::size_t got = std::fread(out.data() + have, 1, want, f.get());
        out.resize(have + got);
        if (got < want) break;
    }
    // The last block leaves up to 64 KiB unused: a 4 KB picture would hold 16 times its size.
    if (out.capacity() - out.size() > out.size() / 8 + 64) out.shrink_to_fit();
    return out;
}

}  // namespace mirabu::engine
