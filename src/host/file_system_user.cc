#include "host/file_system_user.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/fsuid.h>
#endif

#include <algorithm>
#include <charconv>
#include <map>
#include <string_view>

#include "host/posix_paths.h"

namespace parvel {

namespace {

// Where the system names no nobody or nogroup: the number the kernel
// itself shows for an id it cannot map.
constexpr uid_t kOverflowUid = 65534;
constexpr gid_t kOverflowGid = 65534;
// More groups than any system lets a user have.
constexpr std::size_t kMostGroups = 1 << 17;

std::string NumberText(unsigned long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(digits, end);
}

// A path as the sysop looks for it: from the root, without a last "/".
std::string Shown(const std::string& path) {
  std::string shown = AbsolutePath(path);
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return shown;
}

// The supplementary groups the process has now.
std::vector<gid_t> ProcessGroups() {
  std::vector<gid_t> groups;
  for (;;) {
    const int count = getgroups(0, nullptr);
    if (count < 0) return {};
    groups.resize(static_cast<std::size_t>(count));
    const int got = getgroups(count, groups.data());
    if (got >= 0) {
      groups.resize(static_cast<std::size_t>(got));
      return groups;
    }
    if (errno != EINVAL) return {};  // else a group came in between
  }
}

std::vector<gid_t> GroupListOf(const char* name, gid_t gid) {
  std::vector<gid_t> groups(32);
  while (groups.size() <= kMostGroups) {
    int count = static_cast<int>(groups.size());
#if defined(__APPLE__)
    std::vector<int> found(groups.size());
    const int result = getgrouplist(name, static_cast<int>(gid), found.data(), &count);
    std::copy(found.begin(), found.end(), groups.begin());
#else
    const int result = getgrouplist(name, gid, groups.data(), &count);
#endif
    if (result >= 0) {
      groups.resize(static_cast<std::size_t>(count));
      return groups;
    }
    groups.resize(std::max(groups.size() * 2, static_cast<std::size_t>(count)));
  }
  return {gid};
}

// A user as the system's user database knows it.
struct Account {
  bool Known = false;
  std::string Name;
  gid_t Gid = 0;
  std::vector<gid_t> Groups;
};

// Looked up once a user: every path of a tree belongs to the same few.
const Account& AccountOf(uid_t uid) {
  static std::map<uid_t, Account> known;
  if (auto found = known.find(uid); found != known.end()) return found->second;
  Account account;
  std::vector<char> buffer(16 * 1024);
  passwd entry{};
  passwd* found = nullptr;
  while (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (1u << 24)) {
    buffer.resize(buffer.size() * 2);
  }
  if (found != nullptr) {
    account.Known = true;
    account.Name = found->pw_name;
    account.Gid = found->pw_gid;
    account.Groups = GroupListOf(found->pw_name, found->pw_gid);
  }
  return known.emplace(uid, std::move(account)).first->second;
}

std::string GroupName(gid_t gid) {
  std::vector<char> buffer(16 * 1024);
  group entry{};
  group* found = nullptr;
  while (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (1u << 24)) {
    buffer.resize(buffer.size() * 2);
  }
  return found != nullptr ? std::string(found->gr_name) : NumberText(gid);
}

// The unprivileged user that stands for many: nobody, where the system
// names one.
uid_t NobodyUid() {
  static const uid_t uid = [] {
    const passwd* nobody = getpwnam("nobody");
    return nobody != nullptr ? nobody->pw_uid : kOverflowUid;
  }();
  return uid;
}

gid_t NogroupGid() {
  static const gid_t gid = [] {
    if (const group* nogroup = getgrnam("nogroup")) return nogroup->gr_gid;
    if (const passwd* nobody = getpwnam("nobody")) return nobody->pw_gid;
    return kOverflowGid;
  }();
  return gid;
}

FileSystemUser Unprivileged(gid_t gid, std::string who, std::string why, const std::string& path) {
  FileSystemUser user;
  user.Handed = true;
  user.Uid = NobodyUid();
  user.Gid = gid;
  user.Groups = {gid};
  user.OwnGroups = ProcessGroups();
  user.Who = std::move(who);
  user.Why = std::move(why);
  user.Path = path;
  return user;
}

}  // namespace

FileSystemUser OwnerOf(uid_t uid, gid_t entry_gid, const std::string& path) {
  const Account& account = AccountOf(uid);
  FileSystemUser user;
  user.Handed = true;
  user.Uid = uid;
  user.Gid = account.Known ? account.Gid : entry_gid;
  user.Groups = account.Known ? account.Groups : std::vector<gid_t>{entry_gid};
  user.OwnGroups = ProcessGroups();
  user.Who = "user " + (account.Known ? account.Name : NumberText(uid));
  user.Why = "who owns";
  user.Path = path;
  return user;
}

FileSystemUser MemberOf(gid_t gid, const std::string& path) {
  return Unprivileged(gid, "a member of group " + GroupName(gid), "which may write", path);
}

FileSystemUser Anyone(const std::string& path) {
  return Unprivileged(NogroupGid(), "user nobody", "since anyone may write", path);
}

std::string WordsOf(const FileSystemUser& user) {
  return "as " + user.Who + ", " + user.Why + " " + Shown(user.Path);
}

ActingAs::ActingAs(const FileSystemUser& user) {
  if (!user.Handed) return;
  own_groups_ = &user.OwnGroups;
  switched_ = true;
#if defined(__linux__)
  // Each call gives the identity it replaces, and says nothing of whether it
  // failed: the identity is asked back (an id that is no id changes nothing).
  saved_gid_ = static_cast<gid_t>(setfsgid(static_cast<gid_t>(-1)));
  saved_uid_ = static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1)));
  taken_ = setgroups(user.Groups.size(), user.Groups.data()) == 0;
  if (taken_) {
    setfsgid(user.Gid);
    setfsuid(user.Uid);
    taken_ = static_cast<gid_t>(setfsgid(static_cast<gid_t>(-1))) == user.Gid &&
             static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1))) == user.Uid;
  }
#else
  saved_uid_ = geteuid();
  saved_gid_ = getegid();
  taken_ = setgroups(user.Groups.size(), user.Groups.data()) == 0 && setegid(user.Gid) == 0 &&
           seteuid(user.Uid) == 0;
#endif
  if (!taken_) GiveBack();
}

ActingAs::~ActingAs() {
  if (switched_) GiveBack();
}

void ActingAs::GiveBack() {
  switched_ = false;
  const int saved_errno = errno;
  // The uid first: a uid of root's brings back the right to set the rest.
#if defined(__linux__)
  setfsuid(saved_uid_);
  setfsgid(saved_gid_);
#else
  if (seteuid(saved_uid_) != 0 || setegid(saved_gid_) != 0) {
  }
#endif
  if (setgroups(own_groups_->size(), own_groups_->data()) != 0) {
  }
  errno = saved_errno;
}

}  // namespace parvel
