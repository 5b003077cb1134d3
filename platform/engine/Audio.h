#pragma once
// Audio sources. Nothing is heard: every play is written to the engine's audio
// record with the source, clip, volume and pitch at that moment.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

class Engine;

struct AudioClip {
    std::string name;
    float length = 1;  // seconds
};
using AudioClipPtr = std::shared_ptr<AudioClip>;
AudioClipPtr makeClip(const std::string& name, float length = 1);

struct AudioPlay {
    double time = 0;          // scaled engine time
    std::string source;       // the source's object name
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool oneShot = false;
    bool loop = false;
    bool muted = false;
};

class AudioSource : public Behaviour {
public:
    ENGINE_CLONEABLE(AudioSource)
    AudioClipPtr clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    float volume() const { return volume_; }
    void volume(float v);     // clamped 0..1
    float pitch = 1;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);
    // Playing: started, not stopped, and (unless looping) the clip's length at
    // this pitch has not run out.
    bool isPlaying() const;
    int playCount() const { return plays_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool wantsUpdate() const override { return false; }

private:
    float volume_ = 1;
    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0;
    int plays_ = 0;
};

// The record of what played in the current engine (the latest 4096 plays at most).
struct AudioLog {
    static const std::vector<AudioPlay>& entries();
    static void clear();
    static int count(const std::string& clip);
    static const AudioPlay* last();
};

}  // namespace engine
