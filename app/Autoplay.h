#pragma once
// A player bot: from wherever the player stands it presses the buttons that
// lead on and, during a round, taps each unfound hit area at a human pace; out
// of lives it refills or waits as the no-lives panel offers. It prints one
// line per level played and gives up when nothing has moved for 120 s of game
// time; giving up in a round costs the player no life at the next start.
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class Engine;
}
namespace autoplay {
class Named;
}

class Autoplay {
public:
    Autoplay(engine::Engine& engine, int levels, std::ostream& out);

    // Called once per frame.
    void tick();
    bool finished() const { return finished_; }
    int exitCode() const { return exitCode_; }
    const std::string& reason() const { return reason_; }
    int levelsPlayed() const { return played_; }

    // Buttons that lead on, in the order the bot prefers them.
    std::vector<std::string> leadingButtons;
    double tapInterval = 0.9;     // seconds between two taps in a round
    double pressInterval = 0.5;   // seconds between two button presses
    double lookInterval = 0.1;    // seconds before looking again when nothing was to do
    double stallLimit = 120;      // seconds of game time without progress
    std::string playerName = "Autoplayer";  // typed where the game asks for a name

private:
    bool followTutorial(const autoplay::Named& named);
    bool tapNextHitArea();
    std::vector<std::string> lookedForNames() const;
    bool pressLeadingButton(autoplay::Named& named, const std::vector<std::string>& names);
    bool answerNoLives(const autoplay::Named& named, bool& waiting);
    void noteProgress();
    void checkStall(double now);
    void report(const std::string& result);

    engine::Engine& engine_;
    std::ostream& out_;
    int target_;
    int played_ = 0;
    int startLevel_ = -1;
    int lastLevel_ = -1;
    int lastFinds_ = 0;
    bool lossReported_ = false;
    double nextTap_ = 0, nextPress_ = 0, lastProgress_ = 0;
    bool zoomPointerOut_ = false;
    std::string lifeCountdown_;  // the no-lives panel's countdown as last seen
    std::string lastMessage_;    // the toast banner's last text, and when it showed
    double lastMessageAt_ = 0;
    bool finished_ = false;
    int exitCode_ = 0;
    std::string reason_;
};
