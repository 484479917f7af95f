#include "platform/device/audio_output.h"

namespace dev {

struct AudioOutput::Impl {};

void SetAudioTap(AudioTap) {}
AudioOutput::AudioOutput(const MediaInfo&) : impl_(std::make_unique<Impl>()) {}
AudioOutput::~AudioOutput() = default;
bool AudioOutput::Open(QString& error) { return error = "no sound yet", false; }
void AudioOutput::SetVolumes(int, int) {}
void AudioOutput::Play(double, int) {}
void AudioOutput::Stop() {}

}  // namespace dev
