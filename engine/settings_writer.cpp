/*
 * Passes the newest text through a one-place slot, guarded by the mutex, to a worker thread that
 * writes it with the mutex released. save fills the slot, run empties it and records the outcome
 * through ended, and the failure queries read that. One condition variable serves both the worker
 * and wait, hence notify_all. In a browser save writes directly.
 */
#include "engine/settings_writer.h"

#include <utility>

#include "engine/settings.h"

SettingsWriter::SettingsWriter(Write write) : write(std::move(write)) {}

SettingsWriter::SettingsWriter() : SettingsWriter(Settings::save_text) {}

SettingsWriter::~SettingsWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
}

void SettingsWriter::save(const std::string& to, const std::string& written) {
#ifdef __EMSCRIPTEN__
    std::string reason;
    const bool kept = write(to, written, &reason);
    std::lock_guard<std::mutex> lock(mutex);
    ended(kept, reason);
#else
    {
        std::lock_guard<std::mutex> lock(mutex);
        place = to;
        text = written;
        waiting = true;
        // Checked under the mutex, so two saves at once cannot start two workers.
        if (!worker.joinable()) {
            worker = std::thread(&SettingsWriter::run, this);
        }
    }
    changed.notify_all();
#endif
}

bool SettingsWriter::wait() {
    std::unique_lock<std::mutex> lock(mutex);
    // Both flags count: between taking a text and finishing it, waiting is already false.
    changed.wait(lock, [this] { return !waiting && !writing; });
    return failure.empty();
}

std::string SettingsWriter::last_failure() const {
    std::lock_guard<std::mutex> lock(mutex);
    return failure;
}

std::string SettingsWriter::new_failure() {
    std::lock_guard<std::mutex> lock(mutex);
    if (failure_told) {
        return "";
    }
    failure_told = true;
    return failure;
}

// With the mutex held: what the write that ended says.
void SettingsWriter::ended(bool kept, const std::string& reason) {
    failure = kept ? "" : reason.empty() ? "the write failed" : reason;
    // A success also drops an earlier failure not yet told.
    failure_told = kept;
}

// Writes whatever waits, newest first and only, until the destructor asks it to stop with
// nothing left waiting.
void SettingsWriter::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return waiting || stopping; });
        // Tested instead of stopping, so a text still waiting at destruction is written first.
        if (!waiting) {
            return;
        }
        const std::string to = std::move(place);
        const std::string written = std::move(text);
        waiting = false;
        writing = true;
        lock.unlock();
        std::string reason;
        const bool kept = write(to, written, &reason);
        lock.lock();
        ended(kept, reason);
        writing = false;
        changed.notify_all();
    }
}
