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
    write(to, written);
#else
    {
        std::lock_guard<std::mutex> lock(mutex);
        place = to;
        text = written;
        waiting = true;
        if (!worker.joinable()) {
            worker = std::thread(&SettingsWriter::run, this);
        }
    }
    changed.notify_all();
#endif
}

void SettingsWriter::wait() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return !waiting && !writing; });
}

// Writes whatever waits, newest first and only, until the destructor asks it to stop with
// nothing left waiting.
void SettingsWriter::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return waiting || stopping; });
        if (!waiting) {
            return;
        }
        const std::string to = std::move(place);
        const std::string written = std::move(text);
        waiting = false;
        writing = true;
        lock.unlock();
        write(to, written);
        lock.lock();
        writing = false;
        changed.notify_all();
    }
}
