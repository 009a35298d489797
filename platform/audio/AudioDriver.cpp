// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioDriver.h"

#include <chrono>
#include <future>
#include <thread>

// Disconnects the stream first, so its callback stops at once, then destroys it on a separate
// thread that fulfils a promise when done. If that takes longer than waitMs, the thread is
// detached and keeps the stream.
void closeAudioStream(std::unique_ptr<AudioStream> stream, int waitMs)
{
    if (!stream)
        return;
    stream->disconnect();
    std::promise<void> closed;
    std::future<void> done = closed.get_future();
    std::thread closer([s = std::move(stream), c = std::move(closed)]() mutable {
        s.reset();
        c.set_value();
    });
    if (done.wait_for(std::chrono::milliseconds(waitMs)) == std::future_status::ready)
        closer.join();
    else
        closer.detach();  // left parked in the device's driver; the stream stays disconnected
}
