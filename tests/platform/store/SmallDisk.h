// A real file system of a few hundred KiB (tmpfs) mounted on an empty folder for one test, to fill up
// as a phone's storage fills up. Mounting needs the right to (CAP_SYS_ADMIN: CI runs as root); without
// it mounted() is false and error says why. Unmounted when it goes, even with files still open.
#pragma once
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace testing_support {

class SmallDisk {
 public:
  SmallDisk(std::string folder, long long bytes) : folder_(std::move(folder)) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
      mounted_ = true;
    } else {
      error = std::strerror(errno);
    }
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  std::string error;

  long long available() const {
    struct statvfs st {};
    if (::statvfs(folder_.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.f_bavail) * static_cast<long long>(st.f_frsize);
  }
  // Takes all the room but bytes with a file of zeros; Free() gives it back.
  void LeaveFree(long long bytes) {
    const long long fill = available() - bytes;
    std::ofstream out(filler(), std::ios::binary | std::ios::app);
    const std::string block(4096, '\0');
    for (long long done = 0; done + 4096 <= fill; done += 4096) out << block;
  }
  void Free() { std::remove(filler().c_str()); }

 private:
  std::string filler() const { return folder_ + "/filler"; }
  std::string folder_;
  bool mounted_ = false;
};

}  // namespace testing_support
