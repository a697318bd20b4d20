/*
 * Works out which folders and files a picture picker can offer, from path text and directory
 * entries, without opening the pictures. picturesFolder reads the user's folder settings through
 * parsePicturesDir and falls back to a fixed name under home. browseTop compares paths as text to
 * choose how far up browsing may go, while listSubfolders holds each folder against its bounds
 * with isWithin, which asks the disk and follows links. Errors while listing folders or resolving
 * links come out as a shorter list or false, not as exceptions.
 */
#include "engine/services/PictureFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;

const std::vector<std::string>& imageExtensions() {
    static const std::vector<std::string> all{"png", "jpg", "jpeg", "webp", "bmp", "gif"};
    return all;
}

std::vector<std::string> extensionsForMime(std::string_view mimeFilter) {
    if (mimeFilter == "image/png") return {"png"};
    if (mimeFilter == "image/jpeg" || mimeFilter == "image/jpg") return {"jpg", "jpeg"};
    if (mimeFilter == "image/webp") return {"webp"};
    if (mimeFilter == "image/bmp") return {"bmp"};
    if (mimeFilter == "image/gif") return {"gif"};
    // Also reached by "IMAGE/PNG", since the comparisons above heed case.
    return imageExtensions();
}

bool hasExtension(const fs::path& path, const std::vector<std::string>& extensions) {
    std::string ext = path.extension().string();
    // Turns away "photo" (no extension), "photo." (a lone dot) and ".png", which the library
    // treats as a name without an extension.
    if (ext.size() < 2) return false;
    ext.erase(0, 1);
    // The unsigned char matters: tolower is undefined for the negative values that bytes outside
    // ASCII can have as plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

fs::path parsePicturesDir(std::string_view text, const fs::path& home) {
    std::istringstream in{std::string(text)};
    std::string line;
    fs::path found;
    // The scan goes on after a match, so the last usable entry wins, and an unusable one after it
    // leaves the earlier result in place.
    while (std::getline(in, line)) {
        auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        line.erase(0, start);
        constexpr std::string_view key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        auto open = value.find('"');
        auto close = value.rfind('"');
        if (open == std::string::npos || close == open) continue;
        // For a quoted $HOME/Photos, open is 0 and close is 13, which leaves the 12 characters
        // between them.
        value = value.substr(open + 1, close - open - 1);
        // The format allows only "$HOME/..." or an absolute path.
        if (value == "$HOME") {
            if (!home.empty()) found = home;
        } else if (value.rfind("$HOME/", 0) == 0) {
            // Cutting 6 characters takes the slash as well. Joining home with "/Photos" would
            // discard home, because an absolute right-hand side replaces the left.
            if (!home.empty()) found = home / value.substr(6);
        } else if (!value.empty() && value[0] == '/') {
            found = value;
        }
    }
    return found;
}

fs::path homeFolder() {
    const char* homeEnv = std::getenv("HOME");
    return homeEnv ? fs::path(homeEnv) : fs::path();
}

fs::path picturesFolder() {
    fs::path home = homeFolder();
    const char* configEnv = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME counts as unset.
    fs::path config = configEnv && *configEnv == '/' ? fs::path(configEnv)
                      : home.empty()                 ? fs::path()
                                                     : home / ".config";
    if (!config.empty()) {
        std::ifstream file(config / "user-dirs.dirs");
        if (file) {
            std::stringstream text;
            text << file.rdbuf();
            fs::path dir = parsePicturesDir(text.str(), home);
            if (!dir.empty()) return dir;
        }
    }
    return home.empty() ? fs::path() : home / "Pictures";
}

std::vector<std::string> listImageFiles(const std::vector<fs::path>& folders,
                                        const std::vector<std::string>& extensions, std::size_t limit) {
    std::vector<std::string> files;
    for (const fs::path& folder : folders) {
        if (folder.empty()) continue;
        std::error_code ec;
        fs::directory_iterator it(folder, ec), end;
        // A folder that is missing or unreadable offers nothing; the others still count.
        for (; !ec && it != end; it.increment(ec)) {
            // Kept apart from `ec`: an entry whose type can't be read is skipped, whereas an error
            // in `ec` ends the scan of this folder.
            std::error_code typeEc;
            if (!it->is_regular_file(typeEc) || !hasExtension(it->path(), extensions)) continue;
            files.push_back(it->path().lexically_normal().string());
        }
    }
    // unique removes only neighbours, so the sort has to come first.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    if (files.size() > limit) files.resize(limit);
    return files;
}

fs::path tidyPath(const fs::path& path) {
    fs::path tidy = path.lexically_normal();
    // Normalising keeps a trailing slash, which leaves "/home/user/" with an empty filename; its
    // parent path is the same folder without the slash. The second test leaves "/" alone.
    if (!tidy.has_filename() && tidy.has_relative_path()) tidy = tidy.parent_path();
    return tidy;
}

fs::path browseTop(const fs::path& pictures, const fs::path& home) {
    const fs::path p = tidyPath(pictures);
    const fs::path h = tidyPath(home);
    if (h.empty() || !h.is_absolute()) return p;
    // Against /home/user, /home/user/Pictures gives "Pictures" and counts as inside, while
    // /data/photos gives "../../data/photos" and doesn't. A relative pictures path gives an empty
    // result, so it becomes its own top.
    const fs::path rel = p.lexically_relative(h);
    const bool inside = !rel.empty() && *rel.begin() != "..";
    return inside ? h : p;
}

bool isWithin(const fs::path& path, const fs::path& top) {
    if (path.empty() || top.empty()) return false;
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec) return false;
    const fs::path realTop = fs::canonical(top, ec);
    if (ec) return false;
    // Compares whole path steps, not characters: /home/user2 begins with the text /home/user but
    // isn't inside it. A path equal to the top passes.
    auto a = real.begin();
    for (auto b = realTop.begin(); b != realTop.end(); ++b, ++a)
        if (a == real.end() || *a != *b) return false;
    return true;
}

std::vector<fs::path> listSubfolders(const fs::path& folder, const std::vector<fs::path>& tops,
                                     std::size_t limit) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        if (name.empty() || name[0] == '.' || !it->is_directory(typeEc)) continue;
        // Keeps the link's own path, not its target, so going up from a linked folder leads back
        // to where it was listed.
        const fs::path path = tidyPath(it->path());
        if (std::any_of(tops.begin(), tops.end(), [&](const fs::path& top) { return isWithin(path, top); }))
            out.push_back(path);
    }
    // Sorting before the cut makes the limit keep the same folders whatever order the disk returns
    // them in.
    std::sort(out.begin(), out.end());
    if (out.size() > limit) out.resize(limit);
    return out;
}

}  // namespace engine
