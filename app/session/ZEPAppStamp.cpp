#include "ZEPAppStamp.h"

#include "ZEPAppAdminFiles.h"

#include <cerrno>
#include <vector>

#include <sys/stat.h>

namespace zepapp {

namespace {
// Device, inode, size and both times: a rename over the file moves the inode, an edit in place
// the times.
std::string FileStamp(const std::string& iPath) {
  if (iPath.empty()) return "-";
  struct stat st {};
  if (stat(iPath.c_str(), &st) != 0) return "missing:" + std::to_string(errno);
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
         std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_ctim.tv_sec) + "." +
         std::to_string(st.st_ctim.tv_nsec);
}
} // namespace

std::string FilesStamp(const ZEPAppSettingsPaths& iPaths) {
  std::string stamp = FileStamp(iPaths.user) + "|" + FileStamp(iPaths.admin);
  std::vector<std::string> dropins;
  std::string error;
  if (!iPaths.admin.empty() && !DropInFiles(iPaths.admin, dropins, error)) stamp += "|" + error;
  for (const std::string& path : dropins)
    stamp += "|" + path + "=" + FileStamp(path);
  return stamp;
}

} // namespace zepapp
