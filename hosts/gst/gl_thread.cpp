// gl_thread.cpp — a hand-over of one piece of work at a time: the caller waits until it is done, so nothing
// of the caller's is touched by both threads at once.
#include "gl_thread.h"

#include <pthread.h>

GlThread::GlThread() : thread([this] { serve(); }) {
    // Named, so that a test (or a person with top) can tell it from GStreamer's own threads.
    pthread_setname_np(thread.native_handle(), "tannix-gl");
}

GlThread::~GlThread() {
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    changed.notify_all();
    thread.join();
}

void GlThread::handOver(void *work, void (*call)(void *)) {
    std::unique_lock<std::mutex> guard(lock);
    pending = work;
    pendingCall = call;
    finished = false;
    changed.notify_all();
    changed.wait(guard, [this] { return finished; });
}

void GlThread::serve() {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        changed.wait(guard, [this] { return pending != nullptr || stopping; });
        if (pending) {
            void *work = pending;
            void (*call)(void *) = pendingCall;
            guard.unlock();
            call(work);
            guard.lock();
            pending = nullptr;
            finished = true;
            changed.notify_all();
        } else if (stopping) {
            return;
        }
    }
}
