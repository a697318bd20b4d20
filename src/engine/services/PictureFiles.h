#pragma once
// Finding picture files on this machine: which files count as images, where the user's
// pictures folder is, and the list an in-game picker offers.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The extensions (lower case, without the dot) of the image formats the picker offers:
// png, jpg, jpeg, webp, bmp, gif.
const std::vector<std::string>& imageExtensions();

// The extensions that a MIME filter asks for: "image/png" gives {"png"}, "image/jpeg"
// {"jpg", "jpeg"}; "image/*" and anything unknown give every image extension (this is an
// image picker: it never offers other files).
std::vector<std::string> extensionsForMime(std::string_view mimeFilter);

// True when the path's extension, compared without case, is one of `extensions`.
bool hasExtension(const std::filesystem::path& path, const std::vector<std::string>& extensions);

// XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/user-dirs.dirs),
// else ~/Pictures. Empty when neither HOME nor an absolute entry is available. Whether the
// folder exists is not checked.
std::filesystem::path picturesFolder();

// Reads the XDG_PICTURES_DIR entry of a user-dirs.dirs text: "$HOME/..." or an absolute
// path inside double quotes. Empty when there is no usable entry.
std::filesystem::path parsePicturesDir(std::string_view userDirsText, const std::filesystem::path& home);

// The image files (by `extensions`) directly inside each of `folders`: regular files only,
// no subfolders, folders that do not exist skipped. Sorted by path, duplicates removed, at
// most `limit` entries (the first ones in that order).
std::vector<std::string> listImageFiles(const std::vector<std::filesystem::path>& folders,
                                        const std::vector<std::string>& extensions, std::size_t limit);

// ---- browsing folders ----

// $HOME, or empty when it is not set.
std::filesystem::path homeFolder();

// `path` without "." and ".." steps or a trailing separator.
std::filesystem::path tidyPath(const std::filesystem::path& path);

// How far up an in-game picker lets the player go from the pictures folder: the home
// folder when the pictures folder lies inside it (the player may keep photos in Downloads
// or Desktop), else the pictures folder itself. Compared by name, links not followed.
std::filesystem::path browseTop(const std::filesystem::path& pictures, const std::filesystem::path& home);

// True when `path` exists and, links followed, is `top` or lies inside it.
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& top);

// The folders directly inside `folder` that, links followed, lie within one of `tops`:
// hidden ones (a name starting with '.') and unreadable entries left out, sorted by path,
// at most `limit`. A link that leads out of every top is not offered, so browsing never
// reaches past the folders it was given.
std::vector<std::filesystem::path> listSubfolders(const std::filesystem::path& folder,
                                                  const std::vector<std::filesystem::path>& tops,
                                                  std::size_t limit);

}  // namespace engine
