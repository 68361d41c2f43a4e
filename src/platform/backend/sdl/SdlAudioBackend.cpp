/*
 * Renders packed sound descriptions to samples on worker threads and plays them on SDL_mixer
 * channels, reaching SDL_mixer through a table of function pointers. Open loads that table, opens
 * the device and calls Prepare, which queues jobs for the workers; Play goes through Load, which
 * takes a finished job or renders the clip itself, and then picks a channel. Clips and channel
 * owners belong to the main thread; the workers read the job list and claim each job through its
 * atomic state. Close joins the workers and halts the channels before it frees what they use.
 */
#include "platform/backend/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/media/Synth.h"
#include "platform/store/Resources.h"

namespace engine {
namespace {

constexpr std::string_view kSuffix = ".sound";
constexpr int kFirstChannels = 32;  // every source of the main scene at once, with room for voices
// Step by which FreeChannel grows the mixer when every channel is busy: 32, then 48, then 64.
constexpr int kMoreChannels = 16;
constexpr int kChunkFrames = 1024;  // about 23 ms: short enough for a strike to feel immediate

// SDL_mixer and the score of codec libraries it needs are loaded on a worker while the window opens
// (PrefetchLibrary), not with the game: mapped before main, they would hold up the first frame.
struct Mixer {
  // Each pointer takes its type from SDL_mixer's own declaration, so a call through the table is
  // type-checked like a direct one.
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&Mix_Paused) Paused = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_GetChunk) GetChunk = nullptr;
};

// The library, loaded on first use by whichever thread asks first; null (why in *error) when it is
// missing.
const Mixer* LoadMixer(std::string* error = nullptr) {
#ifdef __EMSCRIPTEN__
  // The browser build links SDL_mixer into the module: nothing to load.
  (void)error;
  static const Mixer linked{&Mix_QuickLoad_RAW, &Mix_LoadWAV_RW, &Mix_Playing, &Mix_AllocateChannels,
                            &Mix_HaltChannel,   &Mix_Volume,     &Mix_PlayChannel, &Mix_Paused,
                            &Mix_Resume,        &Mix_FreeChunk,  &Mix_CloseAudio, &Mix_OpenAudio,
                            &Mix_QuerySpec,     &Mix_Pause,      &Mix_GetChunk};
  return &linked;
#else
  static constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";
  static std::string failure;
  // A local static is initialised once even when the prefetch thread and Open arrive together: the
  // second blocks until the first is done, then reads the same result. A failed load is remembered
  // too and not tried again.
  static const Mixer* loaded = []() -> const Mixer* {
    void* lib = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      failure = dlerror();
      return nullptr;
    }
    auto* m = new Mixer();  // never freed: the library stays loaded for the process
    bool bound = true;
    // Casts each symbol to its field's own pointer type. Only the first missing name goes into
    // failure, because bound is false from then on; a single missing one makes the whole load
    // fail.
    const auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      if (!fn && bound) failure = std::string(kMixerLibrary) + " lacks " + name;
      bound = bound && fn;
    };
    bind(m->QuickLoad_RAW, "Mix_QuickLoad_RAW");
    bind(m->LoadWAV_RW, "Mix_LoadWAV_RW");
    bind(m->Playing, "Mix_Playing");
    bind(m->AllocateChannels, "Mix_AllocateChannels");
    bind(m->HaltChannel, "Mix_HaltChannel");
    bind(m->Volume, "Mix_Volume");
    bind(m->PlayChannel, "Mix_PlayChannel");
    bind(m->Paused, "Mix_Paused");
    bind(m->Resume, "Mix_Resume");
    bind(m->FreeChunk, "Mix_FreeChunk");
    bind(m->CloseAudio, "Mix_CloseAudio");
    bind(m->OpenAudio, "Mix_OpenAudio");
    bind(m->QuerySpec, "Mix_QuerySpec");
    bind(m->Pause, "Mix_Pause");
    bind(m->GetChunk, "Mix_GetChunk");
    return bound ? m : nullptr;
  }();
  // failure is written only inside the initialiser above, which has finished by now, so this read
  // needs no lock.
  if (!loaded && error) *error = failure;
  return loaded;
#endif
}
// Only once Open has loaded it.
const Mixer& M() { return *LoadMixer(); }

// A job goes from pending to claimed to done and never back. Whoever wins the exchange from
// kPending renders it, so it is rendered once, by a worker or by the main thread.
enum JobState { kPending, kClaimed, kDone };

// One packed description on its way to being a clip.
struct Job {
  std::shared_ptr<const SoundDescription> sound;
  // Set before the workers start, so ClipLength can read it while pcm is still being written.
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
  // Owns the jobs that jobOf points to; the unique_ptr keeps each address fixed while the vector
  // grows and is sorted. Must not change while workers run, since they walk it without a lock.
  std::vector<std::unique_ptr<Job>> jobs;  // longest first
  std::map<std::string, Job*, std::less<>> jobOf;
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<bool> stopping{false};
  std::vector<std::thread> workers;

  std::map<std::string, Clip, std::less<>> clips;  // loaded, or known to be silent
  std::vector<const AudioSource*> owners;           // by channel; the source that played there last
  std::vector<bool> looping;                        // by channel
  // The reverse of owners; ChannelOf believes an entry only when both agree.
  std::unordered_map<const AudioSource*, int> channelOf;

  // Parses on the calling thread, so that a broken description is reported during Open; only the
  // rendering goes to the workers. The job list has to be complete and sorted before the first of
  // them starts.
  void Prepare() {
    for (const std::string& name : Resources::Names(Resources::kJson)) {
      if (!name.ends_with(kSuffix)) continue;
      const std::string clip = name.substr(0, name.size() - kSuffix.size());
      auto parsed = Synth::Parse(Resources::LoadText(name).value_or(""), name);
      if (!parsed) {
        Debug::LogError(parsed.error);
        // The empty entry makes Load return silence for this name without parsing or reporting it
        // again.
        clips[clip] = {};
        continue;
      }
      auto job = std::make_unique<Job>();
      // Has to come before the move below, which takes the description out of parsed.
      job->seconds = static_cast<float>(Synth::Length(*parsed.sound));
      job->sound = std::move(parsed.sound);
      jobOf[clip] = job.get();
      jobs.push_back(std::move(job));
    }
    std::stable_sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a->seconds > b->seconds; });
    const unsigned cores = std::thread::hardware_concurrency();
    // Leaves a core to the main thread and uses two at most: 1 core, or an unknown count of 0,
    // gives 1 worker, 2 cores give 1, 3 or more give 2.
    const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 2u);
    for (unsigned i = 0; i < count && !jobs.empty(); ++i) workers.emplace_back([this] { Work(); });
  }

  void Work() {
    for (const auto& job : jobs) {
      // Checked between jobs only, so Close waits for the render each worker has in hand but for
      // no further one.
      if (stopping) return;
      int expected = kPending;
      if (!job->state.compare_exchange_strong(expected, kClaimed)) continue;
      job->pcm = Synth::Render(*job->sound);
      {
        // The state changes under the mutex so that Take cannot find the job unfinished and fall
        // asleep just after the notify, waiting for a wake-up that has already gone by.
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
      // Needs neither lock nor notify: Take is the only waiter, and it runs on the main thread,
      // which is here.
      job.state = kDone;
    } else {
      std::unique_lock lock(mutex);
      finished.wait(lock, [&] { return job.state == kDone; });
    }
    // Hands the samples over, so a job is good for one Take; Load keeps the resulting clip and
    // does not ask again.
    return std::move(job.pcm);
  }

  void MakeChunk(Clip& clip, PcmClip pcm, std::string_view name) const {
    if (nativeFormat) {
      // Played from the rendered samples themselves: no copy, nothing to convert.
      clip.samples = std::move(pcm.samples);
      // The chunk points into clip.samples, so that buffer must stay unchanged for as long as the
      // chunk exists. The length is in bytes: one second of 44100 Hz stereo is 44100 * 2 * 2 =
      // 176400.
      clip.chunk = M().QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.samples.data()),
                                     static_cast<Uint32>(clip.samples.size() * sizeof(int16_t)));
    } else {
      // Through WAV, so that SDL_mixer converts it to the device's format.
      const std::string wav = EncodeWav(pcm);
      SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
      // LoadWAV_RW reads the whole WAV before it returns and, because of the 1, closes rw as well,
      // so the local string may go afterwards.
      clip.chunk = rw ? M().LoadWAV_RW(rw, 1) : nullptr;
    }
    if (!clip.chunk) Debug::LogError("sound '" + std::string(name) + "' could not be loaded: " + SDL_GetError());
  }

  // Looks in the clips, then the jobs, then the resources, and stores what comes out, silence
  // included. The returned reference survives later loads, because map entries do not move.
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
    // Moving a Clip moves its vector's buffer along unchanged, so a chunk that plays the samples
    // in place still points at them.
    return clips.emplace(std::string(name), std::move(clip)).first->second;
  }

  // The channel the source sounds on, or -1 when another source has taken it over since.
  int ChannelOf(const AudioSource& source) const {
    const auto it = channelOf.find(&source);
    if (it == channelOf.end() || owners[it->second] != &source) return -1;
    return it->second;
  }

  // Takes the lowest channel that has no owner or whose sound has ended, and drops the former
  // owner's entry. When all are busy it adds channels and returns the first new one: with 32 busy,
  // channel 32. It returns -1 when the mixer grants no more.
  int FreeChannel() {
    for (size_t c = 0; c < owners.size(); ++c) {
      const int ch = static_cast<int>(c);
      if (owners[c] && M().Playing(ch)) continue;  // paused channels count as playing
      if (owners[c]) channelOf.erase(owners[c]);
      owners[c] = nullptr;
      return ch;
    }
    const int first = static_cast<int>(owners.size());
    // Sized by what the mixer reports rather than by what was asked, so both lists match the
    // channels that exist.
    owners.resize(static_cast<size_t>(M().AllocateChannels(first + kMoreChannels)), nullptr);
    looping.resize(owners.size(), false);
    return static_cast<int>(owners.size()) > first ? first : -1;
  }

  // Halts the channel only while the source still holds it, so a source that lost it cannot
  // silence its successor. The entry goes in either case, as its key is an address that a later
  // source may reuse.
  void Release(const AudioSource& source) {
    const int ch = ChannelOf(source);
    if (ch >= 0) {
      M().HaltChannel(ch);
      owners[static_cast<size_t>(ch)] = nullptr;
    }
    channelOf.erase(&source);
  }

  static int Volume(const AudioSource& source) {
    if (source.mute()) return 0;
    // Scales 0..1 to the mixer's 0..128, rounding to nearest: 0.5 gives 64, 0.3 gives 38. Values
    // outside the range are clamped first.
    return static_cast<int>(std::lround(std::clamp(source.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }

  void Play(AudioSource& source) {
    const Clip& clip = Load(source.clip);
    if (!clip.chunk) {
      // A source switched to a silent clip must also stop what it was playing.
      Release(source);
      return;
    }
    int ch = ChannelOf(source);
    if (ch >= 0) M().HaltChannel(ch);
    else ch = FreeChannel();
    if (ch < 0) {
      Debug::LogWarning("no free mixer channel for '" + source.clip + "'");
      return;
    }
    // Set before the start, so the sound does not begin at the level the channel's last user left.
    M().Volume(ch, Volume(source));
    if (M().PlayChannel(ch, clip.chunk, source.loop ? -1 : 0) < 0) {
      Debug::LogWarning("sound '" + source.clip + "' could not play: " + SDL_GetError());
      return;
    }
    if (M().Paused(ch)) M().Resume(ch);
    owners[static_cast<size_t>(ch)] = &source;
    looping[static_cast<size_t>(ch)] = source.loop;
    channelOf[&source] = ch;
  }

  // Does nothing unless open, so the destructor may follow an explicit Close. The workers are
  // joined first, as they read jobs; the channels are halted before their chunks are freed, and
  // the chunks go before clips.clear() drops the samples that some of them play in place.
  void Close() {
    if (!open) return;
    stopping = true;
    for (std::thread& w : workers) w.join();
    workers.clear();
    M().HaltChannel(-1);
    for (auto& [name, clip] : clips)
      if (clip.chunk) M().FreeChunk(clip.chunk);
    clips.clear();
    jobOf.clear();
    jobs.clear();
    owners.clear();
    looping.clear();
    channelOf.clear();
    M().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Lowered again, or the workers of a later Open would return at once.
    stopping = false;
    open = false;
  }
};

SdlAudioBackend::SdlAudioBackend() : impl_(std::make_unique<Impl>()) {}

SdlAudioBackend::~SdlAudioBackend() { Close(); }

void SdlAudioBackend::PrefetchLibrary() {
  std::thread([] { LoadMixer(); }).detach();
}

bool SdlAudioBackend::Open() {
  Impl& s = *impl_;
  if (s.open) return true;
  if (std::string error; !LoadMixer(&error)) {
    std::fprintf(stderr, "zorblast: no sound mixer (%s); the game plays silent\n", error.c_str());
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "zorblast: no audio (%s); the game plays silent\n", SDL_GetError());
    return false;
  }
  if (M().OpenAudio(PcmClip::kSampleRate, AUDIO_S16SYS, PcmClip::kChannels, kChunkFrames) != 0) {
    std::fprintf(stderr, "zorblast: no audio device (%s); the game plays silent\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  M().QuerySpec(&frequency, &format, &channels);
  // The device may have opened with other settings than those asked for. Only when all three match
  // can samples be played in place; otherwise MakeChunk has them converted.
  s.nativeFormat = frequency == PcmClip::kSampleRate && format == AUDIO_S16SYS && channels == PcmClip::kChannels;
  s.owners.assign(static_cast<size_t>(M().AllocateChannels(kFirstChannels)), nullptr);
  s.looping.assign(s.owners.size(), false);
  // Raised before Prepare starts threads, because Close joins them only when this is set.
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
    case Action::Pause: M().Pause(ch); break;
    case Action::UnPause:
      // The source's volume may have changed during the pause, so it is applied before the sound
      // resumes.
      M().Volume(ch, Impl::Volume(source));
      M().Resume(ch);
      break;
    case Action::Mute:
    case Action::UnMute: M().Volume(ch, Impl::Volume(source)); break;
  }
}

float SdlAudioBackend::ClipLength(std::string_view clip) {
  Impl& s = *impl_;
  if (!s.open || clip.empty()) return 0.0f;
  // A job knows its length from its description, so asking for it neither renders nor waits. Only
  // a name in neither map goes through Load.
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
  // A sound that has ended leaves its owner entry until the channel is reused, so holding a
  // channel is not enough: the mixer is asked too.
  if (ch < 0 || !M().Playing(ch)) return state;
  state.channel = ch;
  // A volume of -1 reads the level without changing it.
  state.volume = M().Volume(ch, -1);
  state.paused = M().Paused(ch) != 0;
  state.looping = impl_->looping[static_cast<size_t>(ch)];
  const Mix_Chunk* chunk = M().GetChunk(ch);
  state.seconds = chunk ? chunk->alen / (static_cast<double>(PcmClip::kSampleRate) * PcmClip::kChannels * 2) : 0;
  return state;
}

}  // namespace engine
