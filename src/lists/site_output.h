// HTMLDIR as a row of the output table: the site is an output whose file
// is a directory (host.h's SiteDirectory), made to look like a list to the
// commit, and refused where replacing a directory whole would take what is
// not the run's to take.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "lists/outputs.h"

namespace parvel {

// The site at `path_text`, as the ListFile that the commit puts in place;
// SiteOf gives its directory to the site's writer.
Opened<ListFile> CreateSiteListFile(Host& host, std::string_view path_text);
SiteDirectory& SiteOf(ListFile& site_list_file);

// Ends the run with a fatal stop, before anything is written, where the
// site `planned[index]` would replace what is not a site of the run's: a
// path that is no directory, a directory that holds files but no site mark,
// or one that is or holds the current directory, an input (`inputs` and
// `directories`, as RefuseDestructiveOutputs takes them) or another output.
// Where a directory is there, the site's target gets the directory that
// holds it, so that the commit syncs that directory once with the lists'.
void RefuseSiteOverKeptFiles(Host& host, const std::vector<std::string>& inputs,
                             const std::vector<std::string>& directories,
                             std::vector<Output>& planned, std::size_t index);

}  // namespace parvel
