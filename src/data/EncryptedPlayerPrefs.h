// The tamper-evident layer over the preference store. Every value under key K is written with two
// check entries:
//
//   K                        the value, in the clear (integer or text)
//   K + "_encryption_check"  MD5 hex of  type + "_" + privateKey + "_" + keys[i] + "_" + value text
//   K + "_used_key"          i, the position of the table key, picked at random at every write
//
// with type "int" for integers and booleans (stored as 1 and 0) and "string" for texts. A read whose
// check entry is missing, whose position is outside the table or whose digest does not match returns the
// caller's default, so a hand-edited profile falls back to defaults key by key. The check covers the type
// and the value only: an entry's three rows copied onto another key, or put back from an older copy,
// pass (docs/security.md).
//
// privateKey and the key table are build settings (cmake/Settings.cmake): changing either turns every
// existing profile into defaults. Verified reads are kept in memory until the preference store's next
// write (PlayerPrefs::Generation). Main thread only.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Kelvaran {

class EncryptedPlayerPrefs {
 public:
  static const std::string privateKey;
  // The table keys; GameProperty installs them at its creation. They start out as the build's table too,
  // so a write can never find the table empty.
  static std::vector<std::string> keys;

  static void SetInt(std::string_view key, int value);
  // Stored as the integer 1 or 0 through SetInt.
  static void SetBool(std::string_view key, bool value);
  static void SetString(std::string_view key, std::string_view value);

  static int GetInt(std::string_view key, int defaultValue = 0);
  // Read through GetInt with the default as 1 or 0; any non-zero result is true.
  static bool GetBool(std::string_view key, bool defaultValue);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});

  // Atomic read-modify-write: writes change(GetInt(key, defaultValue)) with its check entries and
  // returns it, all in one transaction of the preference store (PlayerPrefs::UpdateInt).
  static int UpdateInt(std::string_view key, int defaultValue, const std::function<int(int)>& change);

 private:
  static std::string Md5(std::string_view strToEncrypt);
  // Writes K + "_encryption_check" and K + "_used_key" for a value text.
  static void SaveEncryption(std::string_view key, std::string_view type, std::string_view value);
  // Whether the stored check entries of key match this value text; tableIndex, when given, receives the
  // table position the digest used (left as it is when the check fails before the digest).
  static bool CheckEncryption(std::string_view key, std::string_view type, std::string_view value,
                              size_t* tableIndex = nullptr);
};

}  // namespace Kelvaran
