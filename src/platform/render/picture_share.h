// The share service of the desktop and headless hosts: the software renderer (the one
// the headless `screenshot` command uses) draws the picture, and the picture is written
// into the data folder's "shares" folder. A platform that hands pictures over another
// way (a browser download) derives and overrides handOver.
#pragma once

#include <string>

#include "host/share.h"

namespace mirabu::render {

class PictureShare : public host::Share {
public:
    explicit PictureShare(std::string dataDir) : dataDir_(std::move(dataDir)) {}

    std::vector<std::uint8_t> renderPng(const host::Node& root, int width, int height) override;
    // Writes <data folder>/shares/<fileName> (the folder made when missing) and returns
    // its path; "" when the name is not a plain file name or the file cannot be written
    // (shares/ is not a real folder, a link say, or the disk refuses).
    std::string handOver(std::string_view fileName, std::span<const std::uint8_t> png) override;

private:
    std::string dataDir_;
};

}  // namespace mirabu::render
