#include "mkbbs/bbs_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/text_ops.h"

namespace parvel::mkbbs {

namespace {

// Rooms of the texts as the writer fills them. The CONFIG.RA texts have no
// room of their own to this system; the writer keeps each clear of the next
// field it knows of.
constexpr std::size_t kBbsNameRoom = offsets::kConfigSysopName - offsets::kConfigBbsName - 1;
constexpr std::size_t kConfigTextRoom = 255;
constexpr std::size_t kNameRoom = 40;
constexpr std::size_t kFileNameRoom = 12;
constexpr std::size_t kUploaderRoom = 35;
constexpr std::size_t kPasswordRoom = offsets::kHeaderCost - offsets::kHeaderPassword - 1;

void PutU16(unsigned char* p, std::uint16_t value) {
  p[0] = static_cast<unsigned char>(value & 0xFF);
  p[1] = static_cast<unsigned char>(value >> 8);
}

void PutU32(unsigned char* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

void PutText(unsigned char* record, std::size_t offset, std::size_t room, const std::string& value) {
  std::size_t length = std::min(value.size(), room);
  record[offset] = static_cast<unsigned char>(length);
  std::copy_n(value.data(), length, record + offset + 1);
}

void PutFlags(unsigned char* p, const FlagSet& flags) { std::copy(flags.begin(), flags.end(), p); }

template <class Record>
std::string Bytes(const Record& record) {
  return std::string(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
}

constexpr std::size_t kHighestAreaNumber = 65535;

}  // namespace

std::uint32_t PackStamp(const DosDateTime& when) {
  // Seven bits of year: 1980 to 2107; anything outside is pinned to the ends.
  unsigned year = std::clamp<unsigned>(when.year, 1980, 2107) - 1980;
  std::uint32_t date = (year << 9) | ((when.month & 0x0Fu) << 5) | (when.day & 0x1Fu);
  std::uint32_t time =
      ((when.hour & 0x1Fu) << 11) | ((when.minute & 0x3Fu) << 5) | ((when.second / 2u) & 0x1Fu);
  return (date << 16) | time;
}

BbsConfigRecord EncodeConfig(const BbsPlan& bbs) {
  BbsConfigRecord r;
  PutText(r.bytes.data(), offsets::kConfigBbsName, kBbsNameRoom, bbs.bbs_name);
  PutText(r.bytes.data(), offsets::kConfigSysopName, kConfigTextRoom, bbs.sysop_name);
  PutText(r.bytes.data(), offsets::kConfigFileBasePath, kConfigTextRoom, bbs.file_base_path);
  return r;
}

FileGroupRecord EncodeGroup(const GroupPlan& group) {
  FileGroupRecord r;
  PutText(r.bytes.data(), offsets::kGroupName, kNameRoom, group.name);
  PutU16(&r.bytes[offsets::kGroupSecurity], group.security);
  PutFlags(&r.bytes[offsets::kGroupFlags], group.flags);
  PutFlags(&r.bytes[offsets::kGroupNotFlags], group.not_flags);
  return r;
}

FileAreaRecord EncodeArea(const AreaPlan& area) {
  FileAreaRecord r;
  PutText(r.bytes.data(), offsets::kAreaName, kNameRoom, area.name);
  r.bytes[offsets::kAreaAttributes] = area.attributes;
  PutU16(&r.bytes[offsets::kAreaGroup], area.group);
  PutU16(&r.bytes[offsets::kAreaDefaultCost], area.default_cost);
  PutU16(&r.bytes[offsets::kAreaSecurity], area.security);
  PutFlags(&r.bytes[offsets::kAreaFlags], area.flags);
  PutFlags(&r.bytes[offsets::kAreaNotFlags], area.not_flags);
  return r;
}

FileHeaderRecord EncodeHeader(const FilePlan& file, std::uint32_t description_offset) {
  FileHeaderRecord r;
  PutText(r.bytes.data(), offsets::kHeaderName, kFileNameRoom, file.name);
  PutU32(&r.bytes[offsets::kHeaderSize], static_cast<std::uint32_t>(file.size));
  PutText(r.bytes.data(), offsets::kHeaderUploader, kUploaderRoom, file.uploader);
  PutU32(&r.bytes[offsets::kHeaderOtherStamp], PackStamp(file.other_date));
  PutU32(&r.bytes[offsets::kHeaderFileStamp], PackStamp(file.file_date));
  PutU16(&r.bytes[offsets::kHeaderTimesDownloaded], file.times_downloaded);
  r.bytes[offsets::kHeaderAttributes] = file.attributes;
  PutText(r.bytes.data(), offsets::kHeaderPassword, kPasswordRoom, file.password);
  PutU16(&r.bytes[offsets::kHeaderCost], file.cost);
  PutU32(&r.bytes[offsets::kHeaderDescriptionOffset], description_offset);
  return r;
}

std::string FileBaseDirOf(const BbsPlan& bbs) {
  std::string dir;
  AssignBounded(dir, bbs.file_base_path, 79);
  EnsureTrailingBackslash(dir);
  return dir;
}

void EncodeAreaFiles(const AreaPlan& area, std::string& header_bytes,
                     std::string& description_bytes) {
  header_bytes.clear();
  description_bytes.clear();
  header_bytes.reserve(area.files.size() * kFileHeaderRecordSize);
  for (const FilePlan& file : area.files) {
    std::uint32_t offset = file.has_offset_override
                               ? file.offset_override
                               : static_cast<std::uint32_t>(description_bytes.size());
    description_bytes += file.description;
    if (!file.no_final_zero) description_bytes.push_back('\0');
    header_bytes += Bytes(EncodeHeader(file, offset));
  }
}

std::map<std::string, std::string> BuildBbsHomeFiles(const BbsPlan& bbs) {
  std::map<std::string, std::string> files;
  files["CONFIG.RA"] = Bytes(EncodeConfig(bbs));
  std::string& groups = files["FGROUPS.RA"];
  groups.reserve(bbs.groups.size() * kFileGroupRecordSize);
  for (const GroupPlan& group : bbs.groups) groups += Bytes(EncodeGroup(group));
  std::string& areas = files["FILES.RA"];
  areas.reserve(bbs.areas.size() * kFileAreaRecordSize);
  for (const AreaPlan& area : bbs.areas) areas += Bytes(EncodeArea(area));
  return files;
}

std::map<std::string, std::string> BuildBbsFiles(const BbsPlan& bbs) {
  std::map<std::string, std::string> files = BuildBbsHomeFiles(bbs);
  std::string base = FileBaseDirOf(bbs);
  // Area numbers are 16 bits wide: an area beyond 65535 has no files of its own.
  std::size_t numbered = std::min(bbs.areas.size(), kHighestAreaNumber);
  for (std::size_t index = 0; index < numbered; ++index) {
    const AreaPlan& area = bbs.areas[index];
    auto number = static_cast<std::uint16_t>(index + 1);
    std::string header_bytes, description_bytes;
    EncodeAreaFiles(area, header_bytes, description_bytes);
    if (area.write_header) files[HeaderPath(base, number)] = std::move(header_bytes);
    if (area.write_descriptions) files[DescriptionPath(base, number)] = std::move(description_bytes);
  }
  return files;
}

bool WriteBbsFile(const std::string& directory, const std::string& key, const std::string& bytes,
                  std::string* error) {
  std::string relative = key;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  std::filesystem::path path(relative);
  bool escapes = relative.empty() || relative.front() == '/' ||
                 relative.find(':') != std::string::npos;
  for (const auto& part : path) escapes = escapes || part == "..";
  if (escapes) {
    if (error) *error = "cannot write " + key + ": a path must stay below the output directory";
    return false;
  }
  std::filesystem::path target = std::filesystem::path(directory) / path;
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  if (ec) {
    if (error) *error = "cannot make directory " + target.parent_path().string() + ": " + ec.message();
    return false;
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    if (error) *error = "cannot write " + target.string();
    return false;
  }
  return true;
}

bool WriteBbs(const BbsPlan& bbs, const std::string& directory, std::string* error) {
  for (const auto& [key, bytes] : BuildBbsFiles(bbs)) {
    if (!WriteBbsFile(directory, key, bytes, error)) return false;
  }
  return true;
}

}  // namespace parvel::mkbbs
