/*
 * Keeps each source's state as a few flags and a start time, and writes every accepted play to a
 * list held by the current engine. Play and PlayOneShot both end in add(), and the AudioLog
 * functions read that list back. Whether a source is playing is worked out from engine time when
 * asked, so no per-frame update is needed.
 */
#include "platform/engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

namespace engine {

namespace {
struct AudioRecord {
    explicit AudioRecord(Engine&) {}
    std::vector<AudioPlay> plays;
};
AudioRecord& record() { return Engine::current().system<AudioRecord>(); }
// The record keeps the latest plays only, so a long session cannot grow it for ever.
void add(AudioPlay p) {
    auto& plays = record().plays;
    constexpr std::size_t kKeep = 4096;
    // At 4096 entries the oldest 1024 go in one erase, so the vector is not shifted on each play.
    if (plays.size() >= kKeep) plays.erase(plays.begin(), plays.begin() + kKeep / 4);
    plays.push_back(std::move(p));
}
double now() {
    Engine* e = Engine::currentOrNull();
    return e ? e->time() : 0.0;
}
}  // namespace

AudioClipPtr makeClip(const std::string& name, float length) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->length = std::max(0.0f, length);
    return c;
}

void AudioSource::volume(float v) { volume_ = Clamp01(std::isnan(v) ? 0.0f : v); }

void AudioSource::Play() {
    if (!clip) return;
    playing_ = true;
    paused_ = false;
    startedAt_ = now();
    ++plays_;
    add({now(), gameObject()->name, clip->name, volume_, pitch, false, loop, mute});
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
    if (!c) return;
    ++plays_;
    add({now(), gameObject()->name, c->name, volume_ * Clamp01(volumeScale), pitch, true, false, mute});
}

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_ || !clip) return false;
    if (loop) return true;
    // A 3 second clip at pitch -1.5 lasts 2 seconds. The 0.01 floor keeps pitch 0 from dividing by
    // zero.
    float p = std::max(0.01f, std::fabs(pitch));
    return now() - startedAt_ < double(clip->length / p);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

const std::vector<AudioPlay>& AudioLog::entries() { return record().plays; }
void AudioLog::clear() { record().plays.clear(); }
int AudioLog::count(const std::string& clip) {
    auto& p = record().plays;
    return static_cast<int>(std::count_if(p.begin(), p.end(), [&](const AudioPlay& a) { return a.clip == clip; }));
}
// The pointer goes into the record's vector, so a later play or clear can leave it dangling.
const AudioPlay* AudioLog::last() {
    auto& p = record().plays;
    return p.empty() ? nullptr : &p.back();
}

}  // namespace engine
