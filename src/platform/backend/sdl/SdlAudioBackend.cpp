#include "platform/backend/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/media/Synth.h"
#include "platform/store/Resources.h"

namespace engine {
namespace {

constexpr std::string_view kSuffix = ".sound";
constexpr int kFirstChannels = 32;  // every source of the main scene at once, with room for voices
constexpr int kMoreChannels = 16;
constexpr int kChunkFrames = 1024;  // about 23 ms: short enough for a strike to feel immediate

enum JobState { kPending, kClaimed, kDone };

// One packed description on its way to being a clip.
struct Job {
  std::shared_ptr<const SoundDescription> sound;
  float seconds = 0;
  std::atomic<int> state{kPending};
  PcmClip pcm;  // valid once done, until it becomes a chunk
};

}  // namespace

struct SdlAudioBackend::Impl {
  struct Clip {
    Mix_Chunk* chunk = nullptr;  // null plays silent
    float seconds = 0;
    std::vector<int16_t> samples;  // what the chunk plays when it plays them in place
  };

  bool open = false;
  bool nativeFormat = false;  // the device plays PcmClip's format as it is
  std::vector<std::unique_ptr<Job>> jobs;  // longest first
  std::map<std::string, Job*, std::less<>> jobOf;
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<bool> stopping{false};
  std::vector<std::thread> workers;

  std::map<std::string, Clip, std::less<>> clips;  // loaded, or known to be silent
  std::vector<const AudioSource*> owners;           // by channel; the source that played there last
  std::vector<bool> looping;                        // by channel
  std::unordered_map<const AudioSource*, int> channelOf;

  void Prepare() {
    for (const std::string& name : Resources::Names(Resources::kJson)) {
      if (!name.ends_with(kSuffix)) continue;
      const std::string clip = name.substr(0, name.size() - kSuffix.size());
      auto parsed = Synth::Parse(Resources::LoadText(name).value_or(""), name);
      if (!parsed) {
        Debug::LogError(parsed.error);
        clips[clip] = {};
        continue;
      }
      auto job = std::make_unique<Job>();
      job->seconds = static_cast<float>(Synth::Length(*parsed.sound));
      job->sound = std::move(parsed.sound);
      jobOf[clip] = job.get();
      jobs.push_back(std::move(job));
    }
    std::stable_sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a->seconds > b->seconds; });
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 2u);
    for (unsigned i = 0; i < count && !jobs.empty(); ++i) workers.emplace_back([this] { Work(); });
  }

  void Work() {
    for (const auto& job : jobs) {
      if (stopping) return;
      int expected = kPending;
      if (!job->state.compare_exchange_strong(expected, kClaimed)) continue;
      job->pcm = Synth::Render(*job->sound);
      {
        std::lock_guard lock(mutex);
        job->state = kDone;
      }
      finished.notify_all();
    }
  }

  // The rendered samples of a job: renders them here when no worker has started, else waits.
  PcmClip Take(Job& job) {
    int expected = kPending;
    if (job.state.compare_exchange_strong(expected, kClaimed)) {
      job.pcm = Synth::Render(*job.sound);
      job.state = kDone;
    } else {
      std::unique_lock lock(mutex);
      finished.wait(lock, [&] { return job.state == kDone; });
    }
    return std::move(job.pcm);
  }

  void MakeChunk(Clip& clip, PcmClip pcm, std::string_view name) const {
    if (nativeFormat) {
      // Played from the rendered samples themselves: no copy, nothing to convert.
      clip.samples = std::move(pcm.samples);
      clip.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.samples.data()),
                                     static_cast<Uint32>(clip.samples.size() * sizeof(int16_t)));
    } else {
      // Through WAV, so that SDL_mixer converts it to the device's format.
      const std::string wav = EncodeWav(pcm);
      SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
      clip.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    }
    if (!clip.chunk) Debug::LogError("sound '" + std::string(name) + "' could not be loaded: " + Mix_GetError());
  }

  const Clip& Load(std::string_view name) {
    if (const auto it = clips.find(name); it != clips.end()) return it->second;
    Clip clip;
    if (const auto job = jobOf.find(name); job != jobOf.end()) {
      MakeChunk(clip, Take(*job->second), name);
      clip.seconds = job->second->seconds;
    } else if (!name.empty()) {
      // Not among the descriptions Open found: looked up now, so a pack that changed still plays.
      const std::string asset = std::string(name) + std::string(kSuffix);
      const auto text = Resources::LoadText(asset);
      if (!text) {
        Debug::LogWarning("no sound description '" + asset + "'; the clip plays silent");
      } else if (const auto parsed = Synth::Parse(*text, asset); !parsed) {
        Debug::LogError(parsed.error);
      } else {
        MakeChunk(clip, Synth::Render(*parsed.sound), name);
        clip.seconds = static_cast<float>(Synth::Length(*parsed.sound));
      }
    }
    return clips.emplace(std::string(name), std::move(clip)).first->second;
  }

  // The channel the source sounds on, or -1 when another source has taken it over since.
  int ChannelOf(const AudioSource& source) const {
    const auto it = channelOf.find(&source);
    if (it == channelOf.end() || owners[it->second] != &source) return -1;
    return it->second;
  }

  int FreeChannel() {
    for (size_t c = 0; c < owners.size(); ++c) {
      const int ch = static_cast<int>(c);
      if (owners[c] && Mix_Playing(ch)) continue;  // paused channels count as playing
      if (owners[c]) channelOf.erase(owners[c]);
      owners[c] = nullptr;
      return ch;
    }
    const int first = static_cast<int>(owners.size());
    owners.resize(static_cast<size_t>(Mix_AllocateChannels(first + kMoreChannels)), nullptr);
    looping.resize(owners.size(), false);
    return static_cast<int>(owners.size()) > first ? first : -1;
  }

  void Release(const AudioSource& source) {
    const int ch = ChannelOf(source);
    if (ch >= 0) {
      Mix_HaltChannel(ch);
      owners[static_cast<size_t>(ch)] = nullptr;
    }
    channelOf.erase(&source);
  }

  static int Volume(const AudioSource& source) {
    if (source.mute()) return 0;
    return static_cast<int>(std::lround(std::clamp(source.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }

  void Play(AudioSource& source) {
    const Clip& clip = Load(source.clip);
    if (!clip.chunk) {
      Release(source);
      return;
    }
    int ch = ChannelOf(source);
    if (ch >= 0) Mix_HaltChannel(ch);
    else ch = FreeChannel();
    if (ch < 0) {
      Debug::LogWarning("no free mixer channel for '" + source.clip + "'");
      return;
    }
    Mix_Volume(ch, Volume(source));
    if (Mix_PlayChannel(ch, clip.chunk, source.loop ? -1 : 0) < 0) {
      Debug::LogWarning("sound '" + source.clip + "' could not play: " + Mix_GetError());
      return;
    }
    if (Mix_Paused(ch)) Mix_Resume(ch);
    owners[static_cast<size_t>(ch)] = &source;
    looping[static_cast<size_t>(ch)] = source.loop;
    channelOf[&source] = ch;
  }

  void Close() {
    if (!open) return;
    stopping = true;
    for (std::thread& w : workers) w.join();
    workers.clear();
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips)
      if (clip.chunk) Mix_FreeChunk(clip.chunk);
    clips.clear();
    jobOf.clear();
    jobs.clear();
    owners.clear();
    looping.clear();
    channelOf.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    stopping = false;
    open = false;
  }
};

SdlAudioBackend::SdlAudioBackend() : impl_(std::make_unique<Impl>()) {}

SdlAudioBackend::~SdlAudioBackend() { Close(); }

bool SdlAudioBackend::Open() {
  Impl& s = *impl_;
  if (s.open) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "zorblast: no audio (%s); the game plays silent\n", SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(PcmClip::kSampleRate, AUDIO_S16SYS, PcmClip::kChannels, kChunkFrames) != 0) {
    std::fprintf(stderr, "zorblast: no audio device (%s); the game plays silent\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  s.nativeFormat = frequency == PcmClip::kSampleRate && format == AUDIO_S16SYS && channels == PcmClip::kChannels;
  s.owners.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), nullptr);
  s.looping.assign(s.owners.size(), false);
  s.open = true;
  s.Prepare();
  return true;
}

void SdlAudioBackend::Close() { impl_->Close(); }

void SdlAudioBackend::OnAction(AudioSource& source, Action action) {
  Impl& s = *impl_;
  if (!s.open) return;
  if (action == Action::Play) {
    s.Play(source);
    return;
  }
  const int ch = s.ChannelOf(source);
  if (ch < 0) return;
  switch (action) {
    case Action::Play: break;
    case Action::Stop: s.Release(source); break;
    case Action::Pause: Mix_Pause(ch); break;
    case Action::UnPause:
      Mix_Volume(ch, Impl::Volume(source));
      Mix_Resume(ch);
      break;
    case Action::Mute:
    case Action::UnMute: Mix_Volume(ch, Impl::Volume(source)); break;
  }
}

float SdlAudioBackend::ClipLength(std::string_view clip) {
  Impl& s = *impl_;
  if (!s.open || clip.empty()) return 0.0f;
  if (const auto it = s.clips.find(clip); it != s.clips.end()) return it->second.seconds;
  if (const auto job = s.jobOf.find(clip); job != s.jobOf.end()) return job->second->seconds;
  return s.Load(clip).seconds;
}

void SdlAudioBackend::OnSourceDestroyed(AudioSource& source) {
  if (impl_->open) impl_->Release(source);
}

int SdlAudioBackend::channelCount() const { return static_cast<int>(impl_->owners.size()); }

SdlAudioBackend::SourceState SdlAudioBackend::StateOf(const AudioSource& source) const {
  SourceState state;
  const int ch = impl_->open ? impl_->ChannelOf(source) : -1;
  if (ch < 0 || !Mix_Playing(ch)) return state;
  state.channel = ch;
  state.volume = Mix_Volume(ch, -1);
  state.paused = Mix_Paused(ch) != 0;
  state.looping = impl_->looping[static_cast<size_t>(ch)];
  const Mix_Chunk* chunk = Mix_GetChunk(ch);
  state.seconds = chunk ? chunk->alen / (static_cast<double>(PcmClip::kSampleRate) * PcmClip::kChannels * 2) : 0;
  return state;
}

}  // namespace engine
