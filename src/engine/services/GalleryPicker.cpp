#include "engine/services/GalleryPicker.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/services/ChooserProcess.h"
#include "engine/services/PictureFiles.h"

namespace engine {
namespace {

// The exit status with which zenity and kdialog report that the player cancelled.
constexpr int kChooserCancelled = 1;

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

bool isImageFileFor(const std::string& path, const std::string& mimeFilter) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && hasExtension(path, extensionsForMime(mimeFilter));
}

// The chooser prints the chosen path on one line.
std::string firstLine(const std::string& output) {
    std::string line = output.substr(0, output.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void deliver(GalleryPicker::Callback callback, std::optional<std::string> path) {
    mainthread::post([callback = std::move(callback), path = std::move(path)] { callback(path); });
}

}  // namespace

GalleryPicker::GalleryPicker() = default;

GalleryPicker::~GalleryPicker() {
    std::unique_ptr<ChooserProcess> chooser;
    {
        std::lock_guard lock(mutex_);
        chooser = std::move(chooser_);
    }
    // Joined before the members go: the chooser's worker reaches into this picker.
    chooser.reset();
    answer(0, std::nullopt);
}

void GalleryPicker::reset() {
    std::unique_ptr<ChooserProcess> chooser;
    {
        std::lock_guard lock(mutex_);
        chooser = std::move(chooser_);
    }
    chooser.reset();
    answer(0, std::nullopt);
    std::lock_guard lock(mutex_);
    scripted_.reset();
    settings_ = Settings{};
    dropFilter_.clear();
    dropReceiver_ = nullptr;
}

void GalleryPicker::pickImage(const std::string& title, const std::string& mimeFilter, Callback callback) {
    std::unique_ptr<ChooserProcess> oldChooser;
    std::optional<Pending> superseded;
    {
        std::lock_guard lock(mutex_);
        superseded.swap(pending_);
        oldChooser = std::move(chooser_);
    }
    // Outside the lock: the old chooser's worker may be waiting for it to hand in an answer,
    // which the id check then discards.
    oldChooser.reset();
    if (superseded) {
        log::info("A new picture request replaces the waiting one, which gets no picture.");
        deliver(std::move(superseded->callback), std::nullopt);
    }

    PendingRequest request{title, mimeFilter, false};
    std::uint64_t id;
    bool wantChooser;
    {
        std::lock_guard lock(mutex_);
        if (scripted_) {
            std::optional<std::string> answer = std::move(*scripted_);
            scripted_.reset();
            deliver(std::move(callback), std::move(answer));
            return;
        }
        id = nextId_++;
        wantChooser = settings_.useSystemChooser && hasDisplay();
        // Marked open before the chooser starts: one that ends at once marks it closed from
        // its worker, and that must not be undone here afterwards.
        request.chooserOpen = wantChooser;
        pending_ = Pending{id, request, std::move(callback)};
    }
    if (!wantChooser) return;
    // Started outside the lock: a chooser that ends at once answers through it.
    std::unique_ptr<ChooserProcess> chooser = startChooser(id, request);
    std::lock_guard lock(mutex_);
    if (!chooser) {
        if (pending_ && pending_->id == id) pending_->request.chooserOpen = false;
        return;
    }
    chooser_ = std::move(chooser);
}

std::unique_ptr<ChooserProcess> GalleryPicker::startChooser(std::uint64_t id, const PendingRequest& request) {
    std::optional<ChooserKind> kind = findChooser();
    if (!kind) return nullptr;
    // The player's photos are in the pictures folder: the chooser opens there.
    const std::filesystem::path folder = picturesFolder();
    std::vector<std::string> argv =
        chooserArguments(*kind, request.title, extensionsForMime(request.mimeFilter), folder);
    return ChooserProcess::start(
        argv, [this, id](ChooserProcess::Result result) { onChooserDone(id, result); }, folder);
}

void GalleryPicker::onChooserDone(std::uint64_t id, const ChooserProcess::Result& result) {
    std::string mimeFilter;
    {
        std::lock_guard lock(mutex_);
        if (!pending_ || pending_->id != id) return;
        mimeFilter = pending_->request.mimeFilter;
        if (result.exitStatus != 0 && result.exitStatus != kChooserCancelled) {
            // Not the player's cancel but a chooser that broke (no usable display, a bad
            // option, a crash): the request stays and the in-game picker takes it.
            log::error("The file chooser failed (exit status " + std::to_string(result.exitStatus) +
                       "); the in-game picker takes over.");
            pending_->request.chooserOpen = false;
            return;
        }
    }
    std::string path = firstLine(result.output);
    if (!result.exitedZero || path.empty()) {
        answer(id, std::nullopt);
        return;
    }
    if (!isImageFileFor(path, mimeFilter)) {
        log::error("The chosen file is not a picture: " + path);
        answer(id, std::nullopt);
        return;
    }
    answer(id, path);
}

bool GalleryPicker::answer(std::uint64_t id, std::optional<std::string> path) {
    Callback callback;
    {
        std::lock_guard lock(mutex_);
        if (!pending_ || (id != 0 && pending_->id != id)) return false;
        callback = std::move(pending_->callback);
        pending_.reset();
    }
    deliver(std::move(callback), std::move(path));
    return true;
}

void GalleryPicker::setScriptedAnswer(std::optional<std::string> answerPath) {
    {
        std::lock_guard lock(mutex_);
        if (!pending_) {
            scripted_ = std::move(answerPath);
            return;
        }
    }
    answerPending(std::move(answerPath));
}

void GalleryPicker::clearScriptedAnswer() {
    std::lock_guard lock(mutex_);
    scripted_.reset();
}

bool GalleryPicker::hasScriptedAnswer() const {
    std::lock_guard lock(mutex_);
    return scripted_.has_value();
}

bool GalleryPicker::hasPendingRequest() const {
    std::lock_guard lock(mutex_);
    return pending_.has_value();
}

std::optional<GalleryPicker::PendingRequest> GalleryPicker::pendingRequest() const {
    std::lock_guard lock(mutex_);
    if (!pending_) return std::nullopt;
    return pending_->request;
}

bool GalleryPicker::answerPending(std::optional<std::string> path) {
    std::unique_ptr<ChooserProcess> chooser;
    {
        std::lock_guard lock(mutex_);
        if (!pending_) return false;
        chooser = std::move(chooser_);
    }
    // The request is answered here, so the chooser's own answer would come too late.
    chooser.reset();
    return answer(0, std::move(path));
}

bool GalleryPicker::fileDropped(const std::string& path) {
    std::string mimeFilter;
    Callback receiver;
    {
        std::lock_guard lock(mutex_);
        if (pending_) {
            mimeFilter = pending_->request.mimeFilter;
        } else if (dropReceiver_) {
            mimeFilter = dropFilter_;
            receiver = dropReceiver_;
        } else {
            return false;
        }
    }
    if (!isImageFileFor(path, mimeFilter)) {
        log::error("The dropped file is not a picture: " + path);
        return false;
    }
    if (!receiver) return answerPending(path);
    deliver(std::move(receiver), path);
    return true;
}

void GalleryPicker::setDropReceiver(std::string mimeFilter, Callback receiver) {
    std::lock_guard lock(mutex_);
    dropFilter_ = std::move(mimeFilter);
    dropReceiver_ = std::move(receiver);
}

std::vector<std::string> GalleryPicker::listPictureCandidates(const std::string& mimeFilter) const {
    Settings s = settings();
    return listImageFiles({picturesFolder(), s.extraFolder}, extensionsForMime(mimeFilter), s.candidateLimit);
}

GalleryPicker::Settings GalleryPicker::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void GalleryPicker::setSettings(Settings settings) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
}

GalleryPicker& galleryPicker() {
    static GalleryPicker picker;
    return picker;
}

}  // namespace engine
