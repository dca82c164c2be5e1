// Mixer: linear-interpolated resampling per voice into a float sum, the volume glide, then the limiter.
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Voices live in a table sized once, where ended marks a slot as free. Start fills a free slot,
// Render clears the output, lets MixVoice add the running voices to it, and passes the sum through
// the limiter in place. A voice ends through Stop or by running off its clip, but its slot holds
// on to the clip until ReleaseEnded or a later Start resets it. The 16-bit Render goes through the
// float one, so both share voice positions, gains and limiter state.
Mixer::Mixer(int sampleRate, int channels, std::size_t maxVoices)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      channels_(std::clamp(channels, 1, 2)),
      glide_(1.0f - std::exp(-1.0f / (0.004f * static_cast<float>(sampleRate_)))),
      voices_(std::max<std::size_t>(1, maxVoices)),
      limiter_(channels_, sampleRate_, Limiter::DefaultCeiling()),
      block_(kBlock * static_cast<std::size_t>(channels_)) {}

Mixer::Voice* Mixer::Find(VoiceId id) {
    // Unused slots carry id 0, so without this check a search for 0 would return one of them. An
    // ended voice is still found until its slot is reset, which is why callers test ended
    // themselves.
    if (id == 0) return nullptr;
    for (Voice& v : voices_) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const {
    return const_cast<Mixer*>(this)->Find(id);
}

bool Mixer::Start(VoiceId id, const AudioClipPtr& clip, std::size_t startFrame, float volume, bool loop) {
    if (id == 0 || !clip || startFrame >= clip->frames()) return false;
    // Made here, on the caller's thread: a lazily made clip never makes the render wait.
    const auto& samples = clip->samples();
    if (samples.empty()) return false;
    auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.ended; });
    if (free == voices_.end()) return false;  // every voice busy: the sound is dropped
    Voice& v = *free;
    v = Voice{};
    v.id = id;
    v.clip = clip;
    // The render reads through this bare pointer and never looks at clip, so clip has to stay in
    // the slot until the voice has ended.
    v.pcm = samples.data();
    v.clipChannels = clip->channels();
    v.frames = samples.size() / static_cast<std::size_t>(v.clipChannels);
    v.pos = static_cast<double>(startFrame);
    // A 22050 Hz clip in a 44100 Hz mix gets 0.5: every clip frame lasts two output frames.
    v.rate = static_cast<double>(clip->sampleRate()) / sampleRate_;
    // The gain starts at its target, so the first frame already plays at full volume instead of
    // gliding up to it.
    v.volume = v.gain = std::clamp(volume, 0.0f, 1.0f);
    v.loop = loop;
    v.ended = false;
    return true;
}

void Mixer::Stop(VoiceId id) {
    if (Voice* v = Find(id)) v->ended = true;
}

void Mixer::SetVolume(VoiceId id, float volume) {
    if (Voice* v = Find(id)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::SetPitch(VoiceId id, float pitch) {
    if (Voice* v = Find(id)) v->pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.125f, 8.0f) : 1.0f;
}

bool Mixer::Playing(VoiceId id) const {
    const Voice* v = Find(id);
    return v && !v->ended;
}

double Mixer::Position(VoiceId id) const {
    const Voice* v = Find(id);
    if (!v || v->ended || !v->clip) return -1;
    // pos counts clip frames, so the clip's own rate turns it into seconds, whatever the mixer's
    // rate or the pitch.
    return v->pos / v->clip->sampleRate();
}

void Mixer::ReleaseEnded() {
    for (Voice& v : voices_) {
        if (v.ended && v.clip) v = Voice{};
    }
}

int Mixer::playingCount() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.ended; }));
}

void Mixer::MixVoice(Voice& v, float* out, std::size_t frames) {
    constexpr float kScale = 1.0f / 32767.0f;
    const double step = v.rate * v.pitch;
    const auto last = static_cast<double>(v.frames);
    const std::size_t cc = static_cast<std::size_t>(v.clipChannels);
    for (std::size_t f = 0; f < frames; ++f) {
        // Checked before any read, because the step of the previous frame may have gone past the
        // end. A voice that runs out on the last frame of a block is therefore marked ended in the
        // next one.
        if (v.pos >= last) {
            if (!v.loop) {
                v.ended = true;
                return;
            }
            // One step can jump over a whole short loop, and fmod keeps the fraction: position
            // 10.5 in a clip of 4 frames becomes 2.5.
            v.pos = std::fmod(v.pos, last);
        }
        const auto i = static_cast<std::size_t>(v.pos);
        const float frac = static_cast<float>(v.pos - static_cast<double>(i));
        std::size_t j = i + 1;
        // The last frame has no right neighbour. With 4 frames and a position of 3.5, a loop
        // blends frame 3 with frame 0, while a one-shot holds frame 3.
        if (j >= v.frames) j = v.loop ? 0 : i;
        // Runs per output frame, so the glide takes equally long at any pitch. At 44100 Hz about
        // 63% of a volume change is done after 176 frames.
        v.gain += (v.volume - v.gain) * glide_;
        const float g = v.gain * kScale;
        float* o = out + f * static_cast<std::size_t>(channels_);
        if (cc == 1) {
            const float a = v.pcm[i];
            const float s = (a + (static_cast<float>(v.pcm[j]) - a) * frac) * g;
            o[0] += s;
            if (channels_ == 2) o[1] += s;
        } else {
            const float l0 = v.pcm[i * cc], r0 = v.pcm[i * cc + 1];
            const float l = (l0 + (static_cast<float>(v.pcm[j * cc]) - l0) * frac) * g;
            const float r = (r0 + (static_cast<float>(v.pcm[j * cc + 1]) - r0) * frac) * g;
            if (channels_ == 2) {
                o[0] += l;
                o[1] += r;
            } else {
                o[0] += 0.5f * (l + r);
            }
        }
        v.pos += step;
    }
}

void Mixer::Render(float* out, std::size_t frames) {
    std::fill(out, out + frames * static_cast<std::size_t>(channels_), 0.0f);
    // Voices and limiter both stand still while paused: positions do not move, and the frames held
    // in the limiter's delay come out after resuming.
    if (paused_) return;
    for (Voice& v : voices_) {
        if (!v.ended) MixVoice(v, out, frames);
    }
    // Runs even with no voice playing, so the tail still in the delay line gets out.
    limiter_.Process(out, frames);
}

void Mixer::Render(std::int16_t* out, std::size_t frames) {
    const auto ch = static_cast<std::size_t>(channels_);
    while (frames > 0) {
        // 600 frames are rendered as 256, 256 and 88. The limiter keeps its state between blocks,
        // so the cuts are not heard.
        const std::size_t n = std::min(frames, kBlock);
        Render(block_.data(), n);
        for (std::size_t i = 0; i < n * ch; ++i)
            out[i] = static_cast<std::int16_t>(std::lround(std::clamp(block_[i], -1.0f, 1.0f) * 32767.0f));
        out += n * ch;
        frames -= n;
    }
}

}  // namespace engine
