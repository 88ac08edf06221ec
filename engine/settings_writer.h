#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Keeps settings on a thread of its own, so that a frame that changes them never waits for
// the disk. Only the newest text matters: one handed over while another is being written
// replaces any that still waits. The destructor waits until the last text handed over is
// written, so that nothing is lost at exit.
class SettingsWriter final {
public:
    // What writes a text to a place: true when it was kept; on a failure false, with the reason
    // in its third argument (Settings::save_text, or a test's stand-in for a slow disk).
    using Write =
        std::function<bool(const std::string& place, const std::string& text, std::string* reason)>;

    explicit SettingsWriter(Write write);
    SettingsWriter();
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    // Returns at once; text is written to place soon after. In a browser, which gives the
    // program no threads, it is written before this returns (local storage does not wait for a
    // disk).
    void save(const std::string& place, const std::string& text);
    // Returns once every text handed over so far is written: true when the last one written was
    // kept (or nothing was handed over), false when its write failed.
    bool wait();
    // Why the last text written was not kept, as the write put it; empty when it was kept, or
    // before any write has ended.
    std::string last_failure() const;
    // The reason of a write that failed since the last call, given once: empty when none has,
    // or when a later write succeeded. What the player is told: a frame asks it without waiting
    // for the disk.
    std::string new_failure();

private:
    void run();
    void ended(bool kept, const std::string& reason);

    const Write write;
    mutable std::mutex mutex;
    std::condition_variable changed;
    // The text waiting to be written, if any, and where.
    bool waiting = false;
    std::string place;
    std::string text;
    // A text is being written now.
    bool writing = false;
    bool stopping = false;
    // The last write's failure, and whether new_failure has given it yet.
    std::string failure;
    bool failure_told = true;
    // Started by the first save.
    std::thread worker;
};
