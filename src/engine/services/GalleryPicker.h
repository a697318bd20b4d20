#pragma once
// Asks the player for one picture file. The call returns at once; the callback runs exactly
// once, later, on the main thread (posted through engine::mainthread), with the path of
// the chosen file or with none when nothing was chosen.
//
// Who answers, in this order:
// 1. a scripted answer (the automation script's `pick PATH` / `pick none`), which answers
//    the next request as it stands (the path is not checked: the caller reports a bad one);
// 2. on a desktop with a display, the system's file chooser (zenity, else kdialog, found on
//    $PATH), run as a child process in the pictures folder and opened there; a cancelled
//    chooser answers none, and a chosen file that is not an image of the filter answers
//    none;
// 3. otherwise (headless, no display, no chooser, it could not start, or it exited with an
//    error other than a cancel) the request waits for the in-game picker: a UI lists
//    listPictureCandidates() and calls answerPending().
// A file dropped on the window answers a waiting request in any of the cases 2 and 3;
// with no request waiting it goes to the drop receiver, when one is set.
//
// One request at a time: a new pickImage while one is waiting first answers the waiting
// one with none (its callback still runs exactly once, before the new one's) and ends its
// chooser, so no callback is ever lost and an old chooser can never answer the new request.
//
// All members are for the main thread; the chooser's worker thread only hands its answer
// over under the picker's lock.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/ChooserProcess.h"

namespace engine {

class GalleryPicker {
public:
    using Callback = std::function<void(std::optional<std::string> path)>;

    struct Settings {
        // False: never start the system's chooser (headless runs set this).
        bool useSystemChooser = true;
        // Also offered by the in-game picker, beside the user's pictures folder.
        std::filesystem::path extraFolder;
        // Most files the in-game picker lists.
        std::size_t candidateLimit = 300;
        // True: the in-game picker waits at each frame for the previews being decoded. For
        // headless runs, whose frames outrun real time: a script then sees the previews at
        // the same frame every run.
        bool waitForThumbnails = false;
    };

    struct PendingRequest {
        std::string title;
        std::string mimeFilter;
        // True while the system's chooser is open; false when the in-game picker is wanted.
        bool chooserOpen = false;
    };

    GalleryPicker();
    // Ends a running chooser. A waiting request is answered with none (posted).
    ~GalleryPicker();
    GalleryPicker(const GalleryPicker&) = delete;
    GalleryPicker& operator=(const GalleryPicker&) = delete;

    void pickImage(const std::string& title, const std::string& mimeFilter, Callback callback);

    // Answers the next request with `answer` (a path, or none). When a request is already
    // waiting for the in-game picker or a chooser, it answers that one instead.
    void setScriptedAnswer(std::optional<std::string> answer);
    void clearScriptedAnswer();
    bool hasScriptedAnswer() const;

    bool hasPendingRequest() const;
    std::optional<PendingRequest> pendingRequest() const;
    // The in-game picker's answer. False (and nothing happens) without a waiting request.
    bool answerPending(std::optional<std::string> path);
    // A file dropped on the window. It answers a waiting request when it is an image file
    // of the request's filter; anything else is ignored (logged) and the request keeps
    // waiting. With no request waiting, an image file of the drop receiver's filter goes
    // to the receiver (posted, like an answer). False when the drop reached nobody.
    bool fileDropped(const std::string& path);
    // Where a drop goes while no request waits: the screen that can take a picture now
    // says so (the receiver may still turn it down). An empty receiver takes none.
    void setDropReceiver(std::string mimeFilter, Callback receiver);

    // Image files of the user's pictures folder and of Settings::extraFolder (not their
    // subfolders) of the types `mimeFilter` asks for, sorted, at most
    // Settings::candidateLimit.
    std::vector<std::string> listPictureCandidates(const std::string& mimeFilter = "image/*") const;

    Settings settings() const;
    void setSettings(Settings settings);

    // Back to a new picker's state (a new session): a running chooser is ended, a waiting
    // request is answered with none (posted), no scripted answer, default settings.
    void reset();

private:
    struct Pending {
        std::uint64_t id = 0;
        PendingRequest request;
        Callback callback;
    };
    // Takes the waiting request if it is `id` (0: whichever) and posts its answer.
    bool answer(std::uint64_t id, std::optional<std::string> path);
    void onChooserDone(std::uint64_t id, const ChooserProcess::Result& result);
    std::unique_ptr<ChooserProcess> startChooser(std::uint64_t id, const PendingRequest& request);

    mutable std::mutex mutex_;
    Settings settings_;
    std::optional<std::optional<std::string>> scripted_;
    std::optional<Pending> pending_;
    std::string dropFilter_;
    Callback dropReceiver_;
    std::uint64_t nextId_ = 1;
    std::unique_ptr<ChooserProcess> chooser_;  // touched by the main thread only
};

// The process-wide picker.
GalleryPicker& galleryPicker();

}  // namespace engine
