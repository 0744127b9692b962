// audio_source.cpp — the synthetic source: the shared host signal, played from the first frame, unheard.
#include "audio_source.h"

#include "stopwatch.h"

namespace {

class SyntheticSource final : public AudioSource {
  public:
    explicit SyntheticSource(SyntheticSignal signal) : signal(signal) {}
    void start() override { clock.restart(); }
    void fill(winampVisModule &vis) override { fillSyntheticSignal(vis, signal, clock.seconds()); }

  private:
    SyntheticSignal signal;
    Stopwatch clock;
};

} // namespace

std::unique_ptr<AudioSource> makeSyntheticSource(SyntheticSignal signal) {
    return std::make_unique<SyntheticSource>(signal);
}
