#include "platform/render/picture_share.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>

#include "host/ui.h"
#include "platform/render/renderer.h"

namespace mirabu::render {

namespace fs = std::filesystem;

std::vector<std::uint8_t> PictureShare::renderPng(const host::Node& root, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    SoftwareTarget target(root.scene().resources(), width, height);
    target.setPartialRedraw(false);
    target.draw(root);
    return target.encodePng(true);
}

std::string PictureShare::handOver(std::string_view fileName, std::span<const std::uint8_t> png) {
    // A plain name only: nothing the game passes may reach outside the folder.
    if (png.empty() || fileName.empty() || fileName.find_first_of("/\\") != std::string_view::npos ||
        fileName == "." || fileName == "..")
        return {};
    // Everything goes through the open folders, never a path that a link planted in
    // between could send elsewhere: shares/ must be a real folder of the data folder, and
    // the picture is written into a file this call creates, never an existing one.
    struct Fd {
        int fd = -1;
        ~Fd() {
            if (fd >= 0) close(fd);
        }
    };
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    Fd data{open(dataDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (data.fd < 0) return {};
    if (mkdirat(data.fd, "shares", 0700) != 0 && errno != EEXIST) return {};
    Fd shares{openat(data.fd, "shares", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (shares.fd < 0) return {};  // a link, or no folder
    const std::string name(fileName);
    const std::string part = name + ".part";
    Fd out;
    for (int attempt = 0; attempt < 2 && out.fd < 0; ++attempt) {
        out.fd = openat(shares.fd, part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // What stands there (a picture a crash left half written, or a planted link) is
        // removed itself, never what a link points at, and the file made anew.
        if (out.fd < 0 && (errno != EEXIST || unlinkat(shares.fd, part.c_str(), 0) != 0)) return {};
    }
    if (out.fd < 0) return {};
    const std::uint8_t* p = png.data();
    std::size_t left = png.size();
    while (left > 0) {
        const ssize_t n = write(out.fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            unlinkat(shares.fd, part.c_str(), 0);
            return {};
        }
        p += n;
        left -= std::size_t(n);
    }
    const int closed = close(out.fd);
    out.fd = -1;
    // Whole or not at all: a friend never gets half a picture. A link planted at the final
    // name is replaced itself, not followed.
    if (closed != 0 || renameat(shares.fd, part.c_str(), shares.fd, name.c_str()) != 0) {
        unlinkat(shares.fd, part.c_str(), 0);
        return {};
    }
    return (fs::path(dataDir_) / "shares" / name).string();
}

}  // namespace mirabu::render
