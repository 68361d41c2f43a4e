#include "data/EncryptedPlayerPrefs.h"

#include <unordered_map>

#include "BuildSettings.h"
#include "platform/core/Random.h"
#include "platform/store/Md5.h"
#include "platform/store/PlayerPrefs.h"

namespace Kelvaran {
namespace {
// The type tag is part of the digest, so a value written as an integer does not pass the check
// when read as a string. Changing either tag would make the existing entries of that type read as
// defaults.
constexpr std::string_view kIntType = "int";
constexpr std::string_view kStringType = "string";

std::string CheckKey(std::string_view key) { return std::string(key) + "_encryption_check"; }
std::string UsedKeyKey(std::string_view key) { return std::string(key) + "_used_key"; }

// Verified reads, kept until the store's generation moves on (any write, by whichever path): a read
// of a kept key costs a look-up instead of four statements and a digest. An entry remembers what of the
// key table its check used, so a change of the table checks it again.
constexpr size_t kNoIndex = static_cast<size_t>(-1);
struct Verified {
  bool ok = false;
  size_t index = kNoIndex;  // the table position the check used; kNoIndex when it failed before the digest
  std::string tableKey;     // keys[index] at the check
  size_t tableSize = 0;     // keys.size() at the check
  int i = 0;
  std::string text;
};
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using VerifiedReads = std::unordered_map<std::string, Verified, KeyHash, std::equal_to<>>;
struct Memory {
  uint64_t generation = 0;
  VerifiedReads ints, texts;
};
Memory& Kept() {
  static Memory m;
  if (m.generation != engine::PlayerPrefs::Generation()) {
    m.ints.clear();
    m.texts.clear();
    m.generation = engine::PlayerPrefs::Generation();
  }
  return m;
}

// The kept read of key, if the table still gives its check the same answer.
const Verified* Recall(const VerifiedReads& reads, std::string_view key, const std::vector<std::string>& keys) {
  const auto it = reads.find(key);
  if (it == reads.end()) return nullptr;
  const Verified& v = it->second;
  if (v.index == kNoIndex ? keys.size() != v.tableSize : v.index >= keys.size() || keys[v.index] != v.tableKey)
    return nullptr;
  return &v;
}

const Verified& Remember(VerifiedReads& reads, std::string_view key, Verified v, const std::vector<std::string>& keys) {
  v.tableSize = keys.size();
  if (v.index != kNoIndex) v.tableKey = keys[v.index];
  return reads.insert_or_assign(std::string(key), std::move(v)).first->second;
}

// The check's table position comes from a generator of its own: a profile write drawing from the game's
// generator would shift every later draw of the battle, so a run could not be played again from its seed.
// It starts at the same value in every process, so a headless session writes the same profile.
int NextTablePosition(size_t tableSize) {
  static engine::RandomStream positions(0x9c7e5a1d3b2f4e60ull);
  return positions.Range(0, static_cast<int>(tableSize));
}

std::string Joined(std::string_view type, std::string_view privateKey, std::string_view tableKey,
                   std::string_view value) {
  std::string text;
  // The 3 is for the underscores between the four parts.
  text.reserve(type.size() + privateKey.size() + tableKey.size() + value.size() + 3);
  text.append(type).append("_").append(privateKey).append("_").append(tableKey).append("_").append(value);
  return text;
}
}  // namespace

const std::string EncryptedPlayerPrefs::privateKey{build_settings::kProfilePrivateKey};
std::vector<std::string> EncryptedPlayerPrefs::keys{build_settings::kProfileKeyTable.begin(),
                                                    build_settings::kProfileKeyTable.end()};

std::string EncryptedPlayerPrefs::Md5(std::string_view strToEncrypt) { return engine::Md5Hex(strToEncrypt); }

void EncryptedPlayerPrefs::SaveEncryption(std::string_view key, std::string_view type, std::string_view value) {
  const int i = NextTablePosition(keys.size());
  engine::PlayerPrefs::SetString(CheckKey(key), Md5(Joined(type, privateKey, keys[static_cast<size_t>(i)], value)));
  engine::PlayerPrefs::SetInt(UsedKeyKey(key), i);
}

bool EncryptedPlayerPrefs::CheckEncryption(std::string_view key, std::string_view type, std::string_view value,
                                           size_t* tableIndex) {
  const int i = engine::PlayerPrefs::GetInt(UsedKeyKey(key));
  const std::string checkKey = CheckKey(key);
  if (!engine::PlayerPrefs::HasKey(checkKey)) return false;
  if (i < 0 || static_cast<size_t>(i) >= keys.size()) return false;
  if (tableIndex) *tableIndex = static_cast<size_t>(i);
  return engine::PlayerPrefs::GetString(checkKey) == Md5(Joined(type, privateKey, keys[static_cast<size_t>(i)], value));
}

void EncryptedPlayerPrefs::SetInt(std::string_view key, int value) {
  // The value and its check entries land in one transaction, so a crash between them cannot turn a
  // good entry into a default.
  engine::PlayerPrefs::Batch batch;
  engine::PlayerPrefs::SetInt(key, value);
  // The digest covers the decimal text of the value, and GetInt must build exactly the same text
  // from the stored integer.
  SaveEncryption(key, kIntType, std::to_string(value));
}

void EncryptedPlayerPrefs::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

void EncryptedPlayerPrefs::SetString(std::string_view key, std::string_view value) {
  // Keeps the text and its check entries in one transaction, as in SetInt.
  engine::PlayerPrefs::Batch batch;
  engine::PlayerPrefs::SetString(key, value);
  SaveEncryption(key, kStringType, value);
}

int EncryptedPlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  Memory& kept = Kept();
  const Verified* v = Recall(kept.ints, key, keys);
  if (!v) {
    Verified read;
    read.i = engine::PlayerPrefs::GetInt(key);
    read.ok = CheckEncryption(key, kIntType, std::to_string(read.i), &read.index);
    v = &Remember(kept.ints, key, std::move(read), keys);
  }
  return v->ok ? v->i : defaultValue;
}

int EncryptedPlayerPrefs::UpdateInt(std::string_view key, int defaultValue, const std::function<int(int)>& change) {
  return engine::PlayerPrefs::UpdateInt(key, 0, [&](int raw) {
    // A missing entry arrives as raw 0 but fails the check, so change is given defaultValue and
    // not that 0.
    const int next = change(CheckEncryption(key, kIntType, std::to_string(raw)) ? raw : defaultValue);
    // Written inside the callback, so the check entries belong to the same transaction as the
    // value returned below.
    SaveEncryption(key, kIntType, std::to_string(next));
    return next;
  });
}

bool EncryptedPlayerPrefs::GetBool(std::string_view key, bool defaultValue) {
  return GetInt(key, defaultValue ? 1 : 0) != 0;
}

std::string EncryptedPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  Memory& kept = Kept();
  const Verified* v = Recall(kept.texts, key, keys);
  if (!v) {
    Verified read;
    read.text = engine::PlayerPrefs::GetString(key);
    read.ok = CheckEncryption(key, kStringType, read.text, &read.index);
    v = &Remember(kept.texts, key, std::move(read), keys);
  }
  return v->ok ? v->text : std::string(defaultValue);
}

}  // namespace Kelvaran
