/*
 * Lets the web site's directory go through the same commit steps as a plain list file, and stops
 * the run where replacing that directory would take files that have to stay.
 * RefuseSiteOverKeptFiles works on the planned outputs and has to run before CreateSiteListFile
 * makes the new directory. From then on the commit sees a ListFile that hands each step to the
 * SiteDirectory it owns, and the site's writer reaches that same directory through SiteOf.
 */
#include "lists/site_output.h"

#include <utility>

#include "core/limits.h"
#include "core/run_end.h"
#include "core/text_ops.h"
#include "host/dos_error.h"

namespace parvel {

namespace {

// The site's directory behind the ListFile that the commit handles.
class SiteListFile : public ListFile {
 public:
  explicit SiteListFile(std::unique_ptr<SiteDirectory> site) : site_(std::move(site)) {}

  // The site's writer writes its files itself.
  int Write(std::string_view) override { return dos::kGeneralFailure; }
  int Flush() override { return site_->Flush(); }
  int Commit() override { return site_->Commit(); }
  int Restore() override { return site_->Restore(); }
  int Settle(bool sync_directory) override { return site_->Settle(sync_directory); }
  const HostFailure& Failure() const override { return site_->Failure(); }

  SiteDirectory& Site() { return *site_; }

 private:
  int PutLine(std::string_view) override { return dos::kGeneralFailure; }

  // Not null: CreateSiteListFile wraps only a directory that was opened, and the calls above do
  // not check.
  std::unique_ptr<SiteDirectory> site_;
};

[[noreturn]] void RefuseSite(const Output& output, std::string_view over, std::string why) {
  std::string message;
  // Only the message is cut to kLineMax; the reason is passed to FatalStop uncut, with the path it
  // concerns.
  AssignBounded(message, "Cannot write " + output.PathText + " over " + std::string(over),
                kLineMax);
  FatalStop(message, 1, {output.PathText, 0, "refused: " + why + "; nothing was written"});
}

std::string WithHostPath(std::string_view text, const std::string& host_path) {
  return std::string(text) + (host_path.empty() ? std::string() : " (" + host_path + ")");
}

}  // namespace

Opened<ListFile> CreateSiteListFile(Host& host, std::string_view path_text) {
  Opened<SiteDirectory> opened = host.CreateSiteDirectory(path_text);
  Opened<ListFile> list;
  // Error, failure and warning are carried over even when no directory was made, so that the
  // caller still learns why File is empty.
  list.Error = opened.Error;
  list.Failure = std::move(opened.Failure);
  list.Warning = std::move(opened.Warning);
  if (opened.File) list.File = std::make_unique<SiteListFile>(std::move(opened.File));
  return list;
}

// The cast is unchecked: the argument must come from CreateSiteListFile, and any other ListFile
// here is undefined behaviour.
SiteDirectory& SiteOf(ListFile& site_list_file) {
  return static_cast<SiteListFile&>(site_list_file).Site();
}

void RefuseSiteOverKeptFiles(Host& host, const std::vector<std::string>& inputs,
                             const std::vector<std::string>& directories,
                             std::vector<Output>& planned, std::size_t index) {
  Output& site = planned[index];
  const SitePlace place = host.InspectSitePlace(site.PathText);
  if (!place.Exists) return;
  site.Target.Directory = place.Parent;
  if (!place.Directory) {
    RefuseSite(site, "a file",
               WithHostPath("the web site is a directory, and the path names a file",
                            place.HostPath));
  }
  // RefuseSite does not return, so the first thing found in the directory ends the run and is the
  // one named.
  const auto refuse_holding = [&](std::string_view what) {
    RefuseSite(site, what,
               WithHostPath("the web site's directory", place.HostPath) + " is or holds " +
                   std::string(what) +
                   ", which the run reads or writes, and a site is replaced whole");
  };
  if (host.DirectoryHolds(place.Identity, ".")) refuse_holding("the current directory");
  for (const std::vector<std::string>* read : {&inputs, &directories}) {
    for (const std::string& input : *read) {
      if (host.DirectoryHolds(place.Identity, input)) refuse_holding(input);
    }
  }
  for (std::size_t other = 0; other < planned.size(); ++other) {
    // The site is not checked against itself, since its directory would count as holding its own
    // path.
    if (other != index && host.DirectoryHolds(place.Identity, planned[other].PathText)) {
      refuse_holding(planned[other].PathText);
    }
  }
  // An empty directory passes without a mark, while one with files passes only with it.
  if (!place.Empty && !place.Marked) {
    RefuseSite(site, "a directory that is no web site",
               WithHostPath("the directory", place.HostPath) +
                   " holds files but no " + std::string(kSiteMarkName) + " mark" +
                   " of an earlier run; only an empty directory or a site that Parvel "
                   "wrote is replaced");
  }
}

}  // namespace parvel
