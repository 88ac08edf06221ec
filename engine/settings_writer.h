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
    // What writes a text to a place and reports a failure itself (Settings::save_text, or a
    // test's stand-in for a slow disk).
    using Write = std::function<bool(const std::string& place, const std::string& text)>;

    explicit SettingsWriter(Write write);
    SettingsWriter();
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    // Returns at once; text is written to place soon after. In a browser, which gives the
    // program no threads, it is written before this returns (local storage does not wait for a
    // disk).
    void save(const std::string& place, const std::string& text);
    // Returns once every text handed over so far is written.
    void wait();

private:
    void run();

    const Write write;
    std::mutex mutex;
    std::condition_variable changed;
    // The text waiting to be written, if any, and where.
    bool waiting = false;
    std::string place;
    std::string text;
    // A text is being written now.
    bool writing = false;
    bool stopping = false;
    // Started by the first save.
    std::thread worker;
};
