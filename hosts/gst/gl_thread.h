// gl_thread.h — one thread of our own that does all of the element's GL work. An EGL context is current on
// one thread at a time, and GStreamer's streaming thread may be another one after each state change or seek;
// so the context is made on this thread at Init and stays current here until Quit, and the streaming thread
// hands each piece of work over and waits for it.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>

class GlThread {
  public:
    GlThread();
    ~GlThread(); // ends the thread after the work handed over so far
    GlThread(const GlThread &) = delete;
    GlThread &operator=(const GlThread &) = delete;

    // Runs `work` on the thread and returns when it is done. One caller at a time. The caller waits, so the
    // work is handed over by reference: nothing is allocated per call (it comes once per frame).
    template <typename Work> void run(Work &&work) {
        handOver(&work, [](void *what) { (*static_cast<std::remove_reference_t<Work> *>(what))(); });
    }

  private:
    void handOver(void *work, void (*call)(void *));
    void serve();

    std::mutex lock;
    std::condition_variable changed;
    void *pending = nullptr; // the work handed over, called through pendingCall
    void (*pendingCall)(void *) = nullptr;
    bool finished = false;
    bool stopping = false;
    std::thread thread;
};
