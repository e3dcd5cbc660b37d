/*
 * Turns resource names into files under one content root and hands out numeric ids for the
 * pictures and sprites made from them. Loading a texture only picks a path and records an entry;
 * the file is opened for its size when texture() is first asked, and for a late file not before it
 * has arrived. Readiness, failure and retry all hang on the late path kept per texture, which is
 * emptied on arrival. Sprites are just ids mapped to a texture id. Names are checked before a path
 * is built from them, and id 0 means "none" throughout.
 */
#include "engine/file_resources.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <cstdio>

#include "engine/read_file.h"

namespace mirabu::engine {

namespace {

// The error_code overload reports a missing or unreachable path as false instead of throwing.
// Directories are false too.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The value of attribute `name` inside one tag's text, or "" when absent.
std::string Attribute(std::string_view tag, std::string_view name) {
    std::size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        // The name must follow whitespace, so in `<svg stroke-width="2" width="64"` the first
        // "width" hit, preceded by '-', is passed over and the second gives "64".
        bool startsWord = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
        std::size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (startsWord && i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                char quote = tag[i];
                std::size_t end = tag.find(quote, i + 1);
                if (end == std::string_view::npos) return "";
                return std::string(tag.substr(i + 1, end - i - 1));
            }
        }
        at += name.size();
    }
    return "";
}

// A length in pixels ("64", "64px", "64.5"); -1 for units we cannot turn into pixels.
double Length(const std::string& v) {
    if (v.empty()) return -1;
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    // Written as !(d > 0) so that NaN is refused along with zero and negatives.
    if (end == v.c_str() || !(d > 0)) return -1;
    std::string unit(end);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
    if (unit.empty() || unit == "px") return d;
    // "100%" leaves the unit "%" and ends here, so the viewBox decides the size instead.
    return -1;
}

}  // namespace

ImageSize SvgSize(std::string_view text) {
    std::size_t open = text.find("<svg");
    if (open == std::string_view::npos) return {};
    std::size_t close = text.find('>', open);
    if (close == std::string_view::npos) return {};
    std::string_view tag = text.substr(open, close - open);
    double w = Length(Attribute(tag, "width"));
    double h = Length(Attribute(tag, "height"));
    std::string box = Attribute(tag, "viewBox");
    double bw = -1, bh = -1;
    if (!box.empty()) {
        // The viewBox numbers may be separated by commas or spaces; sscanf's format skips only
        // whitespace.
        for (char& c : box)
            if (c == ',') c = ' ';
        double x = 0, y = 0;
        if (std::sscanf(box.c_str(), "%lf %lf %lf %lf", &x, &y, &bw, &bh) == 4) {
            if (!(bw > 0) || !(bh > 0) || !std::isfinite(bw) || !std::isfinite(bh)) bw = bh = -1;
        } else {
            bw = bh = -1;
        }
    }
    // One declared side with a viewBox keeps the box's aspect.
    if (w > 0 && h <= 0 && bw > 0) h = w * bh / bw;
    // With height 50 and a viewBox of "0 0 200 100" the width becomes 50 * 200 / 100 = 100.
    if (h > 0 && w <= 0 && bh > 0) w = h * bw / bh;
    // Still lacking a side means the declared sizes were not enough, so the box replaces both.
    // Without a usable box these become -1 and the result is {0, 0}.
    if (w <= 0 || h <= 0) {
        w = bw;
        h = bh;
    }
    if (w <= 0 || h <= 0) return {};
    return ImageSize{int(w + 0.5), int(h + 0.5)};
}

ImageSize PngSize(std::string_view d) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 24 bytes reach the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width at 16 and height at 20, both big-endian.
    if (d.size() < 24) return {};
    for (int i = 0; i < 8; ++i)
        if (static_cast<unsigned char>(d[i]) != kSignature[i]) return {};
    if (d.substr(12, 4) != "IHDR") return {};
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t(static_cast<unsigned char>(d[at])) << 24) |
               (std::uint32_t(static_cast<unsigned char>(d[at + 1])) << 16) |
               (std::uint32_t(static_cast<unsigned char>(d[at + 2])) << 8) |
               std::uint32_t(static_cast<unsigned char>(d[at + 3]));
    };
    std::uint32_t w = be32(16), h = be32(20);
    // Larger values would not fit the int fields of ImageSize.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return {};
    return ImageSize{int(w), int(h)};
}

bool SafeResourceName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Only a whole path part counts: "a/../b" is refused, "a..b" passes.
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

FileResources::FileResources(std::string contentRoot, LateContent* late)
    : root_(std::move(contentRoot)), lateContent_(late) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

std::optional<std::string> FileResources::loadText(std::string_view name) {
    if (!SafeResourceName(name)) return std::nullopt;
    std::string base = root_ + "/" + std::string(name);
    // The .json file wins when both exist; one that cannot be read falls through to .txt.
    for (const char* ext : {".json", ".txt"}) {
        if (IsFile(base + ext))
            if (auto text = ReadWholeFile(base + ext)) return text;
    }
    return std::nullopt;
}

host::TextureId FileResources::loadTexture(std::string_view name) {
    // A repeated name gets its first id back. Failures are not remembered, so a name that gave 0
    // is looked up on disk again next time.
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    if (!SafeResourceName(name)) return 0;
    std::string base = root_ + "/" + std::string(name);
    host::TextureInfo info;
    info.name = std::string(name);
    // The natural size is read from the file when first asked for (texture()): templates
    // load every image they name, most of which the first screens never show.
    std::string late;
    if (IsFile(base + ".svg")) {
        info.path = base + ".svg";
    } else if (IsFile(base + ".png")) {
        info.path = base + ".png";
    } else if (lateContent_ && lateContent_->fetch(std::string(name) + ".svg")) {
        late = std::string(name) + ".svg";
        const std::string elsewhere = lateContent_->fileOf(late);
        info.path = elsewhere.empty() ? base + ".svg" : elsewhere;
    } else {
        return 0;
    }
    // The three vectors must grow together, since id - 1 indexes them all. The id is the size
    // after the push, so the first texture is 1. Growth can move the entries, so a pointer got
    // from texture() should not be held across a load.
    textures_.push_back(std::move(info));
    sized_.push_back(false);
    late_.push_back(std::move(late));
    host::TextureId id = host::TextureId(textures_.size());
    byName_.emplace(std::string(name), id);
    return id;
}

const host::TextureInfo* FileResources::texture(host::TextureId id) const {
    if (id == 0 || id > textures_.size()) return nullptr;
    host::TextureInfo& info = textures_[id - 1];
    // A file on its way has no size yet; it is read once the file is there.
    if (!sized_[id - 1] && textureReady(id)) {
        // Marked before the read, so a file that yields no size stays at 0 x 0 and is not read
        // again on each call.
        sized_[id - 1] = true;
        const bool svg = info.path.size() > 4 && info.path.compare(info.path.size() - 4, 4, ".svg") == 0;
        // An SVG's size sits in the root tag; a few kilobytes reach it even after a long prologue.
        const ImageSize size = svg ? SvgSize(ReadWholeFile(info.path, 16384).value_or(""))
                                   : PngSize(ReadWholeFile(info.path, 32).value_or(""));
        info.width = size.width;
        info.height = size.height;
    }
    return &info;
}

bool FileResources::textureReady(host::TextureId id) const {
    if (id == 0 || id > textures_.size()) return false;
    std::string& late = late_[id - 1];
    if (late.empty()) return true;
    // A non-empty late path is stored only when lateContent_ is set, so no null check is needed
    // here.
    if (!lateContent_->arrived(late)) return false;
    // Clearing the path makes the arrival permanent: later calls return true without asking
    // lateContent_.
    late.clear();
    return true;
}

bool FileResources::textureFailed(host::TextureId id) const {
    // Calling textureReady() first also settles a file that has just arrived, so past this line
    // the late path is still set.
    if (id == 0 || id > textures_.size() || textureReady(id)) return false;
    return lateContent_->failed(late_[id - 1]);
}

void FileResources::retryTexture(host::TextureId id) {
    if (textureFailed(id)) lateContent_->retry(late_[id - 1]);
}

host::SpriteId FileResources::createSprite(host::TextureId texture) {
    if (texture == 0 || texture > textures_.size()) return 0;  // not texture(): that reads the size
    // Ids count up from 1 and released ones are not put back, so an old id does not come to mean a
    // newer sprite.
    host::SpriteId id = ++nextSprite_;
    sprites_.emplace(id, texture);
    return id;
}

// Erasing an unknown or already released id does nothing. The texture entry stays loaded.
void FileResources::releaseSprite(host::SpriteId sprite) { sprites_.erase(sprite); }

host::TextureId FileResources::spriteTexture(host::SpriteId sprite) const {
    auto it = sprites_.find(sprite);
    return it == sprites_.end() ? 0 : it->second;
}

bool FileResources::hasTemplate(std::string_view name) const {
    if (!SafeResourceName(name)) return false;
    return IsFile(root_ + "/templates/" + std::string(name) + ".json");
}

}  // namespace mirabu::engine
