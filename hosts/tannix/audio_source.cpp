// audio_source.cpp — the synthetic source: the shared host signal, played from the start of rendering.
#include "audio_source.h"

namespace {

class SyntheticSource final : public AudioSource {
  public:
    explicit SyntheticSource(SyntheticSignal signal) : signal(signal) {}
    void fill(winampVisModule &vis, double seconds) override { fillSyntheticSignal(vis, signal, seconds); }

  private:
    SyntheticSignal signal;
};

} // namespace

std::unique_ptr<AudioSource> makeSyntheticSource(SyntheticSignal signal) {
    return std::make_unique<SyntheticSource>(signal);
}
