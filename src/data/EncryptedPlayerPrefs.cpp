/*
 * Stores each value next to a keyed digest and hands it back only if the digest still matches. A
 * write puts the value and its check entries into one transaction; a read recomputes the digest
 * from the value it finds and otherwise returns the caller's default. Booleans take the integer
 * path and share its type tag. The private key and the table keys go into the digests, so both
 * must be the same at reading as they were at writing.
 */
#include "data/EncryptedPlayerPrefs.h"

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
  // Drawn again at each write, so storing the same value twice can give different digests. The
  // position has to be saved with the digest, or a read could not tell which table key to use.
  const int i = engine::Random::Range(0, static_cast<int>(keys.size()));
  engine::PlayerPrefs::SetString(CheckKey(key), Md5(Joined(type, privateKey, keys[static_cast<size_t>(i)], value)));
  engine::PlayerPrefs::SetInt(UsedKeyKey(key), i);
}

bool EncryptedPlayerPrefs::CheckEncryption(std::string_view key, std::string_view type, std::string_view value) {
  const int i = engine::PlayerPrefs::GetInt(UsedKeyKey(key));
  const std::string checkKey = CheckKey(key);
  // A value without a digest counts as not set, even if the store holds something under the key.
  if (!engine::PlayerPrefs::HasKey(checkKey)) return false;
  // The position comes from the profile and may not fit the present table, so it is checked before
  // it is used as an index.
  if (i < 0 || static_cast<size_t>(i) >= keys.size()) return false;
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
  const int value = engine::PlayerPrefs::GetInt(key);
  return CheckEncryption(key, kIntType, std::to_string(value)) ? value : defaultValue;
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
  std::string value = engine::PlayerPrefs::GetString(key);
  return CheckEncryption(key, kStringType, value) ? value : std::string(defaultValue);
}

}  // namespace Kelvaran
