// gl_thread.h — one thread of our own that does all of the element's GL work. An EGL context is current on
// one thread at a time, and GStreamer's streaming thread may be another one after each state change or seek;
// so the context is made on this thread at Init and stays current here until Quit, and the streaming thread
// hands each piece of work over and waits for it.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class GlThread {
  public:
    GlThread();
    ~GlThread(); // ends the thread after the work handed over so far
    GlThread(const GlThread &) = delete;
    GlThread &operator=(const GlThread &) = delete;

    // Runs `work` on the thread and returns when it is done. One caller at a time.
    void run(const std::function<void()> &work);

  private:
    void serve();

    std::mutex lock;
    std::condition_variable changed;
    const std::function<void()> *pending = nullptr;
    bool finished = false;
    bool stopping = false;
    std::thread thread;
};
