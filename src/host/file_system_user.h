// Whom a run as root acts as for the file system, where a path belongs to
// users other than root: root does there only what those users could do.
// The identity is taken for one call at a time (`setfsuid`, `setfsgid` and
// the supplementary groups) and given back at once, so that nothing else
// of the run is done as that user. The program has one thread, which the
// switch relies on: the groups are the process's, not the thread's.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <string>
#include <vector>

namespace parvel {

struct FileSystemUser {
  // False: the process acts as itself (a run that is not root, or a path
  // that only root could change).
  bool Handed = false;
  uid_t Uid = 0;
  gid_t Gid = 0;
  std::vector<gid_t> Groups;  // the user's supplementary groups
  // The process's own supplementary groups when the user was made, which
  // each switch puts back: read once, so that a switch needs no memory.
  std::vector<gid_t> OwnGroups;
  // Who it is and why, for the sysop's words (WordsOf): "user bbs", "who
  // owns" and the path of the entry that handed the path over, as walked.
  std::string Who;
  std::string Why;
  std::string Path;
};

// "as user bbs, who owns /srv/bbs": the path from the root, made so only
// when it is shown.
std::string WordsOf(const FileSystemUser& user);

// The owner of the entry at `path`: its passwd entry's uid, primary group
// and groups, or, for a uid without one, the uid with `entry_gid` alone.
FileSystemUser OwnerOf(uid_t uid, gid_t entry_gid, const std::string& path);
// An unprivileged user (nobody) with the group `gid` alone: a member of
// the group that may write the directory at `path`, and no more.
FileSystemUser MemberOf(gid_t gid, const std::string& path);
// An unprivileged user (nobody, in nogroup): anyone, who may write the
// directory at `path`.
FileSystemUser Anyone(const std::string& path);

// Takes `user`'s identity for the file system while it lives; nothing when
// `user` is not handed. A switch that fails is undone at once and leaves
// Taken() false: the call it was for must not be made. It needs no memory,
// so it may be made in destructors; `user` must outlive it.
class ActingAs {
 public:
  explicit ActingAs(const FileSystemUser& user);
  ~ActingAs();
  ActingAs(const ActingAs&) = delete;
  ActingAs& operator=(const ActingAs&) = delete;

  bool Taken() const { return taken_; }

 private:
  void GiveBack();

  const std::vector<gid_t>* own_groups_ = nullptr;
  bool switched_ = false;
  bool taken_ = true;
  uid_t saved_uid_ = 0;
  gid_t saved_gid_ = 0;
};

// Makes `call`, which returns 0 or an errno, as `user`; EPERM where the
// identity cannot be taken.
template <class Call>
int CallAs(const FileSystemUser& user, Call call) {
  ActingAs acting(user);
  if (!acting.Taken()) return EPERM;
  return call();
}

}  // namespace parvel
