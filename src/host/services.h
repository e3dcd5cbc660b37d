// Everything the game may ask of its host, gathered. Reached from any behaviour through
// host(); the engine and the backend own the services, the game borrows them.
#pragma once

namespace mirabu::host {

class Activity;
class AdNetwork;
class Analytics;
class Audio;
class Clipboard;
class Device;
class HostAds;
class Http;
class Input;
class Log;
class Prefs;
class Resources;
class Time;
class Tweens;
class Scene;
class Share;

struct Services {
    Prefs& prefs;
    Http& http;
    Audio& audio;
    Input& input;
    Device& device;
    Activity& activity;
    Analytics& analytics;
    HostAds& hostAds;
    AdNetwork& adNetwork;
    Log& log;
    Resources& resources;
    Time& time;
    Tweens& tweens;
    Share& share;  // pictures to send to friends
    Clipboard& clipboard;
};

}  // namespace mirabu::host
