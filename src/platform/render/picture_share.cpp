/*
 * Turns a node tree into PNG bytes and stores such bytes as a file. The two steps share no state:
 * an empty result from renderPng is refused by handOver, which then returns an empty path and
 * writes nothing.
 */
#include "platform/render/picture_share.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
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
    const fs::path dir = fs::path(dataDir_) / "shares";
    std::error_code ec;
    // An error here needs no check of its own: without the folder the stream below does not open
    // and good() is false.
    fs::create_directories(dir, ec);
    const fs::path file = dir / std::string(fileName);
    // For "a.png" this is "a.png.part", in the same folder so that the rename stays within one
    // file system.
    const fs::path part = dir / (std::string(fileName) + ".part");
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!out.good()) {
            fs::remove(part, ec);
            return {};
        }
    }
    // Whole or not at all: a friend never gets half a picture.
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        return {};
    }
    return file.string();
}

}  // namespace mirabu::render
